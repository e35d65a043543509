// The save file: path, atomic replacement, failed saves that keep the last
// good file, and unreadable files kept aside while the game starts afresh.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <type_traits>

#include "HostileFiles.h"
#include "SampleRecords.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "nrbf/Reader.h"

namespace {

namespace nrbf = zaz::nrbf;

// Runs LoadGameDataFile and SaveGameDataFile on real files in a temporary folder and checks the
// record returned, the log and the names left in the folder. Those names tell the outcome: filesGD
// is the save, filesGD.tmp starts a write in progress, and filesGD.corrupt- starts a file kept
// aside. Starting() is the record to fall back on, and Progress() makes the ones that get saved.
// Later tests replace system calls, fill a small disk, and fork writers that are killed while they
// save.
zaz::GameData Starting() {
  zaz::GameData data;
  data.soundOn = data.musicOn = data.ZazOn = true;
  data.UnlockedSkinName = {"Basic"};
  data.ActualSkinName = "Basic";
  return data;
}

// The whole record follows from money, so a test can read a file back, rebuild the record from its
// MoneyCount and compare every field; a mixture of two saves would not match. The skin count runs
// from 1 to 40 (12 gives 13, 39 gives 40, 40 gives 1), which makes successive saves differ in
// size.
zaz::GameData Progress(int money) {
  zaz::GameData data = Starting();
  data.AlreadyPlayed = true;
  data.PlayerName = "Zoé";
  data.MoneyCount = money;
  data.UnlockedSkinName = Skins(money % 40 + 1);
  return data;
}

class SaveFile : public ::testing::Test {
 protected:
  TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::string path_ = dir_ / "filesGD";
  zaz::Log log_;
};

TEST(SaveFilePath, AppendsGDWithNoSeparator) {
  EXPECT_EQ(zaz::SaveFilePath("/data/user/0/zaz/files"), "/data/user/0/zaz/filesGD");
  // The suffix is added to the text as it stands, so a trailing slash turns it into a file called
  // GD inside the folder.
  EXPECT_EQ(zaz::SaveFilePath("/data/user/0/zaz/files/"), "/data/user/0/zaz/files/GD");
}

TEST_F(SaveFile, WithoutAFileTheStartingRecordIsUsedAndTheFirstSaveCreatesIt) {
  EXPECT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), Starting());
  // Loading alone must not create anything; the file appears with the first save.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path));
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(7), log_));
  EXPECT_TRUE(log_.Contains("on a save"));
  EXPECT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), Progress(7));
  EXPECT_EQ(FilesStartingWith(dir_.path, ""), std::vector<std::string>{path_}) << "no temporary file is left behind";
}

TEST_F(SaveFile, AnEmptyFileIsIgnoredAndLeftAlone) {
  WriteBytes(path_, {});
  EXPECT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), Starting());
  // The empty prefix lists the whole folder, so this also shows that no copy was kept aside. That
  // happens to an empty file only when a temporary one lies beside it, as tested further down.
  EXPECT_EQ(FilesStartingWith(dir_.path, ""), std::vector<std::string>{path_});
}

// A player who never signed in has a null name in a .NET file: it must load
// as null and be written back as null, so the file stays byte for byte.
TEST_F(SaveFile, NullAndEmptyNamesKeepTheirBytesThroughALoadAndASave) {
  zaz::GameData nullName = Progress(3);
  nullName.PlayerName.reset();
  struct Row {
    const char* name;
    Bytes bytes;
    bool nameIsNull;
  };
  const Row rows[] = {
      {"null name, our writer", zaz::EncodeGameData(nullName), true},
      {"null name, the reference serialiser", ReadBytes(ZAZ_SOURCE_DIR "/fuzz/corpus/reference_null_player_name.bin"),
       true},
      {"empty name", zaz::EncodeGameData(Progress(3)), false},
  };
  for (const Row& row : rows) {
    // The name's member is an ObjectNull record in the reference layout, not an empty string.
    nrbf::ReadResult read = nrbf::Read(row.bytes);
    ASSERT_TRUE(read.ok()) << row.name;
    // Looks at the raw record rather than at the decoded data, so that a null and a string are
    // told apart in the file itself.
    const nrbf::Value* member = read.document->FindClass(read.document->rootId)->Member("PlayerName");
    ASSERT_NE(member, nullptr) << row.name;
    EXPECT_EQ(std::holds_alternative<nrbf::Null>(*member), row.nameIsNull) << row.name;

    WriteBytes(path_, row.bytes);
    zaz::GameData loaded = zaz::LoadGameDataFile(path_, Starting(), log_);
    EXPECT_EQ(loaded.PlayerName.has_value(), !row.nameIsNull) << row.name;
    ASSERT_TRUE(zaz::SaveGameDataFile(path_, loaded, log_)) << row.name;
    // The second row's bytes come from a stored file and not from EncodeGameData, so equality here
    // also holds the writer to the reference layout.
    EXPECT_EQ(ReadBytes(path_), row.bytes) << row.name;
  }
}

