// The desktop program keeps SDL in its window module: the real program opens
// its window and takes screenshots through it, runs headless without loading
// SDL at all, and a copy without its module still plays headless and says
// plainly why it cannot open a window.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "ProgramRun.h"
#include "XvfbSession.h"

namespace zaz::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Outcome = ProgramOutcome;

const std::filesystem::path kModule = std::filesystem::path(ZAZ_BINARY).parent_path() / "zaz-window.so";
const std::string kDemo = std::string(ZAZ_SOURCE_DIR) + "/data/scripts/demo.zaz";

class WindowModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbSession>(); }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override {
    if (!std::filesystem::exists(kModule)) GTEST_SKIP() << "this build links its window into the program";
  }
  static std::unique_ptr<XvfbSession> display_;
  TempDir dir;
};
std::unique_ptr<XvfbSession> WindowModule::display_;

TEST_F(WindowModule, TheProgramOpensItsWindowAndTakesScreenshotsThroughIt) {
  if (display_->missing()) GTEST_SKIP() << display_->reason();
  ASSERT_TRUE(display_->ready()) << display_->reason();
  const auto windowShot = dir.path / "window.png", headlessShot = dir.path / "headless.png";
  const Outcome window = RunProgram(
      ZAZ_BINARY,
      {"--frames", "3", "--window-screenshot", "0:" + windowShot.string(), "--data-dir", (dir.path / "save").string()},
      dir.path, {"ZAZ_NO_AUDIO=1"});
  EXPECT_EQ(window.exit, 0) << window.err;
  EXPECT_GT(std::filesystem::file_size(windowShot), 0u);
  const Outcome headless = RunProgram(
      ZAZ_BINARY, {"headless", "--seed", "1", "--script", kDemo, "--screenshot", "3:" + headlessShot.string()},
      dir.path);
  EXPECT_EQ(headless.exit, 0) << headless.err;
  EXPECT_GT(std::filesystem::file_size(headlessShot), 0u);
}

TEST_F(WindowModule, AHeadlessRunLoadsNoSdlLibrary) {
  // The loader lists what it maps for the program, then stops.
  const Outcome listed = RunProgram(ZAZ_BINARY, {"headless"}, dir.path, {"LD_TRACE_LOADED_OBJECTS=1"});
  EXPECT_THAT(listed.out, HasSubstr("libstdc++"));
  EXPECT_THAT(listed.out, Not(HasSubstr("libSDL2")));
}

TEST_F(WindowModule, ACopyWithoutItsModulePlaysHeadlessAndSaysWhyThereIsNoWindow) {
  const auto copy = dir.path / "zaz";
  std::error_code ec;
  std::filesystem::create_hard_link(ZAZ_BINARY, copy, ec);
  if (ec) std::filesystem::copy_file(ZAZ_BINARY, copy);
  const Outcome headless = RunProgram(copy.string(), {"headless", "--seed", "1", "--script", kDemo}, dir.path);
  EXPECT_EQ(headless.exit, 0) << headless.err;
  EXPECT_THAT(headless.out, HasSubstr("\"GameManager\""));
  const Outcome shot = RunProgram(
      copy.string(),
      {"headless", "--seed", "1", "--script", kDemo, "--screenshot", "1:" + (dir.path / "x.png").string()}, dir.path);
  EXPECT_NE(shot.exit, 0);
  EXPECT_THAT(shot.err, HasSubstr("the window module is missing"));
  const Outcome window = RunProgram(copy.string(), {"--frames", "1"}, dir.path);
  EXPECT_EQ(window.exit, 1);
  EXPECT_THAT(window.err, HasSubstr("the window module is missing"));
}

}  // namespace
}  // namespace zaz::testing
