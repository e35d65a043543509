// The end of a game: the game-over panel and its price, the second chance,
// the reset with its statistics, the interstitial, and the saved record.
#include <cmath>
#include <fstream>

#include "GameFixture.h"
#include "ads/AdsManager.h"
#include "engine/UI.h"
#include "game/save/GameDataFile.h"
#include "hazards/Laser.h"

namespace zaz::testing {
namespace {

class GameOverFlow : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartQuietGame();
  }
  bool RetryInteractable() {
    auto* b = gm().RespawnMoneyText->gameObject().GetComponentInParent<Button>();
    return b && b->interactable;
  }
  void Die(const char* cause) {
    player().dead = true;
    player().DeathCause = cause;
    gm().GameOver(false);
    Wait(0.1);
  }
};

TEST_F(GameOverFlow, ATileCaughtMidFlipByTheGameOverStillLandsFaceUp) {
  SceneObject& tile = Tile(2, 2);
  algo().CreateBlockedTile(tile, false);
  Wait(0.05);
  ASSERT_GT(tile.transform().localEulerAngles.x, 1.0f);
  Die("Laser");  // stops the director's routines; the flip is the board's
  Wait(0.3);
  EXPECT_EQ(tile.transform().localEulerAngles, Vector3(0, 0, 0));
  EXPECT_EQ(tile.GetComponent<SpriteRenderer>()->sprite, algo().WallTileSprite);
}

TEST_F(GameOverFlow, ThePanelOffersTheSecondChanceExactlyWhenCoinsAndPurseReachThePrice) {
  struct Case {
    int game, purse;
    bool affordable;
  } cases[] = {{10, 0, true}, {0, 10, true}, {4, 6, true}, {9, 0, false}, {3, 6, false}, {0, 0, false}};
  for (const Case& c : cases) {
    Build(1);
    StartQuietGame();
    gm().RespawnMoneyList = {10, 20};
    gm().gameMoney = c.game;
    gm().GD.MoneyCount = c.purse;
    gm().Score = 7;
    Die("Laser");
    const std::string what = std::to_string(c.game) + "+" + std::to_string(c.purse);
    EXPECT_EQ(gm().RespawnMoneyText->text, "Acheter : 10") << what;
    EXPECT_EQ(ui().GamerOverTitle->text, c.affordable ? "Continuer ?" : "Perdu !") << what;
    EXPECT_EQ(RetryInteractable(), c.affordable) << what;
    EXPECT_EQ(gm().retryButton->activeSelf(), c.affordable) << what;
    EXPECT_EQ(gm().statInfo->activeSelf(), !c.affordable) << what;
    if (!c.affordable) {
      EXPECT_EQ(gm().FinalScoreText->text, "7");
      EXPECT_EQ(gm().FinalMoneyText->text, std::to_string(c.game));
      EXPECT_EQ(gm().TotalGOMoney->text, std::to_string(c.game + c.purse));
    }
    EXPECT_TRUE(gm().gameOverShown);
  }
}

TEST_F(GameOverFlow, TheSecondChanceIsPaidFromTheGameFirstThenThePurseAndTheLastPriceRepeats) {
  gm().RespawnMoneyList = {50, 80};
  gm().gameMoney = 20;
  gm().GD.MoneyCount = 100;
  Die("Laser");
  gm().OnClickMoneyToRespawn();
  EXPECT_EQ(gm().gameMoney, 0);
  EXPECT_EQ(gm().GD.MoneyCount, 70);
  EXPECT_FALSE(gm().isGamePlaying) << "play resumes when the respawn ends";
  Wait(0.5);
  EXPECT_TRUE(gm().isGamePlaying);

  // 0 coins in the game: the purse pays it all; then the price stays at 80.
  gm().GD.MoneyCount = 1000;
  for (int round = 0; round < 3; ++round) {
    Die("Laser");
    EXPECT_EQ(gm().RespawnMoneyText->text, "Acheter : 80");
    gm().OnClickMoneyToRespawn();
    EXPECT_EQ(gm().GD.MoneyCount, 1000 - 80 * (round + 1));
  }
  EXPECT_EQ(gm().actualRespawnMoenyIndex, 1);

  // Out of reach: the click changes nothing.
  gm().GD.MoneyCount = 79;
  Die("Laser");
  gm().OnClickMoneyToRespawn();
  EXPECT_EQ(gm().GD.MoneyCount, 79);
  EXPECT_FALSE(gm().isGamePlaying);
}

