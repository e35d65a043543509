// A new player's first minute, on simulated time: the intro, five practice
// moves, the laser to dodge (and its retries), the conclusion that starts the
// first real game; and the ways out of it (quit, skip).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/save/GameDataFile.h"

namespace zaz::testing {
namespace {

class Tutorial : public GameFixture {
 protected:
  void SetUp() override { Build(1, dir.path.string()); }

  double Now() { return scene().time.time; }
  const std::string& Phase() { return ui().tutoPhase; }
  std::string Counter() { return ui().TutoCounterText->text; }
  bool CounterShown() { return ui().TutoCounterText->gameObject().activeInHierarchy(); }
  Laser* TheLaser() {
    for (Transform* c : algo().LaserParent->children())
      if (auto* l = c->gameObject().GetComponent<Laser>(); l && !c->gameObject().pendingDestroy()) return l;
    return nullptr;
  }
  int AvatarColumn() {
    int c = 0, r = 0;
    algo().PlayerCell(c, r);
    return c;
  }
  bool GameOverShown() { return ui().GameOverTransform->localPosition.y < static_cast<float>(ui().ScreenHeight) - 1; }
  Vector3 Avatar() { return player().transform().position(); }
  /// A move, then the time for its hop to land.
  void Move(const std::string& dir) {
    gm().MoveCharacter(dir);
    Wait(0.4);
  }

  /// From the play request to the start of the intro; returns its time.
  double StartIntro() {
    ui().OnClickPlay();
    EXPECT_TRUE(RunUntil([&] { return Phase() == "Introduction"; }, 3));
    return Now();
  }
  /// Through the intro to the practice's arrows.
  void ToPractice() {
    const double t0 = StartIntro();
    EXPECT_TRUE(RunUntil([&] { return Phase() == "Practice"; }, 20));
    // Step by step: 1 + 1 + 8.3 + 0.8 + 5.5 s.
    EXPECT_NEAR(Now() - t0, 16.6, 0.05);
  }
  /// Five moves that keep to the board, the last one (up) starting the warning.
  void Practise() {
    Move("Right");
    Move("Left");
    Move("Left");
    Move("Right");
    gm().MoveCharacter("Up");
  }
  /// Waits for the laser to be spawned, held along the avatar's column.
  Laser* AwaitLaser() {
    EXPECT_TRUE(RunUntil([&] { return TheLaser() != nullptr; }, 3));
    Laser* l = TheLaser();
    if (!l) return nullptr;
    EXPECT_EQ(l->_index, 2 * AvatarColumn() + 1);
    return l;
  }
  bool TableClear() {
    for (const auto& column : algo().BoardTable)
      for (int v : column)
        if (v != 0) return false;
    return true;
  }
  /// Steps out of the laser's column before it fires.
  void Dodge() { Move(AvatarColumn() == 0 ? "Right" : "Left"); }

  TempDir dir;
};

TEST_F(Tutorial, AWholeRunDodgingEndsInTheFirstGameAndSavesIt) {
  auto* plate = zaz().subtitlePanel->GetComponent<RectTransform>();
  const float subtitleY = plate->anchoredPosition().y;
  const double t0 = StartIntro();
  EXPECT_LT(plate->anchoredPosition().y, -1000) << "the subtitles leave the figures' place to them";
  // Step 1: the mask comes down over 1 s.
  Wait(0.5);
  EXPECT_TRUE(ui().IntroMask->gameObject().activeInHierarchy());
  EXPECT_GT(ui().IntroMask->color.a, 0.3f);
  EXPECT_LT(ui().IntroMask->color.a, 0.95f);
  // Step 2: it lifts; the large Zaz comes down to -382; line 0 starts.
  ASSERT_TRUE(RunUntil([&] { return Now() - t0 >= 2.05; }, 3));
  EXPECT_FALSE(ui().IntroMask->gameObject().activeInHierarchy());
  EXPECT_NEAR(ui().IntroZaz->anchoredPosition().y, -382, 0.5f);
  EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[0]->name);
  EXPECT_EQ(ui().IntroZazFace->sprite, zaz().IntroExpression[0]);
  EXPECT_GE(zaz().IntroIndex, 1);
  // Step 4 (at 10.3 s): the board is built but the avatar is held.
  ASSERT_TRUE(RunUntil([&] { return Now() - t0 >= 11.5; }, 12));
  EXPECT_TRUE(ui().IntroZaz2->gameObject().activeInHierarchy());
  EXPECT_NEAR(ui().IntroZaz->anchoredPosition().y, 555, 0.5f);
  EXPECT_NEAR(ui().IntroZaz2->anchoredPosition().y, -225, 0.5f);
  EXPECT_TRUE(tiles().HasBoard());
  EXPECT_FALSE(algo().waveRoutineRunning) << "the tutorial's board starts no waves";
  EXPECT_EQ(gm().gameCount, 0);
  const Vector3 before = Avatar();
  gm().MoveCharacter("Right");
  Wait(0.4);
  EXPECT_EQ(gm().tutoMoveCount, 0) << "a move before the arrows counts";
  EXPECT_EQ(Avatar(), before);

