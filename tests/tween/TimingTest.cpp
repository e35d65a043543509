// When tweens read their start, move, finish and call back, frame by frame.

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace zaz::tween {
namespace {

// Runs a piece of work from its every-frame hook (step 3, before tweens).
class Hook : public Component {
 public:
  std::function<void()> once;
  void Update() override {
    if (!once) return;
    // The member is emptied before the call, so the work may set a new hook for a later frame
    // without it being wiped afterwards. The explicit null is needed because a moved-from
    // std::function is left in an unspecified state.
    auto f = std::move(once);
    once = nullptr;
    f();
  }
};

using StartTest = TweenTest;

TEST_F(StartTest, TwoScaleTweensMadeAtOnceChainThroughTheDelayedStart) {
  Transform& t = Make();
  bool done = false;
  DOScale(t, 0.8f, 0.2f);
  // The delay equals the first tween's duration, so this one must take 0.8 as its start, as left
  // by the first at frame 12. It then runs for 48 frames and ends at frame 60.
  DOScale(t, 1.0f, 0.8f).SetDelay(0.2f).OnCompleteUnbound([&] { done = true; });

  Seconds(0.2);
  ExpectNear(t.localScale, {0.8f, 0.8f, 0.8f}, 1e-5f);
  Seconds(0.4);
  EXPECT_GT(t.localScale.x, 0.8f);
  EXPECT_LT(t.localScale.x, 1.0f);
  // 12 + 24 + 23 = 59 frames so far, one short of the end.
  Frames(23);
  EXPECT_FALSE(done) << "one frame before t = 1 s";
  Frames(1);
  EXPECT_TRUE(done);
  ExpectNear(t.localScale, {1, 1, 1}, 1e-6f);
}

TEST_F(StartTest, StartValueIsTheValueWhenTheDelayRunsOutNotAtCreation) {
  Transform& t = Make();
  DOLocalMoveX(t, 10, 1).SetDelay(0.5f);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(t.localPosition.x, 0) << "a delayed tween leaves the value alone";
  t.localPosition.x = 4;
  // Frame 60 is 0.5 s past the delay. From the new start the result is 4 + 6 * 0.75 = 8.5; from
  // the value at creation it would be 7.5.
  Seconds(0.75);  // half way through: default out-quad gives 0.75 of the change
  EXPECT_NEAR(t.localPosition.x, 4 + 6 * 0.75f, 1e-4f);
}

TEST_F(StartTest, RelativeEndIsAnOffsetFromTheStart) {
  Transform& t = Make();
  t.localPosition = {3, 3, 0};
  DOLocalMove(t, {1, 2, 0}, 0.5f).SetRelative().SetDelay(0.25f);
  // Six frames, well inside the 15-frame delay. The end becomes 5 + 1 and 5 + 2; an offset fixed
  // at creation would give 4 and 5.
  Seconds(0.1);
  t.localPosition = {5, 5, 0};  // moved before the delay ends: the offset applies from here
  Seconds(1);
  ExpectNear(t.localPosition, {6, 7, 0});
}

TEST_F(StartTest, SnappingKeepsWholeNumbers) {
  Transform& t = Make();
  // The negative target makes the snapping hold below zero as well.
  DOLocalMove(t, {10, -7, 0}, 1, /*snapping=*/true).SetEase(Ease::Linear);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_EQ(t.localPosition.x, std::round(t.localPosition.x));
    EXPECT_EQ(t.localPosition.y, std::round(t.localPosition.y));
  }
  EXPECT_EQ(t.localPosition, Vector3(10, -7, 0));
}

TEST_F(StartTest, ZeroDurationSetsTheEndAndCompletesOnTheNextTweenStep) {
  Transform& t = Make();
  t.localEulerAngles = {0, 0, 40};
  // A count rather than a flag, so a callback that ran twice would fail too.
  int calls = 0;
  DORotate(t, {0, 0, 0}, 0).OnCompleteUnbound([&] { ++calls; });
  Frames(1);
  EXPECT_EQ(t.localEulerAngles, Vector3(0, 0, 0));
  EXPECT_EQ(calls, 1);
}

TEST_F(StartTest, RotationInterpolatesAnglesAsNumbers) {
  Transform& t = Make();
  t.localEulerAngles = {0, 0, 350};
  DOLocalRotate(t, {0, 0, 0}, 1).SetEase(Ease::Linear);
  Seconds(0.5);
  // Halfway from 350 down to 0 is 175; the short way round would pass through 355.
  EXPECT_NEAR(t.localEulerAngles.z, 175, 1e-3f) << "no wrapping to the short way";

  Transform& w = Make("world");
  // A start of -5 must not be read back as 355, which would put the halfway value at 177.5.
  w.SetEulerAngles({0, 0, -5});
  DORotate(w, {0, 0, 0}, 1).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(w.eulerAngles().z, -2.5f, 1e-3f);
}

using FrameTest = TweenTest;

TEST_F(FrameTest, TweenMadeBeforeStepFiveMovesInThatSameFrame) {
  Transform& t = Make();
  auto& hook = t.gameObject().AddComponent<Hook>();
  Frames(1);  // the hook's first update runs from the next frame on
  hook.once = [&] { DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear); };
  Frames(1);
  EXPECT_NEAR(t.localPosition.x, 1.0f / 60, 1e-6f);
}