TEST_F(GameOverFlow, ASecondChanceKeepsShieldsBoardAndCoinsButNotLasers) {
  PlaceAvatar(0, 0);
  player().shieldCount = 2;
  algo().CreateBlockedTile(Tile(2, 2), false);
  algo().SpawnMoney(algo().CellToWorld({2, 0}));
  Fire(8);
  Wait(0.5);
  gm().gameMoney = 100;
  Die("Laser");
  EXPECT_EQ(LiveLasers(), 0);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(Cell(x, y), x == 2 && y == 2 ? 1 : 0) << x << "," << y;  // the wall still counts
  gm().OnClickMoneyToRespawn();
  Wait(0.5);
  EXPECT_FALSE(player().dead);
  EXPECT_EQ(player().shieldCount, 2);
  EXPECT_EQ(tiles().actualLevelSize, 3);
  EXPECT_NE(Tile(2, 2).GetComponent<Collider2D>(), nullptr);
  EXPECT_EQ(algo().BonusPos.size(), 1u);
  EXPECT_EQ(Cell(2, 2), 1);
  ASSERT_TRUE(RunUntil([&] { return LiveLasers() > 0; }, 3)) << "the waves start again";
}

// A move pressed while the second chance brings the avatar back (its 0.4 s
// scale-up) must not start from where it died: from the fall's cell it would
// fall again and the coins just paid would be lost.
TEST_F(GameOverFlow, AMoveDuringTheRespawnNeverStartsFromWhereTheAvatarDied) {
  struct Case {
    const char* death;
    const char* lastMove;  // from (1, 0); the laser case first steps up to (1, 1)
  } cases[] = {{"a fall off the bottom edge", "Bottom"}, {"a laser", "Up"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.death);
    Build(1);
    StartQuietGame();
    gm().RespawnMoneyList = {10, 20};
    gm().GD.MoneyCount = 50;
    PlaceAvatar(1, 0);
    gm().MoveCharacter(c.lastMove);
    Wait(0.3);
    if (std::string(c.lastMove) == "Up") {
      player().shieldCount = 0;
      Fire(9);  // row 1, from the right
    }
    ASSERT_TRUE(RunUntil([&] { return gm().gameOverShown; }, 5)) << "the death line shows the panel";
    const Vector3 respawnCell = player().lastPos;
    gm().OnClickMoneyToRespawn();
    EXPECT_EQ(gm().GD.MoneyCount, 40);
    player().shieldCount = 3;  // the waves come back a second later
    Wait(0.1);
    gm().MoveCharacter("Left");
    Wait(0.5);
    EXPECT_FALSE(player().dead);
    EXPECT_EQ(player().transform().position(), player().wantedPos) << "the avatar stands where it is meant to";
    const Vector3 left = respawnCell + Vector3{-tiles().tileSize, 0, 0};
    EXPECT_TRUE(player().wantedPos == respawnCell || player().wantedPos == left)
        << "the move started from the respawn cell, or waited for the respawn";
    Wait(2.0);
    EXPECT_FALSE(player().dead);
    EXPECT_FALSE(gm().gameOverShown) << "no second game over";
    EXPECT_EQ(gm().GD.MoneyCount, 40);
    const Vector3 before = player().wantedPos;
    gm().MoveCharacter("Right");  // once the respawn is over, moves go as ever
    Wait(0.3);
    EXPECT_EQ(player().wantedPos, (before + Vector3{tiles().tileSize, 0, 0}));
    EXPECT_EQ(player().transform().position(), player().wantedPos);
  }
}

