// The save through the game controller under faults: a files folder that is
// missing, unwritable or not a folder, a second copy of the game on the same
// folder, hostile or half-written files left by earlier runs, and counters at
// the ends of their range. Each ends with nothing of the player's progress
// lost, or with the player told once that it will not be kept.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>

#include "../nrbf/HostileFiles.h"
#include "GameFixture.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/SaveFolderLock.h"

namespace zaz::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotKept = "La progression ne sera pas enregistrée";

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

int CountLines(const Log& log, const std::string& fragment) {
  int n = 0;
  for (const std::string& line : log.Lines())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

GameData Progress(int coins) {
  GameData data;
  data.AlreadyPlayed = true;
  data.MoneyCount = coins;
  data.BestScore = 17;
  data.TotalGame = 4;
  data.UnlockedSkinName = {"Basic"};
  data.ActualSkinName = "Basic";
  return data;
}

class SaveFolder : public GameFixture {
 protected:
  /// Builds a game on the folder and returns what it printed to standard error.
  std::string BuildOn(const fs::path& folder, uint64_t seed = 1) {
    ::testing::internal::CaptureStderr();
    Build(seed, folder.string());
    return ::testing::internal::GetCapturedStderr();
  }
  /// Two purse changes, each of which asks for a save.
  std::string EarnTwice() {
    ::testing::internal::CaptureStderr();
    gm().UpdateSavedMoney(5);
    gm().UpdateSavedMoney(7);
    return ::testing::internal::GetCapturedStderr();
  }
  TempDir dir_;
};

// The folder is made when it is missing; otherwise the player is told once,
// without the verbose log, why progress will not be kept, and the game plays.
TEST_F(SaveFolder, AFolderThatCannotHoldTheSaveIsSaidOnceAndTheGamePlaysOn) {
  struct Row {
    const char* name;
    std::function<fs::path(const fs::path&)> prepare;  // returns the files folder
    const char* problem;                               // empty: progress is kept
  };
  std::unique_ptr<SaveFolderLock> otherCopy;
  bool root = ::geteuid() == 0;
  std::vector<Row> rows = {
      {"missing folder", [](const fs::path& d) { return d / "not" / "yet"; }, ""},
      {"a file where the folder should be",
       [](const fs::path& d) {
         PutFile(d / "file", {1, 2, 3});
         return d / "file";
       },
       "n'est pas un dossier"},
      {"the save is a folder",
       [](const fs::path& d) {
         fs::create_directories(d / "files" / "GD");
         return d / "files";
       },
       "est un dossier"},
      {"another copy of the game holds the folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "shared");
         Log log;
         otherCopy = std::make_unique<SaveFolderLock>((d / "shared" / "GD").string(), log);
         return d / "shared";
       },
       "une autre copie du jeu"},
      {"read-only folder",
       [&](const fs::path& d) {
         fs::path folder = d / "readonly";
         fs::create_directories(folder);
         // Root writes through permissions: a read-only mount shows it there.
         if (root ? ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0
                  : ::chmod(folder.c_str(), 0555) != 0)
           return fs::path();
         return folder;
       },
       "n'accepte pas d'écriture"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::path folder = row.prepare(dir_.path);
    if (folder.empty()) {
      ADD_FAILURE() << "could not prepare the folder";
      continue;
    }
    std::string said = BuildOn(folder);
    said += EarnTwice();
    const bool kept = std::string(row.problem).empty();
    if (kept) {
      EXPECT_TRUE(gm().saveProblem.empty()) << gm().saveProblem;
      EXPECT_EQ(said.find(kNotKept), std::string::npos) << said;
      EXPECT_EQ(LoadGameDataFile((folder / "GD").string(), {}, scene().log).MoneyCount, 12);
    } else {
      EXPECT_NE(gm().saveProblem.find(row.problem), std::string::npos) << gm().saveProblem;
      // Once on standard error (the log is not echoed) and once in the log.
      const std::string line = std::string(kNotKept) + " : " + gm().saveProblem + ".";
      EXPECT_NE(said.find(line), std::string::npos) << said;
      EXPECT_EQ(said.find(kNotKept), said.rfind(kNotKept)) << said;
      EXPECT_EQ(CountLines(scene().log, kNotKept), 1);
      // The window shows the short cause as an error message.
      EXPECT_EQ(ui().ErrorText->text.rfind("Progression non enregistrée : ", 0), 0u) << ui().ErrorText->text;
      EXPECT_TRUE(ui().ErrorText->gameObject().activeSelf());
      EXPECT_EQ(gm().GD.MoneyCount, 12);  // the game plays on with its record
    }
    game_.reset();
    otherCopy.reset();
    if (root && std::string(row.name) == "read-only folder") ::umount2(folder.c_str(), MNT_DETACH);
    if (!root) ::chmod(folder.c_str(), 0755);
  }
}

// Two copies on one folder: the first keeps writing its progress, the
// second plays without writing and says so; the first one's record is whole
// at the end, and the folder is free for the next start.
TEST_F(SaveFolder, ASecondCopyOnTheFolderPlaysWithoutSavingAndTheFirstKeepsEverything) {
  const fs::path gd = dir_.path / "GD";
  PutFile(gd, EncodeGameData(Progress(100)));
  BuildOn(dir_.path);
  ASSERT_TRUE(gm().saveProblem.empty()) << gm().saveProblem;
  gm().UpdateSavedMoney(10);

  HeadlessOptions o;
  o.seed = 2;
  o.dataDir = dir_.path.string();
  ::testing::internal::CaptureStderr();
  auto second = std::make_unique<ScriptedGame>(o);
  std::string said = ::testing::internal::GetCapturedStderr();
  GameManager& other = *second->refs().gameManager;
  EXPECT_NE(said.find(std::string(kNotKept) + " : une autre copie du jeu utilise déjà le dossier"), std::string::npos)
      << said;
  EXPECT_EQ(other.GD.MoneyCount, 110);  // it reads the record, it never writes one
  other.UpdateSavedMoney(1000);
  other.GD.BestScore = 999;
  other.SaveGameData();
  EXPECT_EQ(LoadGameDataFile(gd.string(), {}, scene().log, LoadAccess::ReadOnly).MoneyCount, 110);

  gm().UpdateSavedMoney(5);
  gm().UpdateSavedMoney(3);
  second.reset();
  gm().UpdateSavedMoney(2);
  GameData expected = Progress(120);
  EXPECT_EQ(LoadGameDataFile(gd.string(), {}, scene().log, LoadAccess::ReadOnly), expected);

  BuildOn(dir_.path, 3);  // the first copy has ended: the next start holds the folder
  EXPECT_TRUE(gm().saveProblem.empty()) << gm().saveProblem;
  EXPECT_EQ(gm().GD, expected);
  gm().UpdateSavedMoney(1);
  EXPECT_EQ(LoadGameDataFile(gd.string(), {}, scene().log).MoneyCount, 121);
}

// The same with a second program: a headless run started on the folder of
// a running game leaves the game's save alone and says why.
TEST_F(SaveFolder, AHeadlessRunBesideARunningGameLeavesItsSaveAlone) {
  const fs::path gd = dir_.path / "GD";
  PutFile(gd, EncodeGameData(Progress(100)));
  BuildOn(dir_.path);
  ASSERT_TRUE(gm().saveProblem.empty()) << gm().saveProblem;
  const fs::path script = dir_.path / "earn.zaz";
  std::ofstream(script) << "set GameManager.GD.MoneyCount 5000\ncall GameManager.SaveGameData\nwait 0.5\n";
  const std::string command = std::string(ZAZ_BINARY) + " headless --seed 3 --data-dir " + dir_.path.string() +
                              " --script " + script.string() + " 2>&1";
  std::string said;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) said.append(buffer, got);
  EXPECT_EQ(::pclose(pipe), 0) << said;
  EXPECT_NE(said.find(std::string(kNotKept) + " : une autre copie du jeu utilise déjà le dossier"), std::string::npos)
      << said;
  EXPECT_EQ(FileBytes(gd), EncodeGameData(Progress(100)));
  gm().UpdateSavedMoney(1);
  EXPECT_EQ(LoadGameDataFile(gd.string(), {}, scene().log, LoadAccess::ReadOnly).MoneyCount, 101);
}

