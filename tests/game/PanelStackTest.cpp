// The panel stack: the back key on every panel over the menu or the game
// brings back the one beneath (or the bare menu, which only then is idle),
// and a panel's buttons act only while it is on top and settled.
#include "GameFixture.h"
#include "engine/UI.h"
#include "skins/SKinManager.h"

namespace zaz::testing {
namespace {

class PanelStackTest : public GameFixture {
 protected:
  void Back() {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = Key::Escape;
    scene().PushInput(e);
    Wait(1.0 / 60);
  }
  const Transform* Top() { return ui().panels.Top(); }
  Transform* Options() { return ui().OptionsContainer(); }
  Transform* Shop() { return &SKinManager::instance->skinMenu->transform(); }
  void Settle() { Wait(0.8); }
  /// Back on the top panel; the bare menu becomes idle again.
  void BackToIdleMenu() {
    Back();
    EXPECT_EQ(Top(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return ui().onMenu; }, 2)) << "the menu is idle again";
  }
};

TEST_F(PanelStackTest, TheBackKeyOnEveryPanelBringsBackTheOneBeneath) {
  Build(1);
  ASSERT_EQ(Top(), nullptr);

  // Options over the menu: credits, back to settings, back to the menu.
  ui().OpenOptionsFromMenu();
  EXPECT_FALSE(ui().onMenu);
  Settle();
  EXPECT_EQ(Top(), Options());
  ui().OpenCredits();
  Back();
  EXPECT_EQ(ui().ZazMenuTitle->text, "OPTIONS");
  EXPECT_EQ(Top(), Options());
  BackToIdleMenu();

  // The shop.
  SKinManager::instance->ShowSKinMenu(true);
  EXPECT_FALSE(ui().onMenu);
  Settle();
  EXPECT_EQ(Top(), Shop());
  BackToIdleMenu();

  // The loading panel, given up.
  gm().ShowLoadingPanel("LeaderBoard");
  EXPECT_EQ(Top(), ui().LoadingMask);
  EXPECT_FALSE(ui().onMenu);
  BackToIdleMenu();
  EXPECT_FALSE(ui().LoadingMask->gameObject().activeSelf());

  // The leaderboard once its list came.
  gm().OpenLeaderBoard();
  ASSERT_TRUE(RunUntil([&] { return Top() == gm().leaderboardMenu; }, 5));
  Settle();
  BackToIdleMenu();

  // In a game: the pause page, its settings page, back to it, back to the game.
  gm().GD.AlreadyPlayed = true;
  ui().OnClickPlay();
  ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying && tiles().HasBoard() && !tiles().ChangingGrid; }, 5));
  Back();
  EXPECT_TRUE(ui().gamePaused());
  EXPECT_EQ(Top(), Options());
  ui().OpenSettingsMenu();
  Back();
  EXPECT_EQ(ui().ZazMenuTitle->text, "PAUSE");
  EXPECT_EQ(Top(), Options());
  Back();
  EXPECT_FALSE(ui().gamePaused());
  EXPECT_EQ(Top(), nullptr);

  // The game over, with the loading panel of a second chance above it.
  player().dead = true;
  player().DeathCause = "Laser";
  gm().GameOver(false);
  Settle();
  EXPECT_EQ(Top(), ui().GameOverTransform);
  gm().ShowLoadingPanel("Respawn");
  EXPECT_EQ(Top(), ui().LoadingMask);
  Back();
  EXPECT_EQ(Top(), ui().GameOverTransform) << "the game over beneath";
  BackToIdleMenu();
}

TEST_F(PanelStackTest, APanelsButtonsActOnlyWhileItIsOnTopAndSettled) {
  Build(1);
  Button* shopBack = nullptr;
  for (SceneObject* o : scene().Objects()) {
    Button* b = o->GetComponent<Button>();
    for (Transform* t = b ? &o->transform() : nullptr; t && !shopBack; t = t->parent())
      if (t == Shop()) shopBack = b;
  }
  ASSERT_NE(shopBack, nullptr) << "the shop has a button";
  SKinManager::instance->ShowSKinMenu(true);
  EXPECT_FALSE(ui().panels.TakesPresses(Shop())) << "still sliding in";
  Settle();
  EXPECT_TRUE(ui().panels.TakesPresses(Shop()));
  // A panel opened over it takes the presses from it.
  ui().ShowMenuFromTop(Options());
  Settle();
  EXPECT_FALSE(ui().panels.TakesPresses(Shop()));
  EXPECT_TRUE(ui().panels.TakesPresses(Options()));
  ASSERT_TRUE(shopBack->acceptsPress) << "its buttons ask the stack";
  EXPECT_FALSE(shopBack->acceptsPress());
  Back();
  EXPECT_EQ(Top(), Shop());
  EXPECT_TRUE(ui().panels.TakesPresses(Shop()));
}

}  // namespace
}  // namespace zaz::testing
