// Saves written in the background: the newest record reaches the disk, a
// flush returns once it is there, the old file stays whole while a write is
// in progress (and when the process dies in the middle of one), and what a
// write logged or why it failed comes back to the game's thread.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "SampleRecords.h"
#include "TempDir.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/SaveWriter.h"

namespace {

zaz::GameData Progress(int money) {
  zaz::GameData data;
  data.AlreadyPlayed = true;
  data.PlayerName = "Zoé";
  data.MoneyCount = money;
  data.UnlockedSkinName = Skins(money % 7 + 1);
  data.ActualSkinName = "skin0";
  return data;
}

// A door the writer thread stops at until the test opens it.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void WaitForArrivals(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_ >= count; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

// The record in the file as a second copy of the game would read it.
std::optional<zaz::GameData> OnDisk(const std::string& path) {
  zaz::SaveFileBytes read = zaz::ReadSaveFile(path);
  if (read.status != zaz::SaveFileBytes::Status::Read) return std::nullopt;
  return zaz::DecodeGameData(read.bytes).data;
}

int TemporaryFilesBeside(const std::string& path) {
  int count = 0;
  std::string prefix = std::filesystem::path(zaz::TemporarySavePrefix(path)).filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    count += entry.path().filename().string().rfind(prefix, 0) == 0;
  return count;
}

// The real save, held up at its flush to disk: the temporary file is written,
// not yet renamed over the old one.
zaz::SaveWriter::WriteFile HeldAtFsync(Gate& gate) {
  return [&gate](const std::string& path, const zaz::GameData& data, zaz::Log& log, std::string* failure) {
    zaz::SaveFileSystem system;
    system.fsync = [&gate](int fd) {
      gate.Pass();
      return ::fsync(fd);
    };
    return zaz::SaveGameDataFile(path, data, log, system, failure);
  };
}

class BackgroundSave : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string path_ = dir_ / "filesGD";
  zaz::Log log_;
};

TEST_F(BackgroundSave, TheNewestRecordIsOnDiskAfterTheFlushAndTheOldOneUntilThen) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(1), log_));
  Gate gate;
  zaz::SaveWriter writer(HeldAtFsync(gate));
  writer.Submit(path_, Progress(2));
  gate.WaitForArrivals(1);
  // A write in progress: the old record is whole, the new one beside it.
  EXPECT_EQ(OnDisk(path_), Progress(1));
  EXPECT_EQ(TemporaryFilesBeside(path_), 1);
  EXPECT_TRUE(writer.Busy());
  // Two more while it is held: only the newest is written after it.
  writer.Submit(path_, Progress(3));
  writer.Submit(path_, Progress(4));
  gate.Open();
  writer.Flush();
  EXPECT_FALSE(writer.Busy());
  EXPECT_EQ(OnDisk(path_), Progress(4));
  EXPECT_EQ(TemporaryFilesBeside(path_), 0);
  std::vector<zaz::SaveWriter::Report> reports = writer.TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& report : reports) {
    EXPECT_TRUE(report.saved);
    EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), "on a save"), report.lines.end());
  }
  EXPECT_TRUE(writer.TakeReports().empty());
}

TEST_F(BackgroundSave, ClosingWritesTheRecordStillWaiting) {
  {
    zaz::SaveWriter writer;
    writer.Submit(path_, Progress(5));
  }
  EXPECT_EQ(OnDisk(path_), Progress(5));
}

TEST_F(BackgroundSave, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(1), log_));
  zaz::SaveWriter writer([](const std::string& path, const zaz::GameData& data, zaz::Log& log, std::string* failure) {
    zaz::SaveFileSystem system;
    system.fsync = [](int) {
      errno = EIO;
      return -1;
    };
    return zaz::SaveGameDataFile(path, data, log, system, failure);
  });
  writer.Submit(path_, Progress(2));
  writer.Flush();
  std::vector<zaz::SaveWriter::Report> reports = writer.TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].saved);
  EXPECT_NE(reports[0].failure.find("synchro"), std::string::npos) << reports[0].failure;
  EXPECT_EQ(OnDisk(path_), Progress(1));
  EXPECT_EQ(TemporaryFilesBeside(path_), 0);
}

// The process killed while its writer thread is in the middle of a write:
// the old file is whole, and the next start reads it and clears the rest.
TEST_F(BackgroundSave, AProcessKilledMidWriteLeavesTheOldFile) {
  ASSERT_TRUE(zaz::SaveGameDataFile(path_, Progress(1), log_));
  int inWrite[2];
  ASSERT_EQ(::pipe(inWrite), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(inWrite[0]);
    zaz::SaveWriter writer(
        [&](const std::string& path, const zaz::GameData& data, zaz::Log& log, std::string* failure) {
          zaz::SaveFileSystem system;
          system.fsync = [&](int) {
            char byte = 1;
            [[maybe_unused]] ssize_t told = ::write(inWrite[1], &byte, 1);
            ::pause();  // killed here
            return 0;
          };
          return zaz::SaveGameDataFile(path, data, log, system, failure);
        });
    writer.Submit(path_, Progress(2));
    writer.Flush();
    ::_exit(0);
  }
  ::close(inWrite[1]);
  char byte = 0;
  ASSERT_EQ(::read(inWrite[0], &byte, 1), 1);  // the child is inside its write
  ::close(inWrite[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(OnDisk(path_), Progress(1));
  EXPECT_EQ(TemporaryFilesBeside(path_), 1);
  EXPECT_EQ(zaz::LoadGameDataFile(path_, {}, log_), Progress(1));
  EXPECT_EQ(TemporaryFilesBeside(path_), 0);
}

}  // namespace