// Files earlier runs or other programs left: each start keeps what it cannot
// use aside, takes what it can, and the next start finds the player's coins.
TEST_F(SaveFolder, HostileAndHalfWrittenSavesLoseNothingOfTheProgress) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    GameData loaded;
    int keptAside;
  };
  GameData fresh = GameData{};
  const Row rows[] = {
      {"a 21 GB amplified save", [](const fs::path& d) { PutFile(d / "GD", AmplifiedSave(650'000, 32768)); }, fresh, 1},
      {"an empty save beside its temporary file",
       [](const fs::path& d) {
         PutFile(d / "GD", {});
         PutFile(d / "GD.tmp", EncodeGameData(Progress(42)));
       },
       Progress(42), 2},
      {"a purse with a flipped sign bit",
       [](const fs::path& d) {
         GameData flipped = Progress(42);
         flipped.MoneyCount = INT_MIN + 42;
         PutFile(d / "GD", EncodeGameData(flipped));
       },
       Progress(0), 1},
      {"a save without its end marker",
       [](const fs::path& d) {
         std::vector<std::uint8_t> bytes = EncodeGameData(Progress(42));
         bytes.pop_back();
         PutFile(d / "GD", bytes);
       },
       Progress(42), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    row.prepare(dir.path);
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& e : fs::directory_iterator(dir.path)) before.push_back(FileBytes(e.path()));
    BuildOn(dir.path);
    GameData loaded = gm().GD;
    EXPECT_EQ(loaded.MoneyCount, row.loaded.MoneyCount);
    EXPECT_EQ(FilesStartingWith(dir.path, "GD.corrupt-"), row.keptAside);
    // Every byte found at the start is still in the folder, under some name.
    std::vector<std::vector<std::uint8_t>> after;
    for (const auto& e : fs::directory_iterator(dir.path)) after.push_back(FileBytes(e.path()));
    for (const auto& bytes : before)
      EXPECT_NE(std::find(after.begin(), after.end(), bytes), after.end())
          << "a file of " << bytes.size() << " bytes is gone";
    gm().UpdateSavedMoney(8);
    BuildOn(dir.path, 2);
    EXPECT_EQ(gm().GD.MoneyCount, row.loaded.MoneyCount + 8);
    EXPECT_TRUE(gm().saveProblem.empty()) << gm().saveProblem;
  }
}

// Counters at the top of the int range stay there: none wraps to a
// negative number, on screen or in the file.
TEST_F(SaveFolder, CountersSaturateInsteadOfWrapping) {
  BuildOn(dir_.path);
  StartQuietGame();
  gm().Score = INT_MAX;
  gm().UpdateScore(1);
  EXPECT_EQ(gm().Score, INT_MAX);
  EXPECT_EQ(gm().ScoreText->text, std::to_string(INT_MAX));
  gm().gameMoney = INT_MAX - 1;
  gm().UpdateGameMoney(5);
  EXPECT_EQ(gm().gameMoney, INT_MAX);
  gm().GD.MoneyCount = INT_MAX - 3;
  gm().UpdateSavedMoney(10);
  EXPECT_EQ(gm().GD.MoneyCount, INT_MAX);
  EXPECT_EQ(gm().MainMoneyText->text, "VOUS AVEZ : " + std::to_string(INT_MAX));

  // A death with both purses full: the second chance is affordable, not overflowed.
  player().dead = true;
  player().DeathCause = "Laser";
  gm().GameOver(false);
  Wait(0.1);
  EXPECT_EQ(ui().GamerOverTitle->text, "Continuer ?");

  gm().GD.TotalScore = INT_MAX - 1;
  gm().GD.TotalMoney = INT_MAX;
  gm().GD.TotalGame = INT_MAX;
  gm().GD.TraveledDistance = INT_MAX;
  gm().GD.LaserDeath = INT_MAX;
  gm().CurrentGameMoveCount = 40;
  gm().ResetGame();
  const GameData saved = LoadGameDataFile((dir_.path / "GD").string(), {}, scene().log, LoadAccess::ReadOnly);
  for (int value : {saved.TotalScore, saved.TotalMoney, saved.TotalGame, saved.TraveledDistance, saved.LaserDeath,
                    saved.MoneyCount, saved.BestScore})
    EXPECT_EQ(value, INT_MAX);
}

}  // namespace
}  // namespace zaz::testing