// The panel's buttons act once per opening and never while it slides away:
// a double tap on "Acheter" pays once, and "Acheter" and MENU close together
// give the second chance or the menu, never a mix of the two. A return to
// the menu that comes another way during a second chance ends all of it.
TEST_F(GameOverFlow, ThePanelTakesOnePressPerOpeningAndAResetEndsASecondChanceUnderWay) {
  struct Case {
    const char* what;
    const char* first;   // the button pressed first
    double gap;          // seconds to the second press
    const char* second;  // a button, or "ReturnToMenu": the return called directly
    bool goesOn;         // the game goes on (else: back on the menu)
    int purse, index;    // the purse and the price index it ends with
  } cases[] = {
      {"Acheter twice", "retryButton", 0.05, "retryButton", true, 90, 1},
      {"Acheter then MENU", "retryButton", 0.1, "MenuButton", true, 90, 1},
      {"MENU then Acheter", "MenuButton", 0.1, "retryButton", false, 100, 0},
      {"Acheter then a return to the menu", "retryButton", 0.1, "ReturnToMenu", false, 90, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(1);
    ui().OnClickPlay();  // from the menu, which the play step hides
    ASSERT_TRUE(RunUntil([&] { return !tiles().ChangingGrid && algo().waveRoutineRunning; }, 3));
    algo().StopWaveRoutine();
    gm().RespawnMoneyList = {10, 25, 50};
    gm().actualRespawnMoenyIndex = 0;
    gm().GD.MoneyCount = 100;
    Die("Laser");
    Wait(0.6);  // the panel has come down
    Run(std::string("press ") + c.first);
    Wait(c.gap);
    if (std::string(c.second) == "ReturnToMenu")
      ui().ReturnToMenu(0);
    else
      Run(std::string("press ") + c.second);
    Wait(3);  // the respawn, the waves' first wait and a shot or two would all be over
    EXPECT_EQ(gm().GD.MoneyCount, c.purse);
    EXPECT_EQ(gm().actualRespawnMoenyIndex, c.index);
    EXPECT_NEAR(ui().GameOverTransform->localPosition.y, static_cast<float>(ui().ScreenHeight), 1e-3)
        << "the panel is away";
    EXPECT_EQ(ui().MainMenu->gameObject().activeSelf(), !c.goesOn);
    EXPECT_EQ(tiles().HasBoard(), c.goesOn);
    EXPECT_EQ(gm().isGamePlaying, c.goesOn);
    EXPECT_EQ(algo().waveRoutineRunning, c.goesOn);
    const float arrowsAway = -static_cast<float>(ui().ScreenHeight);
    EXPECT_EQ(ui().arrowMenu->localPosition.y, c.goesOn ? 0.0f : arrowsAway) << "the arrows";
    if (c.goesOn) continue;
    EXPECT_FALSE(gm().isLaserPlaying);
    EXPECT_EQ(algo().LaserParent->childCount(), 0) << "nothing of the game under LaserParent";
    EXPECT_GT(std::abs(zaz().ZazTransform->transform().localPosition.x), 1000) << "Zaz has left the screen";
    ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 2));
    ui().OnClickPlay();  // the next game starts clean
    ASSERT_TRUE(RunUntil([&] { return algo().waveRoutineRunning; }, 4));
    EXPECT_EQ(LiveLasers(), 0) << "no laser of the old game";
    EXPECT_EQ(gm().Score, 0);
  }
}

