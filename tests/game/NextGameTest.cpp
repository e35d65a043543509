// A new game started while the last one's delayed steps are still waiting:
// within 1.5 s of a death (the death line's game over, the death's camera
// and avatar effects), of a second chance (the respawn and its waves), and of
// a return to the menu (the reset's music and camera). Nothing of the old
// game may reach into the new one.
#include <cmath>
#include <sstream>

#include "GameFixture.h"

namespace zaz::testing {
namespace {

enum class Before { LaserDeath, Fall, MutedLaserDeath, SecondChance, ReturnToMenu };

const char* Name(Before b) {
  switch (b) {
    case Before::LaserDeath:
      return "a laser death";
    case Before::Fall:
      return "a fall";
    case Before::MutedLaserDeath:
      return "a laser death with Zaz silenced";
    case Before::SecondChance:
      return "a second chance";
    case Before::ReturnToMenu:
      return "a return to the menu";
  }
  return "?";
}

class NextGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    gm().GD.AlreadyPlayed = true;  // every game opens with Zaz's start line and its "Play"
    gm().GD.musicOn = true;
    gm().GD.ZazOn = true;
    gm().GD.MoneyCount = 1000;
    StartQuietGame();
  }

  /// Kills the avatar the way the game does, standing on the bottom row
  /// after a step, with the camera and Zaz busy with the death.
  void Die(Before how) {
    PlaceAvatar(1, 1);
    player().shieldCount = 0;
    if (how == Before::Fall) {
      PlaceAvatar(1, 0);
      gm().MoveCharacter("Bottom");
      return;
    }
    gm().MoveCharacter("Left");  // (0, 1): a laser death away from the centre turns the camera
    Wait(0.3);
    Fire(9);  // row 1 from the right
    ASSERT_TRUE(RunUntil([&] { return player().dead; }, 3));
  }

  /// The player leaves for the menu (the pause page's quit, or R in the
  /// window), then the menu's play button starts the next game.
  void Quit() {
    gm().GameOver(true);
    ui().ReturnToMenu(0);
  }
  void PlayFromTheMenu() {
    ui().ShowArrow(true);
    ui().ShowScore(true);
  }

  /// Plays on for longer than every delay of the old game (the death's
  /// shake lasts 5 s) and checks, frame by frame, what the new game owns.
  void ExpectTheNewGameUntouched(const std::string& what) {
    SCOPED_TRACE(what);
    const std::string startLine = zaz().spokenLines.empty() ? "" : zaz().spokenLines.back();
    bool landed = false;
    int strayFrames = 0, panelFrames = 0, loopsAtOnce = 0;
    for (double t = 0; t < 6; t += 1.0 / 60) {
      player().shieldCount = 3;  // the new game's own lasers must not end it meanwhile
      Wait(1.0 / 60);
      loopsAtOnce = std::max(loopsAtOnce, algo().waveRoutinesAlive);
      if (gm().gameOverShown) ++panelFrames;
      landed = landed || !tiles().ChangingGrid;
      if (!landed) continue;
      const Vector3 p = player().transform().position();
      if (player().dead || !gm().isGamePlaying || std::fabs(p.x) > 1e-3f || std::fabs(p.y) > 1e-3f ||
          player().wantedPos != Vector3{})
        ++strayFrames;
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(panelFrames, 0) << "the game-over panel came over the new game";
    EXPECT_FLOAT_EQ(ui().GameOverTransform->localPosition.y, static_cast<float>(ui().ScreenHeight))
        << "the panel is parked above the screen";
    EXPECT_EQ(strayFrames, 0) << "the avatar left the centre of the new board (shaken, moved back, dead or stopped)";
    EXPECT_TRUE(gm().isGamePlaying);
    EXPECT_LE(loopsAtOnce, 1);
    EXPECT_FALSE(zaz().ImportantSpeaking) << "a line of the old game still holds Zaz";
    EXPECT_NE(startLine, "") << "the new game's start line";
    EXPECT_TRUE(zaz().GameSource->isPlaying()) << "the new game's music";
    EXPECT_FLOAT_EQ(zaz().GameSource->volume, zaz().inGameVolume);
    EXPECT_FALSE(zaz().MenuSource->isPlaying());
    const Transform& cam = scene().mainCamera->transform();
    EXPECT_NEAR(cam.localEulerAngles.z, 0, 1e-3) << "the death's camera turn";
    EXPECT_NEAR(scene().mainCamera->orthographicSize, 16.25f, 1e-3) << "the death's camera zoom";
    EXPECT_TRUE(cam.position() == tiles().camBasePos) << "the camera is back over the board";
    const Vector3 s = player().transform().localScale;
    EXPECT_GT(s.x, 0.9f) << "the fall's shrink";
  }
};

TEST_F(NextGame, AGameStartedWithinTheOldGamesDelaysIsLeftAlone) {
  struct Case {
    Before before;
    double quit;   // seconds from the death (or the second chance) to leaving for the menu
    double after;  // seconds from leaving (or returning to the menu) to the new game
  };
  const Case cases[] = {
      {Before::LaserDeath, 0.1, 0.2},
      {Before::LaserDeath, 0.1, 0.9},
      {Before::LaserDeath, 0.7, 0.9},  // the window's R: the death line's game over comes while in the menu
      {Before::Fall, 0.1, 0.1},
      {Before::Fall, 0.3, 0.9},
      {Before::MutedLaserDeath, 0.1, 0.5},
      {Before::SecondChance, 0.1, 0.1},
      {Before::SecondChance, 0.3, 0.6},
      {Before::ReturnToMenu, 0, 0},
      {Before::ReturnToMenu, 0, 0.3},
      {Before::ReturnToMenu, 0, 1.2},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh scene for each case
    if (c.before == Before::MutedLaserDeath) gm().GD.ZazOn = false;
    Die(c.before);
    if (HasFatalFailure()) return;
    if (c.before == Before::SecondChance || c.before == Before::ReturnToMenu) {
      ASSERT_TRUE(RunUntil([&] { return gm().gameOverShown; }, 3));
    }
    if (c.before == Before::SecondChance) gm().OnClickMoneyToRespawn();
    Wait(c.quit);
    if (c.before == Before::ReturnToMenu)
      ui().ReturnToMenu(0);
    else
      Quit();
    Wait(c.after);
    PlayFromTheMenu();
    std::ostringstream what;
    what << Name(c.before) << ", left " << c.quit << " s later, new game " << c.after << " s after that";
    ExpectTheNewGameUntouched(what.str());
  }
}

}  // namespace
}  // namespace zaz::testing