  ASSERT_TRUE(RunUntil([&] { return Phase() == "Practice"; }, 8));
  EXPECT_NEAR(Now() - t0, 16.6, 0.05);
  EXPECT_TRUE(CounterShown());
  // The chain went on over the board's building: lines 1 to 8, then it stops.
  EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[8]->name);
  EXPECT_TRUE(RunUntil([&] { return !zaz().ImportantSpeaking; }, 2));
  EXPECT_EQ(zaz().IntroIndex, 9);
  EXPECT_FALSE(zaz().GameSource->isPlaying()) << "no game music in the tutorial";
  for (const std::string& line : zaz().spokenLines)
    for (const auto& play : zaz().PlayClip) EXPECT_NE(line, play->name) << "a start line in the tutorial";
  const char* dirs[] = {"Right", "Left", "Left", "Right"};
  for (int i = 0; i < 4; ++i) {
    gm().MoveCharacter(dirs[i]);
    EXPECT_EQ(Counter(), std::to_string(i + 1) + "/5");
    Wait(0.1);
    EXPECT_GT(ui().TutoCounterText->transform().parent()->localScale.x, 1.05f) << "the counter pulses";
    Wait(0.3);
    EXPECT_FLOAT_EQ(ui().TutoCounterText->transform().parent()->localScale.x, 1);
  }
  gm().MoveCharacter("Up");
  EXPECT_EQ(Phase(), "LaserWarning");
  EXPECT_FALSE(CounterShown());
  EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[9]->name);
  const double warned = Now();
  // Held for the first 1.5 s of the warning.
  Wait(0.5);
  const Vector3 held = Avatar();
  gm().MoveCharacter("Left");
  Wait(0.4);
  EXPECT_EQ(Avatar(), held);
  EXPECT_EQ(gm().tutoMoveCount, 5);

  Laser* laser = AwaitLaser();
  ASSERT_NE(laser, nullptr);
  EXPECT_NEAR(Now() - warned, 1.5, 0.05);
  EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[10]->name);
  Wait(2);
  EXPECT_EQ(laser->state, Laser::State::Held) << "the tutorial laser waits for its throw";
  Wait(3);
  EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[12]->name) << "the warning's chain: lines 10 to 12";
  EXPECT_EQ(zaz().IntroIndex, 13);
  Dodge();
  EXPECT_EQ(gm().tutoMoveCount, 5) << "moves after the fifth are not counted";
  ASSERT_TRUE(RunUntil([&] { return laser->state == Laser::State::Firing; }, 6));
  EXPECT_NEAR(Now() - warned, 1.5 + 6.7, 0.05);

  ASSERT_TRUE(RunUntil([&] { return Phase() == "Conclusion"; }, 4));
  const double dodged = Now();
  const size_t heard = zaz().events.size();
  EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[14]->name);
  EXPECT_FALSE(GameOverShown());
  const Vector3 after = Avatar();
  gm().MoveCharacter("Left");
  Wait(0.4);
  EXPECT_EQ(Avatar(), after) << "a move after the dodge";

  // Ten seconds on the board is cleared; line 6's length later the first game.
  ASSERT_TRUE(RunUntil([&] { return !tiles().HasBoard(); }, 11));
  EXPECT_NEAR(Now() - dodged, 10, 0.05);
  EXPECT_FALSE(gm().GD.AlreadyPlayed);
  ASSERT_TRUE(RunUntil([&] { return gm().GD.AlreadyPlayed; }, 10));
  EXPECT_NEAR(Now() - dodged, 10 + zaz().TutoClip[6]->length + 0.1, 0.05);
  EXPECT_FALSE(ui().playingTuto);
  EXPECT_EQ(Phase(), "");
  EXPECT_EQ(plate->anchoredPosition().y, subtitleY);
  GameData saved;
  EXPECT_TRUE(LoadGameDataFile(SaveFilePath(gm().perstitentDataPath), saved, scene().log).AlreadyPlayed);
  EXPECT_TRUE(gm().isGamePlaying);
  EXPECT_EQ(gm().gameCount, 1) << "the first real game counts";
  EXPECT_EQ(gm().Score, 0) << "the tutorial's laser scores nothing in the first game";
  EXPECT_TRUE(RunUntil([&] { return algo().waveRoutineRunning; }, 3)) << "the first game's waves";
  EXPECT_TRUE(zaz().GameSource->isPlaying()) << "the game music";
  int glitches = 0;
  for (size_t i = heard; i < zaz().events.size(); ++i) glitches += zaz().events[i].text == "glitch";
  EXPECT_EQ(glitches, 1);
}

