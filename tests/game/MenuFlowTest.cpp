// The menu flow: the arrival at start-up, the five states and which of them
// take a play request, the play and return animations, the panels that slide
// from the top, the screen-size rule and the first play on a device.
#include "GameFixture.h"
#include "engine/UI.h"
#include "game/save/GameDataFile.h"

namespace zaz::testing {
namespace {

class MenuFlow : public GameFixture {
 protected:
  double Now() const { return game_->elapsed(); }
  /// Seconds until the condition holds, frame by frame; -1 on time-out.
  template <class F>
  double TimeUntil(F condition, double maxSeconds) {
    const double start = Now();
    return RunUntil(condition, maxSeconds) ? Now() - start : -1;
  }
  Transform* Options() { return ui().OptionsContainer(); }
  bool MenuShown() { return ui().MainMenu->gameObject().activeInHierarchy(); }
  /// From the idle menu into a game whose board has landed.
  void PlayFromMenu() {
    ASSERT_TRUE(ui().onMenu);
    ui().OnClickPlay();
    ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying; }, 2));
    ASSERT_TRUE(RunUntil([&] { return tiles().HasBoard() && !tiles().ChangingGrid; }, 3));
  }
  void EndGame() {
    player().dead = true;
    player().DeathCause = "Laser";
    gm().GameOver(false);
    Wait(0.7);
  }
};

TEST_F(MenuFlow, AFreshDataFolderStartsOnTheMenuWhichTakesTapsOnlyOnceItHasArrived) {
  TempDir dir;
  BuildArriving(1, dir.path.string());
  EXPECT_FALSE(gm().GD.AlreadyPlayed);  // the starting record: a new player
  EXPECT_TRUE(MenuShown());
  EXPECT_FALSE(ui().onMenu);
  EXPECT_FALSE(ui().justClicked);
  EXPECT_EQ(ui().ZazMenuPos, Vector3(ui().ZazBasePos.x - 950, ui().ZazBasePos.y - 200, 0));
  // Zaz's two 0.2 s steps and the block's two 0.2 s steps: Idle at 0.4 s,
  // exactly when the block's last tween ends.
  const double idleAfter = TimeUntil([&] { return ui().onMenu; }, 2);
  EXPECT_NEAR(idleAfter, 0.4, 1.5 / 60);
  EXPECT_EQ(ui().Menu_MovingObj->anchoredPosition(), Vector2(0, -717));
  EXPECT_TRUE(ui().TapToPlaySequence.IsActive());
  Wait(0.1);
  const Vector3 zaz = ui().Menu_ZAZ->transform().localPosition;
  EXPECT_NEAR(zaz.x, ui().ZazMenuPos.x + 20, 6);  // settled (the idle shake moves it a little)
  EXPECT_NEAR(zaz.y, ui().ZazMenuPos.y + 10, 6);
}

TEST_F(MenuFlow, APlayRequestIsTakenOnlyInIdle) {
  // Arriving.
  BuildArriving(1);
  gm().GD.AlreadyPlayed = true;
  Wait(0.1);
  ui().OnClickPlay();
  EXPECT_FALSE(ui().justClicked);
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 2));

  // A panel over the menu.
  ui().ShowMenuFromTop(Options());
  EXPECT_FALSE(ui().onMenu);
  ui().OnClickPlay();
  Wait(1);
  EXPECT_FALSE(ui().justClicked);
  EXPECT_FALSE(gm().isGamePlaying);
  EXPECT_TRUE(MenuShown());
  ui().HideMenuFromTop(Options());
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 1));

  // Leaving: the second tap changes nothing, one game starts.
  ui().OnClickPlay();
  EXPECT_TRUE(ui().justClicked);
  EXPECT_FALSE(ui().onMenu);
  Wait(0.1);
  ui().OnClickPlay();
  ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying; }, 1));
  Wait(1);
  EXPECT_EQ(gm().gameCount, 1);
  EXPECT_FALSE(ui().justClicked);
  EXPECT_FALSE(ui().onMenu);
  EXPECT_FALSE(MenuShown());
}

TEST_F(MenuFlow, AReturningPlayersRequestStartsAGameWithTheScorePanelInAndTheBestSavedBefore) {
  gm().GD.BestScore = 12;
  ui().OnClickPlay();
  const double playAfter = TimeUntil([&] { return gm().isGamePlaying; }, 2);
  EXPECT_NEAR(playAfter, 0.4, 1.5 / 60);  // the dip and the leap of the block
  ASSERT_TRUE(RunUntil([&] { return tiles().HasBoard() && !tiles().ChangingGrid; }, 3));
  EXPECT_EQ(ui().scoreMenu->localPosition.y, 0);
  EXPECT_EQ(ui().arrowMenu->localPosition.y, 0);
  EXPECT_EQ(ui().BestScoreText->text, "BEST : 12");
  EXPECT_FALSE(MenuShown());
  EXPECT_FALSE(ui().TapToPlaySequence.IsActive());
  EXPECT_FALSE(ui().justClicked);
  EXPECT_FALSE(ui().RespawnAdButton->gameObject().activeSelf());  // no advertising service
  EXPECT_EQ(gm().gameCount, 1);
}

