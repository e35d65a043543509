// The HUD: the error message and its timing (with the loading mask), the
// shield icons' scale and tint, the score panel sliding out without touching
// the game, the menu's purse line after a second chance paid from it, and
// the simulation counter of a new game.
#include "GameFixture.h"
#include "engine/UI.h"

namespace zaz::testing {
namespace {

class Hud : public GameFixture {
 protected:
  Text& error() { return *ui().ErrorText; }
  // Reads activeInHierarchy, so the message counts as shown only while its parent frame is active
  // as well.
  bool Shown() { return error().gameObject().activeInHierarchy(); }
};

TEST_F(Hud, AnErrorMessageShowsForTwoSecondsAndAFewTenthsAndTakesTheLoadingMaskWithIt) {
  // The mask is raised by hand first, so that its going down with the message can be seen at the
  // end.
  ui().LoadingMask->gameObject().SetActive(true);
  ui().ErrorMessage("Veuillez vous connectez à internet", &error());
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(error().transform().parent()->gameObject().activeSelf());
  EXPECT_EQ(error().text, "Veuillez vous connectez à internet");
  Wait(0.25);
  EXPECT_FLOAT_EQ(error().transform().localScale.x, 1);
  Wait(2.0);  // 2.25 s: shrinking
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(ui().LoadingMask->gameObject().activeSelf());
  Wait(0.1);  // 2.35 s
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(error().transform().parent()->gameObject().activeSelf());
  EXPECT_FALSE(ui().LoadingMask->gameObject().activeSelf());
}

TEST_F(Hud, ASecondMessageGetsItsOwnFullTime) {
  ui().ErrorMessage("premier", &error());
  Wait(1.5);
  ui().ErrorMessage("second", &error());
  // 2.7 s after the first message but only 1.2 s after the second, so a timer left over from the
  // first would show here.
  Wait(1.2);  // the first one's shrink would have hidden the frame by now
  EXPECT_TRUE(Shown());
  EXPECT_EQ(error().text, "second");
  // 2.4 s after the second message, past the 2.35 s at which a message is gone.
  Wait(1.2);
  EXPECT_FALSE(Shown());
}

TEST_F(Hud, AShieldIconShrinksAndTintsTogetherAndComesBackWhite) {
  Image& icon = *ui().ShieldUIObject[1];
  ui().SetShieldUI(1, true);
  Wait(0.25);
  EXPECT_EQ(icon.transform().localScale, Vector3(1, 1, 1));
  EXPECT_EQ(icon.color, Color::white());
  ui().SetShieldUI(1, false);
  // Caught in the middle of the tween: the strict bounds below reject both a jump to the end and a
  // tween that has not begun.
  Wait(0.1);
  EXPECT_GT(icon.transform().localScale.x, 0.01f);
  EXPECT_LT(icon.transform().localScale.x, 0.99f);
  Wait(0.15);
  EXPECT_EQ(icon.transform().localScale, Vector3(0, 0, 0));
  EXPECT_EQ(icon.color, ui().NoShieldCOlor);
  ui().SetShieldUI(1, true);
  Wait(0.1);
  EXPECT_NE(icon.color, Color::white()) << "fades back from the empty tint";
  Wait(0.15);
  EXPECT_EQ(icon.color, Color::white());
}

TEST_F(Hud, HidingTheScorePanelOnlyMovesIt) {
  StartGame();
  ui().ShowScore(false);
  Wait(0.6);
  // The panel is parked 1920 up, while the running flag and the board stay as they were.
  EXPECT_EQ(ui().scoreMenu->localPosition.y, 1920);
  EXPECT_TRUE(gm().isGamePlaying);
  EXPECT_TRUE(tiles().HasBoard());
}

TEST_F(Hud, ThePurseLineBelongsToTheMenuAndShowsTheSavedPurseAfterASecondChance) {
  gm().GD.MoneyCount = 100;
  ui().OnClickPlay();
  // The running flag alone is not enough: the board must also exist and have stopped changing
  // before the game is ended by hand.
  ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying && !tiles().ChangingGrid && tiles().HasBoard(); }, 3));
  EXPECT_FALSE(gm().MainMoneyText->gameObject().activeInHierarchy()) << "not on screen during a game";
  // A single price of 10 makes the sum certain: 100 - 10 = 90.
  gm().RespawnMoneyList = {10};
  player().dead = true;
  gm().GameOver(false);
  Wait(0.7);
  gm().OnClickMoneyToRespawn();  // paid from the purse: 90 left
  EXPECT_EQ(gm().GD.MoneyCount, 90);
  Wait(1);
  player().dead = true;
  gm().GameOver(false);
  Wait(0.7);
  ui().ReturnToMenu(0);
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 2));
  EXPECT_TRUE(gm().MainMoneyText->gameObject().activeInHierarchy());
  // Compared with the purse as it stands now, not with a literal 90, so the check is that the line
  // and the record agree.
  EXPECT_EQ(gm().MainMoneyText->text, "VOUS AVEZ : " + std::to_string(gm().GD.MoneyCount));
}

TEST_F(Hud, TheScoreColumnKeepsToTheSideZazIsNotOn) {
  for (uint64_t seed : {1, 2, 3, 4}) {  // both sides come up among these
    // Each seed gets a new game, so the draws of one do not carry over into the next.
    Build(seed);
    StartGame();
    for (int entry = 0; entry < 3; ++entry) {
      zaz().EntryAnimation();
      Wait(0.9);
      const float zazX = zaz().ZazTransform->transform().localPosition.x;
      const float columnX = ui().ScoreColumn->localPosition.x;
      EXPECT_NEAR(std::abs(columnX), 200, 1e-3) << "seed " << seed;
      // The product is negative only when the two x values have opposite signs; a Zaz at exactly 0
      // would fail too.
      EXPECT_LT(zazX * columnX, 0) << "seed " << seed << ": Zaz at " << zazX << ", column at " << columnX;
    }
  }
}

// The simulation counter shows this game's count from its first frame, not
// the one the last game ended on.
TEST_F(Hud, TheSimulationCounterStartsEachGameAtZero) {
  StartQuietGame();
  Text& counter = *algo().SimulationCOuntText;
  algo().ChangeSimulation();
  algo().ChangeSimulation();
  EXPECT_EQ(counter.text, "2");
  gm().GameOver(true);
  ui().ReturnToMenu(0);
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 2));
  ui().OnClickPlay();
  ASSERT_TRUE(RunUntil([&] { return gm().isGamePlaying; }, 2));
  EXPECT_EQ(algo().simulationCount, 0);
  EXPECT_EQ(counter.text, "0") << "the new game's count, shown as its score panel slides in";
  algo().ChangeSimulation();
  EXPECT_EQ(counter.text, "1");
}

}  // namespace
}  // namespace zaz::testing
