// `zaz save dump|write` as a program: every request it cannot carry out is
// answered on standard error with a non-zero exit, never an abort and never
// 0; and it writes no file the game's own loader would refuse.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../nrbf/HostileFiles.h"
#include "GameFixture.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/SaveFolderLock.h"

namespace zaz::testing {
namespace {

namespace fs = std::filesystem;

// The exit starts at -1, a value no row expects, so a tool that could not be started fails its row
// instead of passing as an exit of 0.
struct Outcome {
  int exit = -1;
  std::string output;  // standard output and standard error together
};

// The braces keep two redirections apart. In "dump good > /dev/full" only the tool's standard
// output goes to the full device, while its standard error still follows the outer 2>&1 into the
// pipe, so the message about the failed write can be read.
Outcome RunTool(const std::string& arguments) {
  const std::string command = "{ " + std::string(ZAZ_BINARY) + " save " + arguments + "; } 2>&1";
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, got);
  const int status = ::pclose(pipe);
  // A death by signal becomes 128 plus its number, as shells report it: an abort, signal 6, gives
  // 134 and can never match an expected 1.
  outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// An empty vector still creates the file, with zero bytes. The stream closes on return, so the
// content is complete before a tool is started on it.
void PutFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(SaveTool, EveryFailureIsAClearMessageAndANonZeroExit) {
  TempDir dir;
  const fs::path d = dir.path;
  GameData good;
  good.MoneyCount = 12;
  PutFile(d / "good", EncodeGameData(good));
  PutFile(d / "empty", {});
  // 2 << 20 is 2,097,152 zero bytes, refused for the file's size, whereas the amplified save below
  // is refused for the text its record would hold.
  PutFile(d / "huge", std::vector<std::uint8_t>(2 << 20, 0));
  PutFile(d / "amplified", AmplifiedSave(650'000, 32768));
  fs::create_directories(d / "folder");
  fs::create_directories(d / "busy");
  PutText(d / "good.json", R"({"MoneyCount": 7})");
  nlohmann::json many = {{"UnlockedSkinName", nlohmann::json::array()}};
  // The JSON is valid and the names all differ, so the refusal has to come from the check that the
  // game could read the result back.
  for (int i = 0; i < 200000; ++i) many["UnlockedSkinName"].push_back("skin" + std::to_string(i));
  PutText(d / "many.json", many.dump());
  PutText(d / "long.json", nlohmann::json{{"PlayerName", std::string(70000, 'n')}}.dump());
  PutText(d / "bad.json", "{\"MoneyCount\": ");
  Log log;
  // The test process itself plays the running game. The lock must outlive the loop over the rows,
  // or the write to busy/GD would go through.
  SaveFolderLock runningGame((d / "busy" / "GD").string(), log);
  ASSERT_TRUE(runningGame.held()) << runningGame.problem();
  PutFile(d / "busy" / "GD", EncodeGameData(good));

  struct Row {
    std::string arguments;
    int exit;
    std::string says;
  };
  const std::string p = d.string() + "/";
  // Exit 1 is a request that failed, 2 a command line without its file, 0 a success. The text in
  // says only has to appear somewhere in the combined output.
  const Row rows[] = {
      {"dump " + p + "folder", 1, "is a folder, not a save file"},
      {"dump " + p + "missing", 1, "cannot open"},
      {"dump " + p + "empty", 1, "is empty"},
      {"dump " + p + "huge", 1, "larger than any save"},
      {"dump " + p + "amplified", 1, "the record would hold more than 65536 bytes of text"},
      {"dump " + p + "good > /dev/full", 1, "cannot write the output"},
      {"write " + p + "many.json " + p + "many", 1, "cannot write " + p + "many: le jeu ne pourrait pas relire"},
      {"write " + p + "long.json " + p + "long", 1, "bytes of text"},
      {"write " + p + "bad.json " + p + "bad", 1, "is not valid JSON"},
      {"write " + p + "folder " + p + "x", 1, "is a folder, not a JSON file"},
      {"write " + p + "good.json " + p + "folder", 1, "cannot write " + p + "folder"},
      {"write " + p + "good.json " + p + "no/such/folder/GD", 1, "cannot write"},
      {"write " + p + "good.json " + p + "busy/GD", 1, "a game is running on it"},
      {"write " + p + "good.json " + p + "unreported > /dev/full", 1, "cannot write the output"},
      {"dump", 2, "zaz save dump: FILE is required"},
      {"dump " + p + "good", 0, "\"MoneyCount\": 12"},
      {"write " + p + "good.json " + p + "written", 0, "wrote "},
  };
  for (const Row& row : rows) {
    const Outcome outcome = RunTool(row.arguments);
    EXPECT_EQ(outcome.exit, row.exit) << row.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(row.says), std::string::npos) << row.arguments << "\n" << outcome.output;
  }
  // Nothing refused was written, and what was written reads back.
  for (const char* refused : {"many", "long", "bad", "x"}) EXPECT_FALSE(fs::exists(d / refused)) << refused;
  // The record still has its 12 coins, not the 7 of good.json: the refused write left the locked
  // save as it was.
  EXPECT_EQ(LoadGameDataFile((d / "busy" / "GD").string(), {}, log, LoadAccess::ReadOnly), good);
  EXPECT_EQ(LoadGameDataFile((d / "written").string(), {}, log).MoneyCount, 7);
}

}  // namespace
}  // namespace zaz::testing
