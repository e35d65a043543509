// The desktop program keeps SDL in its window module: the real program opens
// its window and takes screenshots through it, runs headless without loading
// SDL at all, and a copy without its module still plays headless and says
// plainly why it cannot open a window.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "XvfbSession.h"

extern char** environ;

namespace zaz::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
  int exit = -1;
  std::string out, err;
};

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Outcome RunProgram(const std::string& binary, std::vector<std::string> args, const TempDir& dir,
                   const std::vector<std::string>& extraEnv = {}) {
  const auto outPath = dir.path / "out", errPath = dir.path / "err";
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&io, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, binary.c_str(), &io, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&io);
  o.out = Slurp(outPath);
  o.err = Slurp(errPath);
  return o;
}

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
      dir, {"ZAZ_NO_AUDIO=1"});
  EXPECT_EQ(window.exit, 0) << window.err;
  EXPECT_GT(std::filesystem::file_size(windowShot), 0u);
  const Outcome headless = RunProgram(
      ZAZ_BINARY, {"headless", "--seed", "1", "--script", kDemo, "--screenshot", "3:" + headlessShot.string()}, dir);
  EXPECT_EQ(headless.exit, 0) << headless.err;
  EXPECT_GT(std::filesystem::file_size(headlessShot), 0u);
}

TEST_F(WindowModule, AHeadlessRunLoadsNoSdlLibrary) {
  // The loader lists what it maps for the program, then stops.
  const Outcome listed = RunProgram(ZAZ_BINARY, {"headless"}, dir, {"LD_TRACE_LOADED_OBJECTS=1"});
  EXPECT_THAT(listed.out, HasSubstr("libstdc++"));
  EXPECT_THAT(listed.out, Not(HasSubstr("libSDL2")));
}

TEST_F(WindowModule, ACopyWithoutItsModulePlaysHeadlessAndSaysWhyThereIsNoWindow) {
  const auto copy = dir.path / "zaz";
  std::error_code ec;
  std::filesystem::create_hard_link(ZAZ_BINARY, copy, ec);
  if (ec) std::filesystem::copy_file(ZAZ_BINARY, copy);
  const Outcome headless = RunProgram(copy.string(), {"headless", "--seed", "1", "--script", kDemo}, dir);
  EXPECT_EQ(headless.exit, 0) << headless.err;
  EXPECT_THAT(headless.out, HasSubstr("\"GameManager\""));
  const Outcome shot = RunProgram(
      copy.string(),
      {"headless", "--seed", "1", "--script", kDemo, "--screenshot", "1:" + (dir.path / "x.png").string()}, dir);
  EXPECT_NE(shot.exit, 0);
  EXPECT_THAT(shot.err, HasSubstr("the window module is missing"));
  const Outcome window = RunProgram(copy.string(), {"--frames", "1"}, dir);
  EXPECT_EQ(window.exit, 1);
  EXPECT_THAT(window.err, HasSubstr("the window module is missing"));
}

}  // namespace
}  // namespace zaz::testing
