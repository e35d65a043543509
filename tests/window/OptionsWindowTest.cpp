// The options panel in a real window on a virtual display: opened from the
// menu, each switch clicked, the credits page, the pause page from the HUD,
// a focus loss (another window taking the focus) pausing the game, continue,
// and quit back to the menu; closing the window mid-game saves the game; and
// the credits link handed to the desktop's opener as one argument.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GameWindowFixture.h"
#include "XTools.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "engine/Log.h"
#include "game/GameManager.h"
#include "game/save/GameDataFile.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/Readback.h"
#include "platform/sdl/UrlOpener.h"
#include "platform/sdl/WindowApp.h"
#include "scene/MainScene.h"
#include "ui/UIManager.h"

using namespace zaz;

namespace {

class OptionsWindow : public GameWindowTest {
 protected:
  void Configure(sdl::WindowOptions& wo) override {
    wo.onQuit = [this] { refs_.ui->EndGameForExit(); };
  }
  float Container() { return ui().OptionsContainer()->localPosition.y; }
  void PlayFromTheMenu() {
    gm().GD.AlreadyPlayed = true;
    ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));
    ui().OnClickPlay();
    ASSERT_TRUE(FramesUntil([&] { return Playing() && ui().scoreMenu->localPosition.y == 0; }));
  }
};

TEST_F(OptionsWindow, SwitchesCreditsPauseFromTheHudFocusLossContinueAndQuit) {
  ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));
  Click("OptionsButton");
  ASSERT_TRUE(FramesUntil([&] { return Container() == 0; }));
  EXPECT_EQ(ui().ZazMenuTitle->text, "OPTIONS");
  Click("SoundButton");
  EXPECT_FALSE(gm().GD.soundOn);
  Click("MusicButton");
  EXPECT_FALSE(gm().GD.musicOn);
  Click("ZazOffButton");
  EXPECT_FALSE(gm().GD.ZazOn);
  ASSERT_TRUE(FramesUntil([&] { return ui().ZazOffButton->transform().localScale.x == 1; }));
  Click("ZazOnButton");
  EXPECT_TRUE(gm().GD.ZazOn);
  Click("SoundButton");
  Click("MusicButton");
  EXPECT_TRUE(gm().GD.soundOn && gm().GD.musicOn);
  Click("CreditsButton");
  EXPECT_EQ(ui().ZazMenuTitle->text, "CRÉDITS");
  Click("CreditsBack");
  EXPECT_EQ(ui().ZazMenuTitle->text, "OPTIONS");
  Click("OptionsClose");
  ASSERT_TRUE(FramesUntil([&] { return ui().onMenu && Container() == ui().ScreenHeight; }));

  PlayFromTheMenu();
  Click("PauseButton");
  ASSERT_TRUE(ui().gamePaused());
  EXPECT_EQ(scene_->time.timeScale, 0);
  Click("ContinueButton");
  EXPECT_FALSE(ui().gamePaused());
  EXPECT_EQ(scene_->time.timeScale, 1);

  // Another window takes the focus, as another application would.
  const std::string ours = XWindowId(app_->window());
  ASSERT_FALSE(ours.empty());
  ASSERT_EQ(Spawn({"xdotool", "windowfocus", "--sync", ours}), 0);
  ASSERT_TRUE(FramesUntil([&] { return SDL_GetKeyboardFocus() == app_->window(); }, 600));
  EXPECT_FALSE(ui().gamePaused()) << "gaining the focus pauses nothing";
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr);
  app_->RunFrame();
  ASSERT_EQ(Spawn({"xdotool", "windowfocus", "--sync", XWindowId(other)}), 0);
  EXPECT_TRUE(FramesUntil([&] { return ui().gamePaused(); }, 600)) << "the focus loss pauses the game";
  SDL_DestroyWindow(other);
  EXPECT_EQ(ui().ZazMenuTitle->text, "PAUSE");
  Click("ContinueButton");
  EXPECT_FALSE(ui().gamePaused());

  Click("PauseButton");
  Click("QuitButton");
  EXPECT_EQ(scene_->time.timeScale, 1);
  ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));
  EXPECT_EQ(Container(), ui().ScreenHeight) << "the pause page left with the game";
  EXPECT_FALSE(refs_.tileManager->HasBoard());
  EXPECT_EQ(gm().GD.TotalGame, 1);
}

TEST_F(OptionsWindow, ClosingTheWindowMidGameSavesTheGame) {
  PlayFromTheMenu();
  gm().gameMoney = 4;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(app_->RunFrame()) << "the window closes";
  Log log;
  const GameData saved = LoadGameDataFile(SaveFilePath(folder_.string() + "/"), GameData{}, log);
  EXPECT_EQ(saved.MoneyCount, 4);
  EXPECT_EQ(saved.TotalGame, 1);
}

// SDL hands the link to xdg-open as one argument: a stand-in on PATH writes
// down what it was given, and nothing of the link runs as a command.
TEST(UrlOpener, TheLinkReachesTheDesktopsOpenerAsOneArgument) {
  const std::filesystem::path bin =
      std::filesystem::temp_directory_path() / ("zaz-opener-" + std::to_string(::getpid()));
  std::filesystem::create_directories(bin);
  const std::filesystem::path got = bin / "got", ran = bin / "ran";
  {
    std::ofstream opener(bin / "xdg-open");
    opener << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << got.string() << ".part' && mv '" << got.string()
           << ".part' '" << got.string() << "'\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  const std::string link = "https://zaz.invalid/a?b=1;touch " + ran.string() + "&c=$(id)";
  Log log;
  EXPECT_TRUE(sdl::OpenUrl(link, log));
  setenv("PATH", path.c_str(), 1);
  std::string seen;
  for (int i = 0; i < 2000 && seen.empty(); ++i) {  // the opener runs in a process of its own
    if (std::filesystem::exists(got)) {
      std::ifstream in(got);
      std::getline(in, seen);
    }
    if (seen.empty()) SDL_Delay(5);
  }
  EXPECT_EQ(seen, "1|" + link);
  EXPECT_FALSE(std::filesystem::exists(ran)) << "no shell read the link";
  std::error_code ec;
  std::filesystem::remove_all(bin, ec);
}

}  // namespace

namespace {

// A gamepad's Start is the pause key, its B the back key.
TEST(GamepadKeys, StartPausesAndBGoesBack) {
  sdl::InputMapper mapper;
  struct Row {
    Uint8 button;
    Key key;
  };
  for (const Row& row : {Row{SDL_CONTROLLER_BUTTON_START, Key::Pause}, Row{SDL_CONTROLLER_BUTTON_B, Key::Escape}}) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = row.button;
    const std::optional<InputEvent> out = mapper.Translate(e);
    ASSERT_TRUE(out.has_value()) << int(row.button);
    EXPECT_EQ(out->type, InputEvent::Type::Key);
    EXPECT_EQ(out->key, row.key);
  }
  SDL_Event up{};
  up.type = SDL_CONTROLLERBUTTONUP;
  up.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  EXPECT_FALSE(mapper.Translate(up).has_value()) << "a release is no second press";
}

}  // namespace