// The play step hides the menu and starts the intro at once, the old music
// fading out under the intro's mask; the menu's sliding sound ends there
// instead of looping under the intro and the whole tutorial.
TEST_F(Tutorial, ThePlayStepStartsTheIntroWithTheMusicFadingAndEndsTheSlidingSound) {
  Run("heard\n");  // the launch's music is history
  const double tap = scene().time.unscaledTime;
  ui().OnClickPlay();
  ASSERT_TRUE(RunUntil([&] { return !ui().MainMenu->gameObject().activeSelf(); }, 2));
  EXPECT_NEAR(scene().time.unscaledTime - tap, 0.4, 0.02) << "the menu's leaving animation";
  EXPECT_EQ(Phase(), "Introduction") << "the intro starts with the play step";
  EXPECT_TRUE(ui().IntroMask->gameObject().activeInHierarchy());
  AudioSource& intro = *zaz().IntroSource;
  EXPECT_TRUE(intro.isPlaying());
  EXPECT_GT(intro.volume, 0.5f) << "the music's fade has only begun";
  ASSERT_TRUE(RunUntil([&] { return !intro.isPlaying(); }, 1)) << "stopped at the end of its fade";
  EXPECT_NEAR(scene().time.unscaledTime - tap, 0.9, 0.05);
  ASSERT_TRUE(RunUntil([&] { return zaz().ZazAudioSource->clip == zaz().TutoClip[0]; }, 3));
  Wait(1);
  // What was heard from the tap: the sliding sound, begun with the request
  // and faded out from the play step.
  std::istringstream heard(Run("heard\n"));
  double played = -1, stopped = -1, lineZero = -1;
  for (std::string line; std::getline(heard, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() < 4) continue;
    const double at = std::stod(f[0]) - tap;
    if (f[2] == "ZazMoveSource" && f[3].rfind("play", 0) == 0 && played < 0) played = at;
    if (f[2] == "ZazMoveSource" && f[3].rfind("stop", 0) == 0 && stopped < 0) stopped = at;
    if (f[1] == "line" && f[3] == zaz().TutoClip[0]->name) lineZero = at;
  }
  EXPECT_GE(played, 0) << "the request's sliding sound";
  EXPECT_LT(played, 0.1);
  EXPECT_GT(stopped, 0.4) << "it lasts the leaving animation";
  EXPECT_LT(stopped, 0.7) << "faded out over 0.2 s from the play step";
  EXPECT_GT(lineZero, stopped) << "the intro's first line is not said over it";
  EXPECT_FALSE(zaz().ZazMoveSource->isPlaying());
}

