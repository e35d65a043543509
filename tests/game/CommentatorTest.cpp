// Zaz's voice on simulated time: the "INTRO" chain, the speaking pose and its
// reset, the after-speech actions muted and voiced, the slides at every
// window size, and the sliding sound.
#include "GameFixture.h"
#include "engine/UI.h"

namespace zaz::testing {
namespace {

// Drives the voice controller on a simulated clock and watches what a line does to the audio
// source, the face, the figure's scale and the rest of the game. Most tests call Speak with clips
// or one fixed clip, a set of expressions and the name of an action to run afterwards, then step
// time with Wait or RunUntil and look at chosen moments. Speak acts at once, so some checks come
// before any time has passed. A test that rebuilds the game loses what SetUp prepared and must
// wait or start a game again.
class Commentator : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Wait(0.1);  // first updates: references fetched, BaseScale taken
  }
  Transform& figure() { return zaz().ZazTransform->transform(); }
  /// Seconds from now until `condition` holds (frame steps), or -1.
  template <class F>
  double TimeUntil(F condition, double maxSeconds) {
    const double start = game_->elapsed();
    // A timeout's -1 lies outside the tolerance of each expected time, so an action that never
    // happens fails the comparison.
    return RunUntil(condition, maxSeconds) ? game_->elapsed() - start : -1;
  }
};

TEST_F(Commentator, TheIntroChainPlaysConsecutiveLinesAndStopsAtNineThirteenAndTheEnd) {
  const int count = static_cast<int>(zaz().TutoClip.size());
  // The third case starts at clip 14, so at least 15 clips must exist.
  ASSERT_GE(count, 15);
  ASSERT_GE(zaz().IntroExpression.size(), zaz().TutoClip.size());
  // Each chain plays from..last and leaves IntroIndex one past the last line: from 10 it plays 10,
  // 11 and 12 and rests at 13.
  struct Case {
    int from, last, stopsAt;
  } cases[] = {{0, 8, 9}, {10, 12, 13}, {14, count - 1, count}};
  for (const Case& c : cases) {
    Build(1);
    Wait(0.1);
    // The intro's faces: the large figure, and the small one once it shows.
    SceneObject& small = scene().CreateObject("IntroZaz2");
    ui().IntroZaz2 = &small.AddComponent<RectTransform>();
    ui().Intro2ZazFace = &scene().CreateObject("Intro2ZazFace", &small.transform()).AddComponent<Image>();
    ui().IntroZazFace = &scene().CreateObject("IntroZazFace").AddComponent<Image>();
    small.SetActive(c.from >= 10);
    Image* face = c.from >= 10 ? ui().Intro2ZazFace : ui().IntroZazFace;
    ui().playingTuto = true;
    gm().GD.ZazOn = false;  // the tutorial is heard even with Zaz muted
    // The first clip is passed directly to Speak, so the index has to be set to match it for the
    // chain to go on from the right place.
    zaz().IntroIndex = c.from;
    zaz().spokenLines.clear();
    zaz().Speak(nullptr, nullptr, "INTRO", zaz().TutoClip[static_cast<size_t>(c.from)]);

    std::vector<int> lines, faces;
    AudioClipPtr current;
    // At most 90 simulated seconds, so a chain that never stops fails the checks below instead of
    // hanging.
    for (int frame = 0; frame < 60 * 90; ++frame) {
      if (zaz().ZazAudioSource->clip != current) {
        current = zaz().ZazAudioSource->clip;
        const auto& clips = zaz().TutoClip;
        // An unknown clip gives the list's size as its index, which is never among the expected
        // lines, so it shows up as a mismatch.
        lines.push_back(static_cast<int>(std::find(clips.begin(), clips.end(), current) - clips.begin()));
        const auto& exprs = zaz().IntroExpression;
        faces.push_back(static_cast<int>(std::find(exprs.begin(), exprs.end(), face->sprite) - exprs.begin()));
        // Only the line asked for holds the others off: each step's end
        // clears the flag its chained line has just set.
        EXPECT_EQ(zaz().ImportantSpeaking, lines.size() == 1) << "line " << lines.back();
      }
      // The index alone is not enough: the source must be silent too, so the last line has been
      // heard out.
      if (zaz().IntroIndex == c.stopsAt && !zaz().ZazAudioSource->isPlaying()) break;
      Wait(1.0 / 60);
    }
    std::vector<int> expected;
    for (int i = c.from; i <= c.last; ++i) expected.push_back(i);
    EXPECT_EQ(lines, expected) << "from " << c.from;
    EXPECT_EQ(faces, expected) << "each line shows the face of its own index";
    EXPECT_EQ(zaz().IntroIndex, c.stopsAt);
    EXPECT_FALSE(zaz().ImportantSpeaking);
    Wait(3);
    EXPECT_EQ(zaz().IntroIndex, c.stopsAt) << "nothing follows the stop";
  }
}