TEST_F(GameOverFlow, QuittingCountsTheGameButNoDeathAndOnlyTheLastDeathCounts) {
  gm().Score = 12;
  gm().gameMoney = 5;
  gm().GD.MoneyCount = 40;
  gm().CurrentGameMoveCount = 9;
  gm().GameOver(true);
  EXPECT_FALSE(gm().gameOverShown);
  gm().ResetGame();
  EXPECT_EQ(gm().GD.TotalGame, 1);
  EXPECT_EQ(gm().GD.TotalScore, 12);
  EXPECT_EQ(gm().GD.TotalMoney, 5);
  EXPECT_EQ(gm().GD.TraveledDistance, 9);
  EXPECT_EQ(gm().GD.MoneyCount, 45);
  EXPECT_EQ(gm().GD.LaserDeath + gm().GD.VoidDeath, 0);
  EXPECT_EQ(gm().Score, 0);
  EXPECT_EQ(gm().gameMoney, 0);

  // A laser death bought back, then a fall: only the fall is counted.
  Wait(1.0);
  StartQuietGame();
  gm().GD.MoneyCount = 1000;
  Die("Laser");
  gm().OnClickMoneyToRespawn();
  Wait(0.5);
  Die("Void");
  gm().ResetGame();
  EXPECT_EQ(gm().GD.LaserDeath, 0);
  EXPECT_EQ(gm().GD.VoidDeath, 1);
  EXPECT_EQ(gm().GD.TotalGame, 2);
}

// An interstitial a service would have loaded, always ready.
struct ReadyInterstitial : InterstitialAd {
  bool CanShowAd() const override { return true; }
  void Show() override { ++shown; }
  int shown = 0;
};

TEST_F(GameOverFlow, TheInterstitialIsAskedAfterEverySecondGameOnly) {
  AdsManager* ads = AdsManager::instance;
  ASSERT_NE(ads, nullptr);
  auto interstitial = std::make_shared<ReadyInterstitial>();
  ads->_interstitialAd = interstitial;
  std::vector<int> after;
  for (int game = 1; game <= 5; ++game) {
    if (game > 1) StartQuietGame();  // the first game was started by the fixture
    gm().GameOver(true);
    gm().ResetGame();
    after.push_back(interstitial->shown);
    Wait(1.0);
  }
  EXPECT_EQ(after, (std::vector<int>{0, 1, 1, 2, 2}));
}

// The record through the game controller: the path is the files folder with
// "GD" appended, a new best score is saved with the statistics, and a fresh
// start reads it all back.
TEST_F(GameOverFlow, ABestScoreAndTheStatisticsAreSavedAndReadBackAtTheNextStart) {
  TempDir dir;
  Build(1, dir.path.string());
  StartQuietGame();
  gm().Score = 31;
  gm().gameMoney = 6;
  Die("Void");
  const int checks = gm().leaderboardChecks;
  gm().ResetGame();
  EXPECT_EQ(gm().leaderboardChecks, checks + 1);
  const std::string file = (dir.path / "GD").string();
  ASSERT_TRUE(std::filesystem::exists(file));

  Build(2, dir.path.string());
  EXPECT_EQ(gm().GD.BestScore, 31);
  EXPECT_EQ(gm().GD.MoneyCount, 6);
  EXPECT_EQ(gm().GD.VoidDeath, 1);
  EXPECT_EQ(gm().GD.TotalGame, 1);
  ui().ShowScore(true);  // the score panel shows the saved best as it slides in
  EXPECT_EQ(ui().BestScoreText->text, "BEST : 31");
}

TEST_F(GameOverFlow, ACorruptSaveIsSetAsideAndTheGameStartsFromTheDefaults) {
  TempDir dir;
  {
    std::ofstream junk(dir.path / "GD", std::ios::binary);
    junk << "not a record at all";
  }
  Build(1, dir.path.string());
  EXPECT_EQ(gm().GD.BestScore, 0);
  EXPECT_EQ(gm().GD.MoneyCount, 0);
  int asides = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    if (e.path().filename().string().rfind("GD.corrupt-", 0) == 0) ++asides;
  EXPECT_EQ(asides, 1);
  StartQuietGame();
  gm().Score = 3;
  gm().GameOver(true);
  gm().ResetGame();
  Build(2, dir.path.string());
  EXPECT_EQ(gm().GD.BestScore, 3);  // the next save is a good file again
}

}  // namespace
}  // namespace zaz::testing
