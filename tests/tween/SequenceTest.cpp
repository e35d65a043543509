/*
 * Builds timelines from tweens, gaps and callbacks, then steps through them and checks values and
 * frames along the way. Steps are placed while the sequence has not yet run; from its first frame
 * on it accepts no more. Loops replay the whole timeline, callbacks included, while the completion
 * runs once at the very end. The last tests end sequences early, by an owner that goes, a kill or
 * a completion, and look at what becomes of the children.
 */
#include <vector>

#include "TweenFixture.h"

namespace zaz::tween {
namespace {

using SequenceTest = TweenTest;

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
  Transform& t = Make();
  int calls = 0;
  Sequence s = NewSequence(scene, &t, t.gameObject().handle());
  s.Append(DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear))            // 0 .. 1
      .Join(DOLocalMoveY(t, 2, 0.5f).SetEase(Ease::Linear))        // 0 .. 0.5
      .Append(DOLocalMoveX(t, 3, 1).SetEase(Ease::Linear))         // 1 .. 2, from where x then is
      .Insert(0.25f, DOScaleX(t, 2, 0.5f).SetEase(Ease::Linear));  // 0.25 .. 0.75
  s.OnCompleteUnbound([&] { ++calls; });
  // The longest reach of any step, not the sum: the joined and the inserted tween lie within the
  // two appended ones.
  EXPECT_FLOAT_EQ(s.Duration(), 2);

  Seconds(0.5);
  ExpectNear(t.localPosition, {0.5f, 2, 0});
  // Half a second is the middle of 0.25 to 0.75, so the scale is half way from 1 to 2.
  EXPECT_NEAR(t.localScale.x, 1.5f, 1e-4f);
  Seconds(0.5);
  ExpectNear(t.localPosition, {1, 2, 0});
  EXPECT_NEAR(t.localScale.x, 2, 1e-5f);
  Seconds(0.5);
  // The second x move starts from the 1 the first one left, so its middle is (1 + 3) / 2 = 2.
  ExpectNear(t.localPosition, {2, 2, 0});
  EXPECT_EQ(calls, 0);
  Seconds(0.5);
  ExpectNear(t.localPosition, {3, 2, 0});
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, IntervalsAndCallbacksFireAtTheirTimes) {
  std::vector<std::pair<const char*, uint64_t>> log;
  // The label is copied into the returned lambda because the parameter is gone once mark returns;
  // the log is a local of the test and can be held by reference.
  auto mark = [&](const char* what) { return [&, what] { log.push_back({what, scene.time.frameCount}); }; };
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.AppendCallback(mark("start"))
      .Append(DOLocalMoveX(t, 1, 1))
      .AppendInterval(0.5f)
      .AppendCallback(mark("end"))
      .InsertCallback(0.25f, mark("quarter"))
      .PrependInterval(0.5f);  // shifts everything by half a second
  s.OnCompleteUnbound(mark("complete"));
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  Seconds(3);
  // Before the shift the times are 0, 0.25 and 1.5 s. The prepended 0.5 s makes them 0.5, 0.75 and
  // 2 s, or frames 30, 45 and 120. The last callback and the completion share a frame, and the
  // callback comes first.
  const std::vector<std::pair<const char*, uint64_t>> expected{
      {"start", 30}, {"quarter", 45}, {"end", 120}, {"complete", 120}};
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < log.size(); ++i) {
    // Compared as text: comparing the vectors directly would compare the pointers.
    EXPECT_STREQ(log[i].first, expected[i].first);
    EXPECT_EQ(log[i].second, expected[i].second) << log[i].first;
  }
}

TEST_F(SequenceTest, EndlessRestartLoopBlinks) {
  // The tap-to-play prompt: hidden after half a second, shown again after a
  // further half second, forever.
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOScale(t, 0, 0.01f).SetDelay(0.5f)).Append(DOScale(t, 1, 0.01f).SetDelay(0.5f));
  s.SetLoops(-1);
  int completions = 0;
  s.OnCompleteUnbound([&] { ++completions; });
  // Two children of 0.5 s delay and 0.01 s of scaling each. The prompt is hidden from 0.51 s to
  // about 1.01 s of every loop.
  const float loop = 1.02f;
  struct Check {
    double at;
    float scale;
  };
  for (Check c : {Check{0.3, 1}, Check{0.75, 0}, Check{1.0, 0}, Check{loop + 0.3, 1}, Check{loop + 0.75, 0},
                  Check{3 * loop + 0.3, 1}}) {
    // Steps to a time counted from the scene's start, so rounding to whole frames does not add up
    // from check to check.
    Seconds(c.at - scene.time.time);
    EXPECT_NEAR(t.localScale.x, c.scale, 1e-4f) << "at " << c.at;
  }
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, BlinkShowsNoStrayFrameAcrossTheLoopStart) {
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOScale(t, 0, 0.01f).SetDelay(0.5f)).Append(DOScale(t, 1, 0.01f).SetDelay(0.5f));
  s.SetLoops(-1);
  Seconds(1.02);  // loop two begins; it hides the prompt again at 1.52 s
  // Both children drive the same scale, and their start values differ: 1 for the first, 0 for the
  // second. If the restart left the second one's start showing, the prompt would vanish here. The
  // 29 frames end near 1.5 s, just short of the next hiding.
  for (int frame = 0; frame < 29; ++frame) {
    Frames(1);
    EXPECT_FLOAT_EQ(t.localScale.x, 1) << "at " << scene.time.time;
  }
}