TEST_F(Commentator, ActionsKeepTheirTimesMutedAndVoiced) {
  struct Case {
    const char* name;
    bool zazOn;
    const char* action;
    double expected;
  } cases[] = {
      {"muted death", false, "ShowGameOver", 1.0},
      {"voiced death", true, "ShowGameOver", 1.5},
      {"muted growth", false, "Laser", 1.8},
      {"muted record", false, "BestScore", 1.8},
  };
  for (const Case& c : cases) {
    Build(1);
    StartQuietGame();
    gm().GD.ZazOn = c.zazOn;
    const std::string action = c.action;
    if (action == "ShowGameOver") {
      // Voiced, the death line cuts any line, even one holding the others off.
      if (c.zazOn) zaz().Speak(&zaz().RecordClip, &zaz().HappyExpression, "BestScore");
      // The flag is set by hand because no hazard touched the avatar here; the line is spoken
      // directly.
      player().dead = true;
      zaz().Speak(&zaz().LaserDeathClip, &zaz().GameOverExpression, "ShowGameOver");
      if (c.zazOn) {
        const auto& deaths = zaz().LaserDeathClip;
        EXPECT_EQ(std::count(deaths.begin(), deaths.end(), zaz().ZazAudioSource->clip), 1) << "cut the record line";
        EXPECT_TRUE(zaz().ZazAudioSource->isPlaying());
      }
      // RunUntil sees the change only at frame steps, hence one frame of tolerance: a 1.5 s action
      // may be seen between about 1.483 and 1.517 s.
      EXPECT_NEAR(TimeUntil([&] { return gm().gameOverShown; }, 5), c.expected, 1.0 / 60 + 1e-6) << c.name;
    } else if (action == "BestScore") {
      // Both objects start in the opposite state to the one the action leaves, so the face coming
      // back and the record text going away can be seen.
      gm().newRecordText->gameObject().SetActive(true);
      zaz().ZazFace->gameObject().SetActive(false);
      zaz().Speak(&zaz().RecordClip, &zaz().HappyExpression, "BestScore");
      EXPECT_NEAR(TimeUntil([&] { return zaz().ZazFace->gameObject().activeSelf(); }, 5), c.expected, 1.0 / 60 + 1e-6)
          << c.name;
      EXPECT_FALSE(gm().newRecordText->gameObject().activeSelf());
    } else {
      zaz().Speak(&zaz().NewGridClip, &zaz().ViciousExpression, "Laser");
      // The waves must not be running yet: a flag already set would give a time of 0 and fail.
      EXPECT_NEAR(TimeUntil([&] { return algo().waveRoutineRunning; }, 5), c.expected, 1.0 / 60 + 1e-6) << c.name;
    }
  }
}