TEST_F(Tutorial, HitTwiceRetriesTheWarningWithoutAGameOverThenADodgeEndsIt) {
  ToPractice();
  Practise();
  for (int hit = 0; hit < 2; ++hit) {
    Laser* laser = AwaitLaser();
    ASSERT_NE(laser, nullptr);
    // Stay in the column: the beam takes the avatar.
    ASSERT_TRUE(RunUntil([&] { return player().dead; }, 8)) << "hit " << hit;
    const Vector3 stood = player().lastPos;
    ASSERT_TRUE(RunUntil([&] { return Phase() == "Retry"; }, 3));
    Wait(0.9);
    EXPECT_TRUE(ui().IntroMask->gameObject().activeInHierarchy());
    EXPECT_EQ(zaz().IntroIndex, 10);
    ASSERT_TRUE(RunUntil([&] { return Phase() == "LaserWarning"; }, 3));
    EXPECT_FALSE(ui().IntroMask->gameObject().activeInHierarchy());
    EXPECT_FALSE(player().dead);
    EXPECT_EQ(Avatar(), stood) << "back where it stood";
    EXPECT_EQ(LiveLasers(), 0);
    EXPECT_TRUE(TableClear()) << "the removed laser's lines stayed in the table";
    EXPECT_EQ(zaz().IntroIndex, 11);
    EXPECT_FALSE(GameOverShown());
    Wait(1.55);
    EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[10]->name);
    EXPECT_EQ(ui().Intro2ZazFace->sprite, zaz().IntroExpression[11]);
  }
  ASSERT_NE(AwaitLaser(), nullptr);
  Dodge();
  ASSERT_TRUE(RunUntil([&] { return Phase() == "Conclusion"; }, 8));
  EXPECT_TRUE(RunUntil([&] { return gm().GD.AlreadyPlayed; }, 20));
  EXPECT_FALSE(GameOverShown());
}

TEST_F(Tutorial, AFallDuringPracticeRespawnsAndThePracticeGoesOn) {
  ToPractice();
  Move("Right");
  gm().MoveCharacter("Right");  // off the board
  ASSERT_TRUE(RunUntil([&] { return player().dead; }, 1));
  ASSERT_TRUE(RunUntil([&] { return !player().dead && gm().isGamePlaying; }, 5));
  EXPECT_EQ(Phase(), "Practice");
  EXPECT_FALSE(GameOverShown());
  EXPECT_EQ(Counter(), "2/5");
  Move("Left");
  EXPECT_EQ(Counter(), "3/5");
}

// The fifth move may walk off the board: the laser comes while the avatar is
// still falling, and takes the column of the cell it comes back to.
TEST_F(Tutorial, AFifthMoveIntoTheVoidStillAimsTheLaserAtARealColumn) {
  ToPractice();
  Move("Left");
  Move("Right");
  Move("Right");
  Move("Up");  // now in the right column
  ASSERT_EQ(gm().tutoMoveCount, 4);
  gm().MoveCharacter("Right");  // the fifth, into the void
  EXPECT_EQ(Phase(), "LaserWarning");
  ASSERT_TRUE(RunUntil([&] { return TheLaser() != nullptr; }, 2));
  EXPECT_TRUE(player().dead) << "still falling when the laser comes";
  EXPECT_EQ(TheLaser()->_index, 2 * 2 + 1) << "the bottom slot of the column it comes back to";
  EXPECT_EQ(algo().GetLaserRot(TheLaser()->_index), 90);
  ASSERT_TRUE(RunUntil([&] { return !player().dead; }, 3));
  EXPECT_EQ(AvatarColumn(), 2);
}

// Quit from the pause page during the practice, the warning or the retry:
// the next play request starts it all over.
TEST_F(Tutorial, QuitMidTutorialAndPlayAgainStartsOverAtLineZero) {
  struct Case {
    const char* name;
    double extra;  ///< seconds after the fifth move (< 0: quit during practice)
  };
  for (const Case c : {Case{"board landing", -2}, Case{"practice", -1}, Case{"warning", 3}, Case{"retry", 9.6}}) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    Build(1, fresh.path.string());
    if (c.extra == -2) {
      const double t0 = StartIntro();
      ASSERT_TRUE(RunUntil([&] { return Now() - t0 >= 10.5; }, 11));
      ASSERT_TRUE(tiles().ChangingGrid) << "the board is still landing";
    } else {
      ToPractice();
    }
    if (c.extra == -2) {
    } else if (c.extra < 0) {
      Move("Right");
      Move("Left");
    } else {
      Practise();
      Wait(c.extra);
    }
    ui().OnBackKey();  // the back key pauses the tutorial too
    ASSERT_EQ(scene().time.timeScale, 0);
    ui().QuitFromPause();
    EXPECT_FALSE(GameOverShown());
    EXPECT_FALSE(ui().playingTuto);
    EXPECT_EQ(gm().tutoMoveCount, 0);
    EXPECT_EQ(zaz().IntroIndex, 0);
    EXPECT_EQ(LiveLasers(), 0);
    EXPECT_FALSE(Dump()["UIManager"]["introLayerShown"].get<bool>());
    ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 3));
    Wait(20);
    EXPECT_EQ(zaz().IntroIndex, 0) << "a chain went on after the quit";
    EXPECT_FALSE(gm().GD.AlreadyPlayed);
    EXPECT_EQ(gm().GD.BestScore, 0) << "the tutorial's laser made a best score";
    EXPECT_EQ(gm().GD.LaserDeath, 0) << "the tutorial's hit counted as a death";
    // Again, from the first step: line 0 with face 0, the counter at 0.
    const double t0 = StartIntro();
    ASSERT_TRUE(RunUntil([&] { return Now() - t0 >= 2.05; }, 3));
    EXPECT_EQ(zaz().spokenLines.back(), zaz().TutoClip[0]->name);
    EXPECT_EQ(zaz().IntroIndex, 1);
    ASSERT_TRUE(RunUntil([&] { return Phase() == "Practice"; }, 20));
    EXPECT_EQ(Counter(), "0/5");
    Practise();
    EXPECT_EQ(Phase(), "LaserWarning") << "five moves end this practice too";
  }
}

