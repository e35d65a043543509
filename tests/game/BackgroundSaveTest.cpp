// The window build's saves, written in the background: the app losing the
// focus puts the waiting save on disk before the next frame, and a write that
// fails on the writer thread is told to the player as a failed save is.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "GameFixture.h"
#include "game/save/GameDataCodec.h"
#include "game/save/GameDataFile.h"
#include "game/save/SaveWriter.h"

namespace zaz::testing {
namespace {

std::optional<GameData> OnDisk(const std::string& path) {
  SaveFileBytes read = ReadSaveFile(path);
  if (read.status != SaveFileBytes::Status::Read) return std::nullopt;
  return DecodeGameData(read.bytes).data;
}

class BackgroundSave : public GameFixture {
 protected:
  void SetUp() override { Build(1, dir_.path.string() + "/"); }
  void FocusLost() {
    InputEvent e;
    e.type = InputEvent::Type::FocusLost;
    scene().PushInput(e);
    Wait(1.0 / 60);
  }
  std::string SavePath() const { return SaveFilePath(dir_.path.string() + "/"); }
  TempDir dir_;
};

TEST_F(BackgroundSave, LosingTheFocusPutsTheWaitingSaveOnDisk) {
  // The write is held until the test lets it go, then takes its time.
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, released = false;
  gm().saveWriter =
      std::make_shared<SaveWriter>([&](const std::string& path, const GameData& data, Log& log, std::string* failure) {
        {
          std::unique_lock lock(mutex);
          started = true;
          changed.notify_all();
          changed.wait(lock, [&] { return released; });
        }
        return SaveGameDataFile(path, data, log, {}, failure);
      });
  gm().UpdateSavedMoney(5);
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return started; });
    released = true;
    changed.notify_all();
  }
  FocusLost();
  EXPECT_FALSE(gm().saveWriter->Busy());
  std::optional<GameData> saved = OnDisk(SavePath());
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, gm().GD);
  EXPECT_EQ(saved->MoneyCount, 5);
  EXPECT_TRUE(scene().log.Contains("on a save"));
}

TEST_F(BackgroundSave, AWriteFailingInTheBackgroundIsToldToThePlayer) {
  const std::optional<GameData> before = OnDisk(SavePath());
  gm().saveWriter =
      std::make_shared<SaveWriter>([](const std::string& path, const GameData& data, Log& log, std::string* failure) {
        SaveFileSystem system;
        system.fsync = [](int) {
          errno = EIO;
          return -1;
        };
        return SaveGameDataFile(path, data, log, system, failure);
      });
  ::testing::internal::CaptureStderr();
  gm().UpdateSavedMoney(5);
  gm().saveWriter->Flush();
  Wait(1.0 / 60);  // the next frame collects what the write said
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("La progression ne sera pas enregistrée"), std::string::npos) << said;
  EXPECT_NE(gm().saveProblem.find("la sauvegarde a échoué"), std::string::npos) << gm().saveProblem;
  EXPECT_TRUE(scene().log.Contains("échec de la sauvegarde, l'ancienne reste en place"));
  EXPECT_EQ(OnDisk(SavePath()), before);
}

}  // namespace
}  // namespace zaz::testing