// A game left running for hours says thousands of lines: only the last few
// are kept for the dump, and the heard log keeps a bounded tail.
TEST_F(Commentator, AnHourOfLinesKeepsOnlyTheLastFewAndTheHeardLogStaysBounded) {
  gm().GD.ZazOn = true;
  // Reading the heard log consumes it, so the later read holds only what the loop below says.
  Run("heard");  // everything so far
  const size_t before = zaz().linesSaid;
  constexpr int kLines = 3000;
  for (int i = 0; i < kLines; ++i) zaz().Speak(&zaz().MoneyClip, nullptr, "");
  // linesSaid goes on counting after old names are dropped, so it tells the total that spokenLines
  // no longer can.
  EXPECT_EQ(zaz().linesSaid, before + kLines);
  EXPECT_EQ(zaz().spokenLines.size(), ZazVoiceController::kKeptLines);
  EXPECT_EQ(zaz().spokenLines.back(), zaz().ZazAudioSource->clip->name) << "the newest line is kept";
  // The log may grow to twice kKeptEvents before it is cut, so its size is checked as a bound and
  // not as an exact number, unlike spokenLines.
  EXPECT_LE(zaz().events.size(), 2 * ZazVoiceController::kKeptEvents);
  const std::string heard = Run("heard");
  const size_t printed = static_cast<size_t>(std::count(heard.begin(), heard.end(), '\n'));
  EXPECT_GE(printed, ZazVoiceController::kKeptEvents);
  EXPECT_LE(printed, 2 * ZazVoiceController::kKeptEvents);
  EXPECT_NE(heard.rfind(zaz().ZazAudioSource->clip->name), std::string::npos);
  EXPECT_EQ(Run("heard"), "") << "nothing new since";
  EXPECT_EQ(Dump()["Zaz"]["spoken"].size(), ZazVoiceController::kKeptLines);
}