TEST_F(MenuFlow, ReturnToMenuTakesItsTimeForTheFirstHalfAndEndsIdleWithTheLoopRunning) {
  for (float time : {0.0f, 1.0f}) {
    Build(1);
    PlayFromMenu();
    EndGame();
    const int games = gm().GD.TotalGame;
    ui().ReturnToMenu(time);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(ui().Menu_ZAZ->transform().localPosition, ui().ZazBasePos);
    const double d = time + 0.2;
    // Zaz's first half ends with his tilt: at d he is at ZazMenuPos.
    Wait(d - 2.0 / 60);
    EXPECT_FALSE(ui().onMenu) << time;
    EXPECT_GT(Vector3::Distance(ui().Menu_ZAZ->transform().localPosition, ui().ZazMenuPos), 0.5f) << time;
    Wait(2.0 / 60);
    EXPECT_LT(Vector3::Distance(ui().Menu_ZAZ->transform().localPosition, ui().ZazMenuPos), 0.5f) << time;
    const double rest = TimeUntil([&] { return ui().onMenu; }, 3);
    EXPECT_NEAR(rest, 0.2, 1.5 / 60) << time;
    EXPECT_FALSE(ui().justClicked);
    EXPECT_TRUE(ui().TapToPlaySequence.IsActive());
    EXPECT_EQ(ui().Menu_MovingObj->anchoredPosition(), Vector2(0, -717)) << "the play and return moves cancel";
    EXPECT_EQ(gm().GD.TotalGame, games + 1);
    Wait(0.7);
    EXPECT_EQ(ui().GameOverTransform->localPosition.y, 1920);
  }
}

TEST_F(MenuFlow, TapsAndPressesWithinTheReturnDoNothing) {
  PlayFromMenu();
  EndGame();
  const int games = gm().GD.TotalGame;
  ui().ReturnToMenu(1);
  // The game-over panel is gone at 0.6 s, but the menu still arrives until
  // 1.4 s: neither a tap nor a second press of the panel's button counts.
  Wait(0.7);
  ui().ReturnToMenu(1);
  ui().OnClickPlay();
  EXPECT_FALSE(ui().onMenu);
  EXPECT_FALSE(ui().justClicked);
  Wait(1);
  EXPECT_TRUE(ui().onMenu);
  EXPECT_EQ(gm().GD.TotalGame, games + 1);
  EXPECT_FALSE(gm().isGamePlaying);
}

TEST_F(MenuFlow, APanelGivesTheMenuBackOnlyOnceItsSlideHasEnded) {
  ui().ShowMenuFromTop(Options());
  EXPECT_EQ(ui().MaskTransform->localScale, Vector3(1, 1, 1));
  EXPECT_FALSE(ui().onMenu);
  Wait(0.6);
  EXPECT_NEAR(Options()->localPosition.y, 0, 1e-3);
  ui().HideMenuFromTop(Options());
  EXPECT_EQ(ui().MaskTransform->localScale, Vector3(0, 0, 1));
  const double back = TimeUntil([&] { return ui().onMenu; }, 2);
  EXPECT_NEAR(back, 0.6, 1.5 / 60);
  EXPECT_EQ(Options()->localPosition.y, 1920);

  // Closed and opened again within the slide: the closing slide's end must
  // not make the menu idle under the open panel.
  ui().ShowMenuFromTop(Options());
  Wait(0.6);
  ui().HideMenuFromTop(Options());
  Wait(0.3);
  ui().ShowMenuFromTop(Options());
  Wait(1);
  EXPECT_FALSE(ui().onMenu);
  EXPECT_NEAR(Options()->localPosition.y, 0, 1e-3);
}

TEST_F(MenuFlow, SetUIParksThePanelsBySize) {
  struct Case {
    int w, h, width, height;
  } cases[] = {{720, 1280, 1150, 2000}, {1080, 1920, 1080, 1920}, {1440, 3040, 1440, 3040}};
  for (const Case& c : cases) {
    BuildArriving(1, "", c.w, c.h);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(ui().ScreenWidth, c.width) << what;
    EXPECT_EQ(ui().ScreenHeight, c.height) << what;
    const Vector3 parked(0, static_cast<float>(c.height), 0);
    EXPECT_EQ(ui().GameOverTransform->localPosition, parked) << what;
    EXPECT_EQ(gm().leaderboardMenu->localPosition, parked) << what;
    EXPECT_EQ(Options()->localPosition, parked) << what;
  }
}

TEST_F(MenuFlow, ARequestThatFindsABoardStandingLeavesTheMenuAlive) {
  gm().PlayGame();  // a game started behind the menu
  Wait(1.5);
  ui().onMenu = true;
  ui().OnClickPlay();
  EXPECT_TRUE(ui().onMenu);
  EXPECT_FALSE(ui().justClicked);
  EXPECT_TRUE(MenuShown());
  gm().GameOver(true);
  gm().ResetGame();
  Wait(1);
  ui().OnClickPlay();
  EXPECT_TRUE(ui().justClicked);
  EXPECT_TRUE(RunUntil([&] { return gm().isGamePlaying; }, 2));
}

TEST_F(MenuFlow, ANewPlayersFirstRequestRunsTheIntroNotAGame) {
  TempDir dir;
  Build(1, dir.path.string());
  ASSERT_FALSE(gm().GD.AlreadyPlayed);
  ui().OnClickPlay();
  ASSERT_TRUE(RunUntil([&] { return ui().playingTuto; }, 3));
  EXPECT_FALSE(MenuShown());
  EXPECT_FALSE(gm().isGamePlaying);
  EXPECT_FALSE(gm().GD.AlreadyPlayed) << "only the tutorial's end marks it played";
}

}  // namespace
}  // namespace zaz::testing
