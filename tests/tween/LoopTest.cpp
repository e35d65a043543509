/*
 * Plays tweens over several loops and checks the value part way through a loop and at its end.
 * Restart goes back to the start value, yoyo plays every second loop backwards, and incremental
 * carries each loop's change into the next. The completion callback belongs to the whole run: once
 * after the last loop, and not at all for endless loops.
 */
#include "TweenFixture.h"

namespace zaz::tween {
namespace {

using LoopTest = TweenTest;

TEST_F(LoopTest, YoyoGoesThereAndBackThenCompletesOnce) {
  Transform& t = Make();
  int calls = 0;
  DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnCompleteUnbound([&] { ++calls; });
  Seconds(0.5);
  EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-4f);
  Seconds(0.5);
  EXPECT_NEAR(t.localPosition.x, 1, 1e-4f);
  Seconds(0.25);
  EXPECT_NEAR(t.localPosition.x, 0.75f, 1e-4f);
  EXPECT_EQ(calls, 0);
  Seconds(0.75);
  // An even number of yoyo loops ends where it began, so the final value is the start, not the end
  // value of 1.
  EXPECT_FLOAT_EQ(t.localPosition.x, 0);
  EXPECT_EQ(calls, 1);
  Seconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoopTest, YoyoBackLegPlaysTheEaseInReverse) {
  Transform& t = Make();
  DOLocalMoveX(t, 1, 1).SetLoops(-1, LoopType::Yoyo);  // out-quad
  Seconds(1.5);                                        // half way back: the same value as half way out
  // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75. Easing the way back afresh would give 0.25
  // here.
  EXPECT_NEAR(t.localPosition.x, 0.75f, 1e-3f);
}

TEST_F(LoopTest, InfiniteLoopsNeverComplete) {
  Transform& t = Make();
  int calls = 0;
  Tween tw = DOLocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnCompleteUnbound([&] { ++calls; });
  Seconds(10.25);
  // 10.25 s is 20.5 loops of 0.5 s, hence half way. Elapsed counts on across loops and is not
  // wrapped.
  EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-3f) << "restarts from the start every loop";
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_NEAR(tw.Elapsed(), 10.25f, 1e-3f);
}

TEST_F(LoopTest, RestartLoopsCompleteAfterTheLastLoop) {
  Transform& t = Make();
  int calls = 0;
  DOLocalMoveX(t, 1, 0.5f).SetLoops(3).OnCompleteUnbound([&] { ++calls; });
  // Three loops of 0.5 s are 90 frames, so one frame short must not complete.
  Frames(89);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(t.localPosition.x, 1);
}

TEST_F(LoopTest, IncrementalLoopsAddTheChangeEachLoop) {
  Transform& t = Make();
  int calls = 0;
  DOLocalRotate(t, {0, 0, -180}, 1)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Incremental)
      .OnCompleteUnbound([&] { ++calls; });
  Seconds(1.5);
  // One and a half turns of -180. The angle is not wrapped into a single circle.
  EXPECT_NEAR(t.localEulerAngles.z, -270, 1e-2f);
  Seconds(1.5);
  EXPECT_NEAR(t.localEulerAngles.z, -540, 1e-2f);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoopTest, EndlessIncrementalSpinAfterADelayKeepsTurning) {
  // The loading spinner: set upright at once, then a relative half turn every
  // 2.5 s without end, each loop going on from where the last stopped.
  Transform& t = Make();
  t.localEulerAngles = {0, 0, 30};
  DORotate(t, {0, 0, 0}, 0);
  // The start is read once the delay is over, when the zero-length tween has already set the angle
  // to 0. Read at creation it would be 30, and two loops would end at -330 instead of -360.
  DORotate(t, {0, 0, -180}, 2.5f).SetRelative().SetDelay(0.2f).SetLoops(-1, LoopType::Incremental);
  Seconds(0.2 + 2 * 2.5);
  EXPECT_NEAR(t.localEulerAngles.z, -360, 1e-2f);
  Seconds(2.5);
  EXPECT_NEAR(t.localEulerAngles.z, -540, 1e-2f);
}

}  // namespace
}  // namespace zaz::tween
