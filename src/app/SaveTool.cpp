#include "app/SaveTool.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/GameDataJson.h"

namespace zaz {

namespace {

constexpr const char* kUsage = "usage: zaz save dump FILE | zaz save write JSON FILE\n";

int Dump(const std::string& file, std::ostream& out, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "cannot open " << file << "\n";
    return 1;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) {
    err << file << " is empty (the game ignores it)\n";
    return 1;
  }
  GameDataDecodeResult result = DecodeGameData(bytes);
  if (!result.ok()) {
    err << file << " is not a readable GameData: " << result.error << "\n";
    return 1;
  }
  for (const std::string& note : result.notes) err << "note: " << note << "\n";
  out << GameDataToJson(*result.data).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

int Write(const std::string& jsonFile, const std::string& file, std::ostream& out, std::ostream& err) {
  std::ifstream in(jsonFile);
  if (!in) {
    err << "cannot open " << jsonFile << "\n";
    return 1;
  }
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) {
    err << jsonFile << " is not valid JSON\n";
    return 1;
  }
  std::string error;
  std::optional<GameData> data = GameDataFromJson(json, error);
  if (!data) {
    err << jsonFile << ": " << error << "\n";
    return 1;
  }
  Log log;
  if (!SaveGameDataFile(file, *data, log)) {
    for (const std::string& line : log.Lines()) err << line << "\n";
    return 1;
  }
  out << "wrote " << file << "\n";
  return 0;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::size_t first = !args.empty() && args[0] == "save" ? 1 : 0;
  std::vector<std::string> words(args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
  if (words.size() == 2 && words[0] == "dump") return Dump(words[1], out, err);
  if (words.size() == 3 && words[0] == "write") return Write(words[1], words[2], out, err);
  err << kUsage;
  return 2;
}

}  // namespace zaz