struct CorruptFile {
  std::string name;
  Bytes bytes;
};

// Builds the unreadable inputs, many of them by changing one place in a good save, so that
// everything around the damage is still valid. Each entry must be refused by the loader; a file
// that can be mended belongs in the test of mended records instead.
std::vector<CorruptFile> CorruptFiles() {
  Bytes good = zaz::EncodeGameData(Progress(12));
  std::vector<CorruptFile> files;
  // Cut anywhere but just before the end marker (that file still holds every field).
  for (std::size_t length = 1; length + 1 < good.size(); ++length) {
    // Lengths start at 1, since an empty file is handled differently, and stop two bytes short of
    // the whole: a save of 500 bytes would give cuts of 1 to 498.
    files.push_back({"truncated to " + std::to_string(length),
                     Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))});
  }
  // The fixed seed makes the same noise on every run, so a failing entry can be reproduced from
  // its name.
  std::mt19937 random(20240611);
  for (int i = 0; i < 20; ++i) {
    Bytes noise(static_cast<std::size_t>(random() % 2000 + 1));
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    files.push_back({"random bytes " + std::to_string(i), noise});
  }
  Bytes otherClass = good;
  // Both names have 8 letters, so the length in front stays right and only the class name is
  // wrong.
  std::copy_n("Settings", 8, std::search(otherClass.begin(), otherClass.end(), "GameData", "GameData" + 8));
  files.push_back({"another class", otherClass});
  Bytes wrongHeader = good;
  wrongHeader[13] = 2;  // major version
  files.push_back({"wrong header", wrongHeader});
  Bytes longString = good;
  // PlayerName's length byte (after 06 and the id) claims 2 GB.
  Bytes name = {6, 3, 0, 0, 0, 4};
  // The pattern is the string record's type, its id 3 and the length 4, as "é" takes two bytes in
  // UTF-8. Adding 5 lands on that length byte.
  auto at = std::search(longString.begin(), longString.end(), name.begin(), name.end()) + 5;
  at = longString.erase(at);
  // The length is stored 7 bits to a byte, lowest first, with the high bit meaning that more
  // follow. These five bytes read as 2147483647, the largest 32-bit signed value.
  longString.insert(at, {0xFF, 0xFF, 0xFF, 0xFF, 0x07});
  files.push_back({"absurd string length", longString});
  Bytes longArray = good;
  Bytes items = {17, 6, 0, 0, 0};
  auto array = std::find_end(longArray.begin(), longArray.end(), items.begin(), items.end()) + 5;
  // Sets the four length bytes to FF, then the top one to 7F. Little-endian, that is 2147483647;
  // with FF left in the last byte it would be -1, a different case.
  std::fill_n(array, 4, 0xFF);
  array[3] = 0x7F;
  files.push_back({"absurd array length", longArray});
  files.push_back({"text file", Bytes{'{', '"', 'a', '"', ':', '1', '}', '\n'}});
  files.push_back({"too big to be a save", Bytes(2 << 20, 0)});
  // Under 1 MB on disk, 21 GB once every reference is a copy.
  files.push_back({"650 KB skin name referred to 32768 times", AmplifiedSave(650'000, 32768)});
  files.push_back({"kept fuzzer find: 5 KB skin name 20000 times",
                   ReadBytes(ZAZ_SOURCE_DIR "/fuzz/regressions/the_record_would_hold_more_than_n_bytes_of_text.bin")});
  // 33 times 2000 bytes makes 66,000 once every reference is a copy, where 32 would make 64,000.
  // This entry sits close to the limit, while the two above are far beyond it.
  files.push_back({"one reference past the text bound", AmplifiedSave(2000, 33)});
  return files;
}

TEST_F(SaveFile, AnUnreadableFileIsKeptAsideAndTheStartingRecordIsUsed) {
  for (const CorruptFile& corrupt : CorruptFiles()) {
    WriteBytes(path_, corrupt.bytes);
    log_.Clear();
    ASSERT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), Starting()) << corrupt.name;
    EXPECT_TRUE(log_.Contains("sauvegarde illisible")) << corrupt.name;
    // The file is moved, not copied: the save's own name must be free again after the load.
    EXPECT_FALSE(std::filesystem::exists(path_)) << corrupt.name;
    std::vector<std::string> aside = FilesStartingWith(dir_.path, "filesGD.corrupt-");
    ASSERT_EQ(aside.size(), 1u) << corrupt.name;
    EXPECT_EQ(ReadBytes(aside[0]), corrupt.bytes) << corrupt.name;
    // The next pass expects exactly one kept file, so this one has to go first.
    std::filesystem::remove(aside[0]);
  }
}