TEST_F(Commentator, ALineOnTheMenuSoundsButLeavesTheFigureAlone) {
  ui().onMenu = true;
  const SpritePtr before = zaz().ZazFace->sprite;
  zaz().Speak(&zaz().PlayClip, &zaz().HappyExpression, "");
  EXPECT_TRUE(zaz().ZazAudioSource->isPlaying());
  // Half a second is well past the 0.2 s swell, so a pose started by mistake would show in the
  // scale.
  Wait(0.5);
  EXPECT_EQ(figure().localScale, Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(zaz().ZazFace->sprite, before);
  EXPECT_FALSE(tween::IsTweening(figure()));
}

TEST_F(Commentator, TheTutorialIsHeardWithZazMuted) {
  gm().GD.ZazOn = false;
  zaz().Speak(&zaz().TimeClip, nullptr, "");
  EXPECT_FALSE(zaz().ZazAudioSource->isPlaying()) << "muted, outside the tutorial";
  ui().playingTuto = true;
  // The same call again with only playingTuto changed, so the tutorial flag alone explains the
  // sound.
  zaz().Speak(&zaz().TimeClip, nullptr, "");
  EXPECT_TRUE(zaz().ZazAudioSource->isPlaying());
}

TEST_F(Commentator, ThePoseSwellsTremblesAndRelaxesOnTheLinesOwnLength) {
  StartQuietGame();
  Wait(1);  // Zaz has entered and floats
  // A fixed clip instead of a random pick, since the times below are computed from its length.
  const AudioClipPtr line = zaz().TimeClip[0];
  const float length = line->length;
  zaz().Speak(nullptr, &zaz().ViciousExpression, "", line);
  const double start = game_->elapsed();
  const SpritePtr face = zaz().ZazFace->sprite;
  EXPECT_EQ(std::count(zaz().ViciousExpression.begin(), zaz().ViciousExpression.end(), face), 1);
  Wait(0.2);
  EXPECT_NEAR(figure().localScale.x, 0.7f, 1e-3f);
  EXPECT_NEAR(zaz().ZazFrontShadow->color.a, 0, 1e-3f);
  float minY = 10, maxY = 0, maxZ = 0;
  // The pose swells for 0.2 s, trembles for the length less 0.4 s, then relaxes for 0.2 s. For a 2
  // s line this loop stops at about 1.75 s, just before the tremble ends at 1.8 s; the waits after
  // it reach about 1.85 s, when the face is normal again, and 2.17 s, when the figure is at rest.
  while (game_->elapsed() - start < 0.2 + length - 0.4 - 0.05) {  // the tremble
    Wait(1.0 / 60);
    minY = std::min(minY, figure().localScale.y);
    maxY = std::max(maxY, figure().localScale.y);
    maxZ = std::max(maxZ, std::abs(figure().localScale.z - 0.7f));
  }
  EXPECT_GT(maxY - minY, 0.1f) << "trembles on y, twice as strong as on x";
  EXPECT_LT(maxZ, 1e-4f) << "never on z";
  EXPECT_EQ(zaz().ZazFace->sprite, face) << "the face holds for the whole line";
  Wait(0.1);  // 0.2 s before the line ends
  EXPECT_EQ(zaz().ZazFace->sprite, zaz().normalZazFace);
  Wait(0.32);
  EXPECT_EQ(figure().localScale, ZazVoiceController::BaseScale);
  EXPECT_NEAR(zaz().ZazFrontShadow->color.a, 0.5f, 1e-3f);
}

TEST_F(Commentator, ASecondLineMidPoseSnapsBackAndTheFloatGoesOn) {
  StartQuietGame();
  Wait(1);
  // Without a running float and, below, a figure already out of its base scale, the checks on the
  // reset would pass without proving anything.
  ASSERT_TRUE(zaz().idleSequence.IsActive());
  zaz().Speak(&zaz().TimeClip, &zaz().ViciousExpression, "");
  Wait(0.5);
  ASSERT_NE(figure().localScale, ZazVoiceController::BaseScale);
  zaz().Speak(&zaz().SequenceClip, &zaz().HappyExpression, "");
  // No time passes between Speak and this check: the snap back happens inside the call, before the
  // new pose starts to swell.
  EXPECT_EQ(figure().localScale, Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(zaz().ZazFrontShadow->color, Color(0, 0, 0, 0));
  EXPECT_EQ(std::count(zaz().HappyExpression.begin(), zaz().HappyExpression.end(), zaz().ZazFace->sprite), 1)
      << "then the new line takes its own pose";
  Wait(0.2);
  EXPECT_NEAR(figure().localScale.x, 0.7f, 1e-3f);
  EXPECT_TRUE(zaz().idleSequence.IsActive()) << "the reset leaves the idle float running";
  // An active sequence could still leave the figure motionless, so four seconds of real movement
  // are measured as well.
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < 240; ++frame) {
    Wait(1.0 / 60);
    lowest = std::min(lowest, figure().localPosition.y);
    highest = std::max(highest, figure().localPosition.y);
  }
  EXPECT_GT(highest - lowest, 0.3f) << "he still floats after a cut-short line";
}

TEST_F(Commentator, AQuickLineDuringTheEntryStillBringsZazIn) {
  StartQuietGame();
  Wait(1);
  zaz().Speak(&zaz().TimeClip, &zaz().ViciousExpression, "");
  Wait(0.3);
  // The entry moves the same figure the pose scales. The next line cuts the pose 0.2 s into that
  // entry, and its reset must not cut the movement too, or Zaz would be left short of his place.
  zaz().EntryAnimation();  // a second chance while the pose runs
  Wait(0.2);
  zaz().Speak(&zaz().ReplayClip, &zaz().ViciousExpression, "");
  Wait(0.5);
  const Vector2 at = zaz().ZazTransform->anchoredPosition();
  // The absolute value accepts either side of the screen.
  EXPECT_NEAR(std::abs(at.x), 227, 3.0f) << "in place, floating";
  EXPECT_NEAR(at.y, -190, 3.0f);  // the idle float wanders a little past its strength of 2
  EXPECT_TRUE(zaz().idleSequence.IsActive());
}

class CommentatorOnScreen : public GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CommentatorOnScreen, ZazEntersAndLeavesFromTrulyOffScreen) {
  const auto [w, h] = GetParam();
  // Several seeds vary the game's random choices, so the result does not hang on one draw.
  for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    HeadlessOptions o;
    o.seed = seed;
    o.screenWidth = w;
    o.screenHeight = h;
    // This replaces the fixture's game, because the window size is given through the options when
    // the game is made.
    game_ = std::make_unique<ScriptedGame>(o);
    Wait(0.1);
    RectTransform& rect = *zaz().ZazTransform;
    auto offScreen = [&] {
      Vector2 min, max;
      rect.ScreenRect(min, max);
      // Touching the edge from outside counts as off screen: in a 540 wide window a left edge at
      // exactly 540 passes.
      return max.x <= 0 || min.x >= static_cast<float>(w);
    };
    zaz().EntryAnimation();
    // Checked before any frame runs, so EntryAnimation itself must place the figure outside, or it
    // would flash in view.
    EXPECT_TRUE(offScreen()) << w << "x" << h << " seed " << seed << ": starts off screen";
    Wait(0.6);
    EXPECT_FALSE(offScreen());
    zaz().ExitAnimation();
    Wait(0.6);
    EXPECT_TRUE(offScreen()) << w << "x" << h << " seed " << seed << ": ends off screen";
  }
}

