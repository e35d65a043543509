/*
 * Converts a save between its stored form and JSON, one direction per command. DumpSaveFile goes
 * from file bytes to a decoded record to JSON on out; WriteSaveFile goes from JSON to a GameData
 * to the file. Each stops at the first failure with a reason on err and status 1, and ends in
 * Finish.
 */
#include "app/SaveTool.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/GameDataJson.h"
#include "game/save/SaveFolderLock.h"

namespace zaz {

namespace {

// The answer went to a closed pipe or a full disk: the tool did not do its job.
int Finish(std::ostream& out, std::ostream& err) {
  // Buffered text may fail only when it is pushed out, so the flush has to precede the test of the
  // stream.
  out.flush();
  if (out) return 0;
  err << "cannot write the output\n";
  return 1;
}

}  // namespace

// Reads the file as the game does, so the tool refuses what the game refuses.
int DumpSaveFile(const std::string& file, std::ostream& out, std::ostream& err) {
  SaveFileBytes read = ReadSaveFile(file);
  switch (read.status) {
    case SaveFileBytes::Status::Read:
      break;
    case SaveFileBytes::Status::Missing:
    case SaveFileBytes::Status::Failed:
      err << "cannot open " << file << ": " << read.error << "\n";
      return 1;
    case SaveFileBytes::Status::NotAFile:
      err << file << (std::filesystem::is_directory(file) ? " is a folder" : " is not a regular file")
          << ", not a save file\n";
      return 1;
    case SaveFileBytes::Status::TooLarge:
      err << file << " is not a readable GameData: larger than any save (the game keeps it aside)\n";
      return 1;
  }
  if (read.bytes.empty()) {
    err << file << " is empty (the game ignores it)\n";
    return 1;
  }
  GameDataDecodeResult result = DecodeGameData(read.bytes);
  if (!result.ok()) {
    err << file << " is not a readable GameData: " << result.error << "\n";
    return 1;
  }
  // Notes go to err so that out holds nothing but the JSON and can be piped or saved.
  for (const std::string& note : result.notes) err << "note: " << note << "\n";
  // The replace handler turns invalid UTF-8 in a string into the replacement character, where the
  // default would throw.
  out << GameDataToJson(*result.data).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return Finish(out, err);
}

int WriteSaveFile(const std::string& jsonFile, const std::string& file, std::ostream& out, std::ostream& err) {
  std::error_code ignored;
  // Tested apart because opening a folder for reading can succeed on Linux, and the complaint
  // would then be about invalid JSON.
  if (std::filesystem::is_directory(jsonFile, ignored)) {
    err << jsonFile << " is a folder, not a JSON file\n";
    return 1;
  }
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
  // Asked only once the JSON has proved usable, so a mistake in it is reported even while a game
  // is running.
  if (SaveInUse(file)) {
    err << "cannot write " << file << ": a game is running on it and would write over it; quit the game first\n";
    return 1;
  }
  Log log;
  std::string failure;
  if (!SaveGameDataFile(file, *data, log, {}, &failure)) {
    err << "cannot write " << file << ": " << failure << "\n";
    return 1;
  }
  out << "wrote " << file << "\n";
  // Status 1 from here comes with the save already written; only the message was lost.
  return Finish(out, err);
}

}  // namespace zaz