TEST_F(FrameTest, TweenMadeInACompletionCallbackMovesFromTheNextFrame) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  // Two frames long, so the callback runs in the second frame's tween step. The new tween then
  // gets one ordinary frame of progress in the third, with no catching up.
  DOLocalMoveX(a, 1, 2.0f / 60).OnCompleteUnbound([&] { DOLocalMoveX(b, 1, 1).SetEase(Ease::Linear); });
  Frames(2);
  EXPECT_FLOAT_EQ(a.localPosition.x, 1);
  EXPECT_FLOAT_EQ(b.localPosition.x, 0) << "made during step 5: waits for the next frame";
  Frames(1);
  EXPECT_NEAR(b.localPosition.x, 1.0f / 60, 1e-6f);
}

TEST_F(FrameTest, CompletionCallbacksRunInTimeOrderAndChainsFollowEachOther) {
  Transform& t = Make();
  std::vector<std::string> log;
  // Tags each entry with the frame number, so the log checks both the order and the exact frame of
  // every callback.
  auto at = [&](const char* what) { log.push_back(what + std::string("@") + std::to_string(scene.time.frameCount)); };
  // Each link starts inside the previous one's callback and moves from the next frame, so no time
  // is lost between them: 30, then 30 + 30 = 60, then 60 + 15 = 75.
  DOLocalMoveX(t, 1, 0.5f).OnCompleteUnbound([&] {
    at("first");
    DOLocalMoveX(t, 0, 0.5f).OnCompleteUnbound([&] {
      at("second");
      DOLocalMoveX(t, 2, 0.25f).OnCompleteUnbound([&] { at("third"); });
    });
  });
  // Ends in the same frame as the first move; the expected log puts the tween made earlier first.
  DOScale(t, 2, 0.5f).OnCompleteUnbound([&] { at("same frame, made later"); });
  DOScaleY(t, 2, 0.2f).OnCompleteUnbound([&] { at("shorter"); });
  Seconds(2);
  EXPECT_EQ(log,
            (std::vector<std::string>{"shorter@12", "first@30", "same frame, made later@30", "second@60", "third@75"}));
  EXPECT_FLOAT_EQ(t.localPosition.x, 2);
}

TEST_F(FrameTest, TimeScaleZeroFreezesTweensDelaysAndShakes) {
  Transform& mover = Make("mover");
  Transform& waiter = Make("waiter");
  Transform& shaker = Make("shaker");
  bool done = false;
  DOLocalMoveX(mover, 1, 1).SetEase(Ease::Linear).OnCompleteUnbound([&] { done = true; });
  DOLocalMoveY(waiter, 1, 0.1f).SetDelay(0.5f);
  DOShakePosition(shaker, 1, 1.0f);
  // At frame 15 the mover is a quarter of the way and the waiter has used half its delay, so the
  // pause catches a moving tween, a pending delay and a running shake.
  Seconds(0.25);
  const float x = mover.localPosition.x;
  const Vector3 shaken = shaker.localPosition;
  scene.time.timeScale = 0;
  Seconds(2);
  EXPECT_FLOAT_EQ(mover.localPosition.x, x);
  EXPECT_FLOAT_EQ(waiter.localPosition.y, 0);
  EXPECT_EQ(shaker.localPosition, shaken);
  EXPECT_FALSE(done);
  scene.time.timeScale = 1;
  // 15 + 44 = 59 frames of scaled time; the next one completes the mover. The waiter was due at
  // 0.6 s, frame 36, so it has already arrived.
  Frames(44);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done) << "finishes after 1 s of scaled time, the paused 2 s not counted";
  EXPECT_FLOAT_EQ(waiter.localPosition.y, 1);
}

TEST_F(FrameTest, ActiveCountCountsASequenceOnce) {
  Transform& t = Make();
  DOLocalMoveX(t, 1, 1);
  DOScale(t, 2, 1);
  Sequence s = NewSequence(scene);
  // The two appended moves run one after the other for 2 s and count as one entry. That makes 3 at
  // first, 1 once the two loose tweens end, and 0 when the sequence does.
  s.Append(DOLocalMoveY(t, 1, 1)).Append(DOLocalMoveY(t, 0, 1));
  EXPECT_EQ(ActiveCount(scene), 3u);
  Seconds(1);
  EXPECT_EQ(ActiveCount(scene), 1u);
  Seconds(1);
  EXPECT_EQ(ActiveCount(scene), 0u);
}

}  // namespace
}  // namespace zaz::tween
