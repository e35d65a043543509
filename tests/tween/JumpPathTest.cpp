/*
 * Plays jumps and paths on a transform and compares its world position with points worked out by
 * hand. Jump tests step to a few chosen times, or look at every frame where each one must hold.
 * Path tests record a trace, one position per frame, and measure how near it comes to the given
 * points and how even its steps are. Most end on an exact comparison, since the last frame must
 * land on the end itself and not merely close to it.
 */
#include <algorithm>
#include <vector>

#include "TweenFixture.h"

namespace zaz::tween {
namespace {

using JumpTest = TweenTest;

TEST_F(JumpTest, ArcPeaksAtMidTimeAndLandsOnTheEnd) {
  // The avatar's step: one jump of height 1.5, linear in time through the
  // single-flash ease.
  Transform& t = Make();
  t.SetPosition({-1, 2, 0});
  bool landed = false;
  DOJump(t, {1, 2, 0}, 1.5f, 1, 1).SetEase(Ease::Flash).OnCompleteUnbound([&] { landed = true; });
  Seconds(0.25);
  // The arc is a parabola: at a quarter of the way its height is 4 * 0.25 * 0.75 = 0.75 of the
  // peak, added to the base y of 2.
  ExpectNear(t.position(), {-0.5f, 2 + 1.5f * 0.75f, 0});
  Seconds(0.25);
  ExpectNear(t.position(), {0, 3.5f, 0});
  Seconds(0.5);
  EXPECT_TRUE(landed);
  EXPECT_EQ(t.position(), Vector3(1, 2, 0));
}

TEST_F(JumpTest, SeveralJumpsTouchDownBetweenArcs) {
  Transform& t = Make();
  // Two jumps share the one second, half a second each, so the peaks fall at 0.25 and 0.75 s and
  // the touchdown between them at 0.5 s.
  DOJump(t, {4, 0, 0}, 1, 2, 1).SetEase(Ease::Linear);
  Seconds(0.25);
  ExpectNear(t.position(), {1, 1, 0});
  Seconds(0.25);
  ExpectNear(t.position(), {2, 0, 0});
  Seconds(0.25);
  ExpectNear(t.position(), {3, 1, 0});
}

TEST_F(JumpTest, RelativeJumpAndSnapping) {
  Transform& t = Make();
  t.SetPosition({1, 1, 0});
  DOJump(t, {2, 0, 0}, 3, 1, 1, /*snapping=*/true).SetRelative();
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    // Snapping has to hold on every frame, not just at the end, so each position is compared with
    // its own rounding.
    EXPECT_EQ(t.position().x, std::round(t.position().x));
    EXPECT_EQ(t.position().y, std::round(t.position().y));
  }
  EXPECT_EQ(t.position(), Vector3(3, 1, 0));
}

TEST_F(JumpTest, WorldPositionUnderAParent) {
  Transform& parent = Make("parent");
  parent.localPosition = {10, 0, 0};
  parent.localScale = {2, 2, 1};
  Transform& t = scene.CreateObject("child", &parent).transform();
  DOJump(t, {12, 4, 0}, 1, 1, 0.5f);
  Seconds(0.5);
  ExpectNear(t.position(), {12, 4, 0});
  // The parent's offset and scale are undone: (12 - 10) / 2 = 1 and 4 / 2 = 2.
  ExpectNear(t.localPosition, {1, 2, 0});
}

// An empty trace gives 1e9, so the distance checks fail instead of passing by accident.
float Nearest(const std::vector<Vector3>& trace, Vector3 p) {
  float best = 1e9f;
  for (Vector3 q : trace) best = std::min(best, Vector3::Distance(p, q));
  return best;
}

class PathFixture : public TweenTest {
 public:
  // Samples after each frame, so the position before the first frame is not in the trace.
  std::vector<Vector3> Run(Transform& t, int frames) {
    std::vector<Vector3> out;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      out.push_back(t.position());
    }
    return out;
  }
};

TEST_F(PathFixture, PassesThroughEveryPointAtAnEvenPaceAndEndsOnTheLast) {
  Transform& t = Make();
  t.SetPosition({0, 0, 0});
  const std::vector<Vector3> points{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}};  // starts with the start itself
  bool done = false;
  DOPath(t, points, 6, 10).SetEase(Ease::Linear).OnCompleteUnbound([&] { done = true; });
  // 6 s at 60 frames a second. The straight legs add up to about 6.24, so one step is roughly
  // 0.017, which is why a bound of 0.02 can be asked of every point.
  const std::vector<Vector3> trace = Run(t, 360);
  for (Vector3 p : points) EXPECT_LT(Nearest(trace, p), 0.02f) << ToString(p);
  EXPECT_TRUE(done);
  EXPECT_EQ(trace.back(), Vector3(0, 2, 1));

  // Constant speed along the curve: the step from frame to frame barely varies.
  float shortest = 1e9f, longest = 0;
  for (size_t i = 1; i < trace.size(); ++i) {
    const float d = Vector3::Distance(trace[i - 1], trace[i]);
    shortest = std::min(shortest, d);
    longest = std::max(longest, d);
  }
  EXPECT_LT(longest, 1.25f * shortest);
}

TEST_F(PathFixture, FirstPointEqualToTheStartIsSkipped) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  a.SetPosition({1, 1, 0});
  b.SetPosition({1, 1, 0});
  DOPath(a, {{1, 1, 0}, {3, 1, 0}, {3, 4, 0}}, 1);
  DOPath(b, {{3, 1, 0}, {3, 4, 0}}, 1);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    // Compared on every frame: a zero-length first leg that was kept would cost time or bend the
    // curve, even if both paths ended alike.
    ExpectNear(a.position(), b.position(), 1e-5f);
  }
}

TEST_F(PathFixture, RelativePathIsOffsetFromTheStart) {
  Transform& t = Make();
  t.SetPosition({5, 5, 0});
  // Each point is offset from the start, not from the point before it: (1, 1) on (5, 5) ends at
  // (6, 6), where chaining would end at (7, 6).
  DOPath(t, {{1, 0, 0}, {1, 1, 0}}, 1).SetRelative();
  const std::vector<Vector3> trace = Run(t, 60);
  EXPECT_LT(Nearest(trace, {6, 5, 0}), 0.05f);
  EXPECT_EQ(trace.back(), Vector3(6, 6, 0));
}

}  // namespace
}  // namespace zaz::tween