TEST_F(SaveFile, TwoBadFilesInOneSecondAreBothKept) {
  for (int i = 0; i < 2; ++i) {
    WriteBytes(path_, {0, 1, 2, static_cast<std::uint8_t>(i)});
    zaz::LoadGameDataFile(path_, Starting(), log_);
  }
  // If the kept name depended on the second alone, both loads would choose the same one and the
  // later file would replace the earlier. The last byte differs between the two files.
  EXPECT_EQ(FilesStartingWith(dir_.path, "filesGD.corrupt-").size(), 2u);
}

// Files read whole whose record is mended: the file as read is kept aside
// first, then the mended record replaces it.
TEST_F(SaveFile, AMendedRecordIsLoadedWrittenBackAndTheFileAsReadIsKept) {
  zaz::GameData flippedPurse = Progress(12);
  flippedPurse.MoneyCount = -2147482414;  // 1134 with its sign bit flipped
  zaz::GameData negatives = Progress(12);
  negatives.BestScore = -5;
  negatives.TotalScore = -1;
  // INT_MIN has no positive counterpart in an int, so mending by a change of sign would overflow
  // here.
  negatives.TotalMoney = INT_MIN;
  negatives.TotalGame = -2;
  negatives.TraveledDistance = -3;
  negatives.LaserDeath = -4;
  negatives.VoidDeath = -6;
  zaz::GameData mendedPurse = Progress(12);
  mendedPurse.MoneyCount = 0;
  // Progress() does not set these counters, so once they are reset the record equals a plain
  // Progress(12).
  zaz::GameData mendedNegatives = Progress(12);
  Bytes complete = zaz::EncodeGameData(Progress(12));
  struct Row {
    const char* name;
    Bytes bytes;
    zaz::GameData expected;
    const char* logged;
  };
  // The first row drops only the last byte, the one cut that CorruptFiles() leaves out, because
  // every field can still be read. The third row looks for one message in the log; the other
  // counters are covered by comparing the whole record.
  const Row rows[] = {
      {"no end marker", Bytes(complete.begin(), complete.end() - 1), Progress(12), "end marker is missing"},
      {"negative purse", zaz::EncodeGameData(flippedPurse), mendedPurse, "MoneyCount négatif (-2147482414) remis à 0"},
      {"negative best score and counters", zaz::EncodeGameData(negatives), mendedNegatives,
       "VoidDeath négatif (-6) remis à 0"},
  };
  for (const Row& row : rows) {
    WriteBytes(path_, row.bytes);
    log_.Clear();
    EXPECT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), row.expected) << row.name;
    EXPECT_TRUE(log_.Contains(row.logged)) << row.name << ": " << ::testing::PrintToString(log_.Lines());
    std::vector<std::string> aside = FilesStartingWith(dir_.path, "filesGD.corrupt-");
    ASSERT_EQ(aside.size(), 1u) << row.name;
    EXPECT_EQ(ReadBytes(aside[0]), row.bytes) << row.name;
    // The mended record must already be on disk after the load, without waiting for the next save.
    EXPECT_EQ(ReadBytes(path_), zaz::EncodeGameData(row.expected)) << row.name;
    // Removed before the second load, so that a kept file found afterwards could only come from
    // that load. There must be none, since the file now needs no mending.
    std::filesystem::remove(aside[0]);
    log_.Clear();
    EXPECT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), row.expected) << row.name;
    EXPECT_TRUE(FilesStartingWith(dir_.path, "filesGD.corrupt-").empty()) << row.name << ": mended once";
  }
}