TEST_F(SequenceTest, RestartLoopPutsEveryChildBackAtItsStart) {
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(t, 1, 0.5f)).Append(DOLocalMoveY(t, 1, 0.5f));
  s.SetLoops(2);
  Seconds(1.25);
  // A quarter second into the second loop, half way through the x move: out-quad gives 0.75. y
  // reached 1 in the first loop and must be back at 0 by now.
  EXPECT_NEAR(t.localPosition.x, 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(t.localPosition.y, 0) << "the second child waits at its start until reached again";
  Seconds(0.75);
  ExpectNear(t.localPosition, {1, 1, 0});
}

TEST_F(SequenceTest, YoyoLoopPlaysTheTimelineBackwards) {
  // The avatar's idle breathing: y scale to 1.05 over 1 s and back, forever.
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOScaleY(t, 1.05f, 1));
  s.SetLoops(-1, LoopType::Yoyo);
  Seconds(1);
  EXPECT_NEAR(t.localScale.y, 1.05f, 1e-5f);
  Seconds(0.5);
  // At 1.5 s the timeline stands at 0.5 s again, so the value equals the one on the way out: 0.75
  // of the 0.05 change.
  EXPECT_NEAR(t.localScale.y, 1 + 0.05f * 0.75f, 1e-4f) << "the child's out-quad, played backwards";
  Seconds(0.5);
  EXPECT_NEAR(t.localScale.y, 1, 1e-5f);
  Seconds(0.5);
  EXPECT_NEAR(t.localScale.y, 1 + 0.05f * 0.75f, 1e-4f);
}

TEST_F(SequenceTest, FiniteLoopsRunCallbacksEveryLoopAndCompleteOnce) {
  Transform& t = Make();
  int ticks = 0, completions = 0;
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(t, 1, 0.25f)).AppendCallback([&] { ++ticks; });
  s.SetLoops(3);
  s.OnCompleteUnbound([&] { ++completions; });
  Seconds(0.5);
  // Two loops of 0.25 s are over. The callback at the very end of a loop must run before the
  // restart, or the second tick would be missing here.
  EXPECT_EQ(ticks, 2);
  EXPECT_NEAR(t.localPosition.x, 0, 1e-6f) << "a restarted loop puts its tweens back at their start";
  Seconds(0.5);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(t.localPosition.x, 1);
}

TEST_F(SequenceTest, ChildOwnersBoundTheirOwnLifeInAnOwnerlessSequence) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int completions = 0;
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(a, 1, 1)).Append(DOLocalMoveX(b, 1, 1).SetEase(Ease::Linear));
  s.OnCompleteUnbound([&] { ++completions; });
  Seconds(0.5);
  scene.Destroy(a.gameObject());
  Seconds(1);
  // The lost child's second stays on the timeline: b starts at 1 s as planned and is half way at
  // 1.5 s. Closing the gap would have b finished by now.
  EXPECT_NEAR(b.localPosition.x, 0.5f, 1e-4f) << "the other child plays on";
  Seconds(0.5);
  EXPECT_FLOAT_EQ(b.localPosition.x, 1);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, SequenceOfAGoneOwnerIsDroppedWithItsChildren) {
  SceneObject& owner = scene.CreateObject("owner");
  Transform& t = Make();
  int calls = 0;
  // The owner is another object than the one the child moves. The child's own target stays alive,
  // so it is the sequence's owner alone that ends both.
  Sequence s = NewSequence(scene, &owner.transform(), owner.handle());
  Tween child = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear);
  s.Append(child).AppendCallback([&] { ++calls; });
  s.OnCompleteUnbound([&] { ++calls; });
  Seconds(0.5);
  scene.Destroy(owner);
  Seconds(1);
  // The tolerance leaves room for the frame in which the owner is removed, when the child may
  // still move by 1/60.
  EXPECT_NEAR(t.localPosition.x, 0.5f, 0.05f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(child.IsActive());
}

TEST_F(SequenceTest, KillingASequenceStopsItsChildren) {
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(t, 1, 1));
  Seconds(0.5);
  const float x = t.localPosition.x;
  s.Kill();
  Seconds(1);
  EXPECT_FLOAT_EQ(t.localPosition.x, x);
  EXPECT_EQ(ActiveCount(scene), 0u);
}

TEST_F(SequenceTest, CompletingASequenceRunsItsRemainingSteps) {
  Transform& t = Make();
  int ticks = 0, completions = 0;
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(t, 1, 1)).AppendCallback([&] { ++ticks; }).Append(DOLocalMoveY(t, 2, 1));
  s.OnCompleteUnbound([&] { ++completions; });
  Seconds(0.5);
  // Completed a quarter of the way through. The rest of x, the callback and the whole y move are
  // run in timeline order within this call; no frame follows before the checks.
  s.Complete();
  ExpectNear(t.localPosition, {1, 2, 0});
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, SequenceTakesNothingOnceItRuns) {
  Transform& t = Make();
  Sequence s = NewSequence(scene);
  s.Append(DOLocalMoveX(t, 1, 1));
  Frames(1);
  Tween late = DOLocalMoveY(t, 1, 0.5f);
  // The sequence began at the frame above, so this is refused with a log entry and the duration
  // stays 1. Had it been accepted, y would wait for the end of the x move and still be 0 at the
  // last check.
  s.Append(late);
  EXPECT_TRUE(scene.log.Contains("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  Seconds(0.5);
  EXPECT_NEAR(t.localPosition.y, 1, 1e-5f) << "the refused tween runs on its own";
}

}  // namespace
}  // namespace zaz::tween
