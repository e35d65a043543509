// A new game started while the last one's delayed steps are still waiting:
// within 1.5 s of a death (the death line's game over, the death's camera
// and avatar effects), of a second chance (the respawn and its waves), and of
// a return to the menu (the reset's music and camera). Nothing of the old
// game may reach into the new one.
#include <cmath>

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
      if (gm().gameOverShown || !ui().GameOverTransform ||
          ui().GameOverTransform->localPosition.y != static_cast<float>(ui().ScreenHeight))
        ++panelFrames;
      landed = landed || !tiles().ChangingGrid;
      if (!landed) continue;
      const Vector3 p = player().transform().position();
      if (player().dead || std::fabs(p.x) > 1e-3f || std::fabs(p.y) > 1e-3f || player().wantedPos != Vector3{})
        ++strayFrames;
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(panelFrames, 0) << "the game-over panel came over the new game";
    EXPECT_EQ(strayFrames, 0) << "the avatar left the centre of the new board (shaken, moved back, or dead)";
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
    double after;  // seconds between that moment and the new game
  };
  const Case cases[] = {
      {Before::LaserDeath, 0.3},   {Before::LaserDeath, 1.0},      {Before::Fall, 0.2},
      {Before::Fall, 1.2},         {Before::MutedLaserDeath, 0.6}, {Before::SecondChance, 0.2},
      {Before::SecondChance, 0.9}, {Before::ReturnToMenu, 0},      {Before::ReturnToMenu, 0.3},
      {Before::ReturnToMenu, 1.2},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh scene for each case
    if (c.before == Before::MutedLaserDeath) gm().GD.ZazOn = false;
    Die(c.before);
    if (HasFatalFailure()) return;
    switch (c.before) {
      case Before::LaserDeath:
      case Before::Fall:
      case Before::MutedLaserDeath:
        Wait(0.1);
        Quit();
        Wait(c.after - 0.1);
        break;
      case Before::SecondChance:
        ASSERT_TRUE(RunUntil([&] { return gm().gameOverShown; }, 3));
        gm().OnClickMoneyToRespawn();
        Wait(c.after / 2);
        Quit();
        Wait(c.after / 2);
        break;
      case Before::ReturnToMenu:
        ASSERT_TRUE(RunUntil([&] { return gm().gameOverShown; }, 3));
        ui().ReturnToMenu(0);
        Wait(c.after);
        break;
    }
    PlayFromTheMenu();
    ExpectTheNewGameUntouched(std::string(Name(c.before)) + ", new game " + std::to_string(c.after) + " s later");
  }
}

}  // namespace
}  // namespace zaz::testing