// Every number the table gives a range is brought back into it on load.
TEST_F(SaveFile, EveryRangedNumberOfTheTableIsMendedToItsNearestEnd) {
  zaz::ForEachSavedField([&]<class T>(const zaz::SavedField<T>& field) {
    if constexpr (std::is_same_v<T, int>) {
      for (long long outside :
           {static_cast<long long>(field.range.lowest) - 1, static_cast<long long>(field.range.highest) + 1}) {
        if (outside < INT_MIN || outside > INT_MAX) continue;
        zaz::GameData data = Progress(12);
        data.*field.member = static_cast<int>(outside);
        WriteBytes(path_, zaz::EncodeGameData(data));
        log_.Clear();
        zaz::GameData loaded = zaz::LoadGameDataFile(path_, Starting(), log_);
        int nearest = outside < field.range.lowest ? field.range.lowest : field.range.highest;
        EXPECT_EQ(loaded.*field.member, nearest) << field.name;
        EXPECT_TRUE(log_.Contains(std::string(field.name) + " ")) << field.name;
        for (const std::string& aside : FilesStartingWith(dir_.path, "filesGD.corrupt-"))
          std::filesystem::remove(aside);
      }
    }
  });
}

// An empty file beside a temporary one is a save cut short, not a first run:
// the empty file and the temporaries are kept, the newest whole record is
// taken and written back.
TEST_F(SaveFile, AnEmptyFileBesideATemporaryOneIsKeptAsideAndTheTemporaryRecordTaken) {
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> temporaries;  // oldest first
    zaz::GameData expected;
  };
  // Half a record cannot be decoded, so the loader has to pass over the newest temporary and take
  // the older one.
  Bytes cut = zaz::EncodeGameData(Progress(9));
  cut.resize(cut.size() / 2);
  const Row rows[] = {
      {"an older build's single temporary", {{"filesGD.tmp", zaz::EncodeGameData(Progress(8))}}, Progress(8)},
      {"two writes' own, the newest cut short",
       {{"filesGD.tmp-aaaaaa", zaz::EncodeGameData(Progress(7))}, {"filesGD.tmp-bbbbbb", cut}},
       Progress(7)},
      {"an empty temporary only", {{"filesGD.tmp", {}}}, Starting()},
  };
  for (const Row& row : rows) {
    WriteBytes(path_, {});
    // Files written one after the other could share a timestamp, so the ages are set by hand: the
    // first temporary is 59 minutes old, the second 58. The loader's choice of the newest then has
    // one right answer.
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& [name, bytes] : row.temporaries) {
      WriteBytes(dir_ / name, bytes);
      std::filesystem::last_write_time(dir_ / name, when += std::chrono::minutes(1));
    }
    log_.Clear();
    EXPECT_EQ(zaz::LoadGameDataFile(path_, Starting(), log_), row.expected) << row.name;
    EXPECT_TRUE(log_.Contains("fichier vide à côté d'une écriture inachevée")) << row.name;
    // The empty save and every temporary are kept, even the one whose record was taken: two
    // temporaries make three files.
    EXPECT_EQ(FilesStartingWith(dir_.path, "filesGD.corrupt-").size(), 1 + row.temporaries.size()) << row.name;
    EXPECT_TRUE(FilesStartingWith(dir_.path, "filesGD.tmp").empty()) << row.name;
    // Without a whole record among the temporaries nothing is written back, and the save's name
    // stays free as on a first run.
    if (row.expected == Starting())
      EXPECT_FALSE(std::filesystem::exists(path_)) << row.name;
    else
      EXPECT_EQ(ReadBytes(path_), zaz::EncodeGameData(row.expected)) << row.name;
    for (const std::string& file : FilesStartingWith(dir_.path, "filesGD")) std::filesystem::remove(file);
  }
}

// The game's loader refuses these, so the writer does not make them.
TEST_F(SaveFile, ARecordTheReaderWouldRefuseIsNotWritten) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(1), log_));
  Bytes lastGood = ReadBytes(path_);
  zaz::GameData manySkins = Progress(1);
  manySkins.UnlockedSkinName = Skins(200000);
  zaz::GameData longName = Progress(1);
  longName.PlayerName = std::string(70000, 'n');
  for (const zaz::GameData& data : {manySkins, longName}) {
    std::string failure;
    log_.Clear();
    EXPECT_FALSE(zaz::SaveGameDataFile(path_, data, log_, {}, &failure));
    // A disk error would return false too, so the reason is checked: the record must be refused
    // because it could not be read back.
    EXPECT_NE(failure.find("le jeu ne pourrait pas relire"), std::string::npos) << failure;
    EXPECT_EQ(ReadBytes(path_), lastGood);
  }
}

