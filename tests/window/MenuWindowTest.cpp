// The whole game in a real window on a virtual display: it opens on the main
// menu, a click starts a game, the game-over panel's menu button brings the
// menu back, and a second game can be played from it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "GameWindowFixture.h"
#include "board/TileManager.h"
#include "game/GameManager.h"
#include "platform/sdl/Readback.h"
#include "platform/sdl/WindowApp.h"
#include "player/Player.h"
#include "scene/MainScene.h"
#include "ui/UIManager.h"

using namespace zaz;

namespace {

class MenuWindow : public GameWindowTest {
 protected:
  void Configure(sdl::WindowOptions& wo) override {
    wo.afterDraw = [this](SDL_Renderer* renderer) { lastFrame_ = sdl::ReadPixels(renderer); };
  }
  bool MenuShown() { return ui().MainMenu->gameObject().activeInHierarchy(); }
  /// Walks off the left edge of the board and waits for the game-over panel.
  void FallOff() {
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    Player& p = *refs_.player;
    ASSERT_TRUE(FramesUntil([&] { return Vector3::Distance(p.transform().position(), p.wantedPos) < 0.01f; }));
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    ASSERT_TRUE(FramesUntil([&] { return gm().gameOverShown && ui().GameOverTransform->localPosition.y == 0; }));
  }

  sdl::Pixels lastFrame_;
};

}  // namespace

TEST_F(MenuWindow, OpensOnTheMenuAClickPlaysAndTheGameOverMenuButtonComesBackForASecondGame) {
  ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; }));
  EXPECT_TRUE(MenuShown());
  EXPECT_FALSE(gm().isGamePlaying);
  // The title is drawn in the neon cyan across the top of the window.
  const SDL_Rect a = app_->letterbox().area;
  const Vector2 title = CentreOf("Title");
  int cyan = 0;
  for (int x = a.x; x < a.x + a.w; ++x) {
    const uint32_t px = lastFrame_.At(x, a.y + a.h - static_cast<int>(title.y));
    if ((px & 0xFF) > 0xC0 && ((px >> 8) & 0xFF) > 0xC0 && ((px >> 16) & 0xFF) < 0xA0) ++cyan;
  }
  EXPECT_GT(cyan, a.w / 10);

  gm().GD.AlreadyPlayed = true;  // a returning player: a click plays at once (the tutorial has its own tests)
  for (int game = 1; game <= 2; ++game) {
    ClickAt({static_cast<float>(a.w) / 2, static_cast<float>(a.h) / 2});  // on the menu, off its buttons
    ASSERT_TRUE(FramesUntil([&] { return Playing(); })) << "game " << game;
    EXPECT_FALSE(MenuShown());
    FallOff();
    ClickAt(CentreOf("MenuButton"));
    ASSERT_TRUE(FramesUntil([&] { return ui().onMenu; })) << "game " << game;
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(refs_.tileManager->HasBoard());
    EXPECT_EQ(gm().GD.TotalGame, game);
  }
}