// The first three sizes share the 9:16 shape and the last is a taller 9:19, so an offset that
// clears one shape is also tried on another.
INSTANTIATE_TEST_SUITE_P(WindowSizes, CommentatorOnScreen,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{720, 1280},
                                           std::pair{1440, 3040}));

TEST_F(Commentator, TheSlidingSoundStartsWithAFreshPitchAndStopsWhenZazHasEntered) {
  zaz().SetZazMoveSound(true);
  AudioSource& move = *zaz().ZazMoveSource;
  EXPECT_TRUE(move.isPlaying());
  EXPECT_FLOAT_EQ(move.volume, 0.3f);
  EXPECT_GE(move.pitch, 0.8f);
  EXPECT_LE(move.pitch, 1.2f);
  ASSERT_FALSE(zaz().soundSource->oneShots().empty());
  EXPECT_EQ(zaz().soundSource->oneShots().back().clip, zaz().ZazActivatedSOund.clip);
  std::vector<float> pitches;
  // Each call draws a new pitch; a spread above 0.1 over twenty calls shows it is not fixed at the
  // first value.
  for (int i = 0; i < 20; ++i) {
    zaz().SetZazMoveSound(false);
    pitches.push_back(move.pitch);
  }
  EXPECT_GT(*std::max_element(pitches.begin(), pitches.end()) - *std::min_element(pitches.begin(), pitches.end()),
            0.1f);
  zaz().EntryAnimation();
  // The entry takes 0.5 s and the fade 0.2 s, with 0.05 s to spare.
  Wait(0.5 + 0.25);
  EXPECT_FALSE(move.isPlaying()) << "the entry's end fades it out";
  // Showing comes first, so the hide that follows has a panel in place to slide away.
  for (bool show : {true, false}) {
    if (show)
      ui().ShowMenuFromTop(ui().GameOverTransform);
    else
      ui().HideMenuFromTop(ui().GameOverTransform);
    EXPECT_TRUE(move.isPlaying()) << "a panel's slide has its sound";
    Wait(0.6 + 0.25);  // the 0.6 s slide, then the 0.2 s fade
    EXPECT_FALSE(move.isPlaying()) << "stopped when the panel is in place";
  }

  gm().GD.soundOn = false;
  zaz().SetZazMoveSound(true);
  EXPECT_FALSE(move.isPlaying());
  // Stopping a sound that never started must not set it playing either.
  zaz().StopZazMoveSound();
  Wait(0.3);
  EXPECT_FALSE(move.isPlaying());
}

}  // namespace
}  // namespace zaz::testing