// Each failure point of a save, faked through the system-call seam.
TEST_F(SaveFile, AFailedSaveReturnsFalseLogsAndKeepsTheLastGoodFile) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(1), log_));
  Bytes lastGood = ReadBytes(path_);
  // Behaves like a failing system call: it sets errno and returns -1, so the saving code can
  // report the cause.
  auto fail = [](int error) {
    errno = error;
    return -1;
  };
  // Each entry replaces one call and leaves the others at their defaults, so the save really runs
  // up to the point of failure.
  std::vector<std::pair<const char*, zaz::SaveFileSystem>> failures(4);
  failures[0].first = "disk full after 100 bytes";
  // Accepts bytes up to offset 100, then reports a full disk. A first write of 300 bytes returns
  // 100, and the next one, at offset 100, fails. The saving code therefore meets a short write
  // before the error.
  failures[0].second.write = [fail](int fd, const void* data, size_t size) -> ssize_t {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 100) return fail(ENOSPC);
    return ::write(fd, data, std::min<size_t>(size, static_cast<size_t>(100 - at)));
  };
  failures[1].first = "write error";
  failures[1].second.write = [fail](int, const void*, size_t) -> ssize_t { return fail(EIO); };
  failures[2].first = "flush error";
  failures[2].second.fsync = [fail](int) { return fail(EIO); };
  // By the time of the rename the new record is complete in its temporary file. Only the
  // replacement fails, and the old save must still be the one in place.
  failures[3].first = "rename error";
  failures[3].second.rename = [fail](const char*, const char*) { return fail(EXDEV); };
  for (const auto& [name, system] : failures) {
    log_.Clear();
    // Progress(2) differs from the saved Progress(1), so the comparison of bytes below would
    // notice a replaced file.
    EXPECT_FALSE(zaz::SaveGameDataFile(path_, Progress(2), log_, system)) << name;
    EXPECT_TRUE(log_.Contains("échec de la sauvegarde")) << name;
    EXPECT_FALSE(log_.Contains("on a save")) << name;
    EXPECT_EQ(ReadBytes(path_), lastGood) << name;
    // A failed save also has to remove its own temporary file; one left behind could later be
    // taken for a write cut short.
    EXPECT_TRUE(FilesStartingWith(dir_.path, "filesGD.tmp").empty()) << name;
  }
}

TEST_F(SaveFile, SavingIntoAMissingFolderFailsCleanly) {
  EXPECT_FALSE(zaz::SaveGameDataFile(dir_ / "no/such/folderGD", Progress(1), log_));
  EXPECT_TRUE(log_.Contains("échec de la sauvegarde"));
}