// Zaz muted in the options here: the tutorial's lines are heard all the same.
TEST_F(Tutorial, SkipTakesAConfirmationIsAbsentOnTheFirstLineAndStartsTheFirstGame) {
  // Skipped as soon as it shows (the board still landing), in the practice,
  // and with the laser held.
  for (const char* when : {"shown", "Practice", "LaserWarning"}) {
    SCOPED_TRACE(when);
    TempDir fresh;
    Build(1, fresh.path.string());
    gm().GD.ZazOn = false;
    const double t0 = StartIntro();
    ASSERT_TRUE(RunUntil([&] { return Now() - t0 >= 3; }, 4));
    EXPECT_TRUE(zaz().ZazAudioSource->isPlaying()) << "muted, the tutorial's line 0 is still heard";
    EXPECT_EQ(zaz().ZazAudioSource->clip, zaz().TutoClip[0]);
    EXPECT_FALSE(Dump()["UIManager"]["SkipButton"]["shown"].get<bool>()) << "shown during line 0";
    ASSERT_TRUE(RunUntil([&] { return Dump()["UIManager"]["SkipButton"]["shown"].get<bool>(); }, 10));
    if (std::string(when) != "shown") {
      ASSERT_TRUE(RunUntil([&] { return Phase() == "Practice"; }, 20));
    }
    if (std::string(when) == "LaserWarning") {
      Practise();
      ASSERT_TRUE(RunUntil([&] { return TheLaser() != nullptr; }, 3));
    }
    Run("call UIManager.ClickSkip\n");
    EXPECT_EQ(Dump()["UIManager"]["SkipButton"]["text"], "PASSER ?");
    EXPECT_TRUE(ui().playingTuto) << "one tap skips nothing";
    Run("call UIManager.ClickSkip\n");
    ASSERT_TRUE(RunUntil([&] { return gm().GD.AlreadyPlayed; }, 3));
    EXPECT_FALSE(ui().playingTuto);
    EXPECT_EQ(LiveLasers(), 0);
    GameData saved;
    EXPECT_TRUE(LoadGameDataFile(SaveFilePath(gm().perstitentDataPath), saved, scene().log).AlreadyPlayed);
    EXPECT_TRUE(RunUntil([&] { return algo().waveRoutineRunning; }, 3));
    EXPECT_EQ(tiles().actualLevelSize, 3);
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) EXPECT_NE(tiles().GetTile(x, y), nullptr);
    EXPECT_EQ(player().transform().localScale.x, 1);
    EXPECT_EQ(gm().Score, 0);
  }
}

}  // namespace
}  // namespace zaz::testing

namespace zaz::testing {
namespace {

// Not only the tutorial: any game quit while its first board still lands
// (the avatar rides the centre tile then) keeps its avatar.
TEST_F(GameFixture, AQuitWhileTheFirstBoardLandsKeepsTheAvatar) {
  gm().PlayGame();
  Wait(0.3);
  ASSERT_TRUE(tiles().ChangingGrid);
  ui().OnBackKey();
  ui().QuitFromPause();
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 3));
  EXPECT_EQ(player().transform().parent(), nullptr);
  StartGame();
  EXPECT_TRUE(gm().isGamePlaying);
  gm().MoveCharacter("Left");
  Wait(0.5);
  EXPECT_NE(player().transform().position().x, 0);
}

}  // namespace
}  // namespace zaz::testing