// A real full disk: a 64 KiB tmpfs filled to the last byte.
TEST_F(SaveFile, AFullDiskKeepsTheLastGoodFile) {
  std::string mountPoint = dir_ / "tiny";
  std::filesystem::create_directory(mountPoint);
  // Mounting needs rights that an ordinary user often lacks, so a refusal skips the test instead
  // of failing it.
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); the faked full disk above still runs";
  }
  // Unmounts on every way out of the test, including a failed ASSERT, which returns early. It runs
  // before the fixture destroys dir_. MNT_DETACH lets the unmount succeed even if something still
  // holds a file open there.
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  // The save has to lie on the small disk itself, so this test uses its own path and not path_.
  std::string path = mountPoint + "/filesGD";
  ASSERT_TRUE(zaz::SaveGameDataFile(path, Progress(5), log_));
  Bytes lastGood = ReadBytes(path);
  {
    // Grows until a write or a flush fails. Flushing after each 4096-byte block brings a full disk
    // into the stream's state, and that ends the loop.
    std::ofstream filler(mountPoint + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  zaz::GameData bigger = Progress(6);
  // The longer name makes the record some 20,000 bytes, which cannot fit in the space left. It is
  // still a record the reader accepts, as the last two checks show once the filler is gone.
  bigger.ActualSkinName = std::string(20000, 'w');
  log_.Clear();
  EXPECT_FALSE(zaz::SaveGameDataFile(path, bigger, log_));
  EXPECT_TRUE(log_.Contains("No space left on device")) << ::testing::PrintToString(log_.Lines());
  EXPECT_EQ(ReadBytes(path), lastGood);
  EXPECT_EQ(zaz::LoadGameDataFile(path, Starting(), log_), Progress(5));
  std::filesystem::remove(mountPoint + "/filler");
  EXPECT_TRUE(zaz::SaveGameDataFile(path, bigger, log_));
  EXPECT_EQ(zaz::LoadGameDataFile(path, Starting(), log_), bigger);
}

// A process killed at any point of a save leaves a readable file.
TEST_F(SaveFile, KillingTheProcessMidSaveNeverLeavesAnUnreadableFile) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(0), log_));
  std::mt19937 random(7);
  int lastMoney = 0;
  for (int round = 0; round < 40; ++round) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a failed test
      ::close(saved[0]);
      zaz::Log log;
      for (int money = lastMoney + 1;; ++money) {
        zaz::SaveGameDataFile(path_, Progress(money), log);
        const char one = 1;  // tells the parent each save that is done
        (void)!::write(saved[1], &one, 1);
      }
    }
    ::close(saved[1]);
    // However slowly a busy machine runs the child, it gets through one save
    // per round; the kill comes after a random count of further saves, in
    // whatever part of the next one the child has reached by then.
    const unsigned saves = 1 + random() % 8;
    char one = 0;
    for (unsigned seen = 0; seen < saves;) {
      one = 0;
      const ssize_t got = ::read(saved[0], &one, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      ++seen;
    }
    ASSERT_EQ(one, 1) << "round " << round << ": the child ended before its saves";
    ::kill(child, SIGKILL);
    ::close(saved[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(ReadBytes(path_));
    ASSERT_TRUE(result.ok()) << "round " << round << ": " << result.error;
    EXPECT_EQ(*result.data, Progress(result.data->MoneyCount)) << "round " << round;
    EXPECT_GE(result.data->MoneyCount, lastMoney) << "round " << round;
    lastMoney = result.data->MoneyCount;
  }
  EXPECT_GT(lastMoney, 0) << "the child never finished a save";
}

// Two programs saving to one file at once (the save tool beside a running
// game, or two copies of an older build): each write has a temporary file
// of its own, so the file read at any moment is one whole record.
TEST_F(SaveFile, TwoProcessesSavingAtOnceNeverLeaveAnEmptyOrTornFile) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(0), log_));
  std::vector<pid_t> writers;
  for (int first = 1; first <= 2; ++first) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      zaz::Log log;
      for (int money = first;; money += 2) zaz::SaveGameDataFile(path_, Progress(money), log);
    }
    writers.push_back(child);
  }
  // Reads until it has seen enough saves of each writer, however slowly a
  // busy machine runs them; a writer that has ended will write no more.
  constexpr size_t kSavesOfEach = 25;
  auto aWriterEnded = [&writers] {
    for (pid_t child : writers)
      if (::waitpid(child, nullptr, WNOHANG) == child) return true;
    return false;
  };
  int bad = 0;
  std::set<int> seen[2];  // by writer: odd and even purses
  int snapshot = 0;
  for (; seen[0].size() < kSavesOfEach || seen[1].size() < kSavesOfEach; ++snapshot) {
    if (snapshot % 64 == 0 && aWriterEnded()) {
      ADD_FAILURE() << "a writer ended after " << snapshot << " reads";
      break;
    }
    Bytes bytes = ReadBytes(path_);
    zaz::GameDataDecodeResult result = zaz::DecodeGameData(bytes);
    if (!result.ok() || result.endMarkerMissing || *result.data != Progress(result.data->MoneyCount)) {
      ++bad;
      ADD_FAILURE() << "snapshot " << snapshot << " of " << bytes.size() << " bytes: " << result.error;
      if (bad > 3) break;
      continue;
    }
    if (result.data->MoneyCount > 0) seen[result.data->MoneyCount % 2].insert(result.data->MoneyCount);
  }
  for (pid_t child : writers) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GE(seen[0].size(), kSavesOfEach) << "the second writer hardly wrote in " << snapshot << " reads";
  EXPECT_GE(seen[1].size(), kSavesOfEach) << "the first writer hardly wrote in " << snapshot << " reads";
}

}  // namespace
