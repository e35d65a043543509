/*
 * Steps a scene in fixed 1/60 s frames and reads the shaken transform back to check how shake
 * tweens behave. One parameterised suite runs the same checks on position, rotation and scale,
 * with two helpers turning the parameter into the field to read and the call to start. The
 * remaining tests each pin one option or property, such as fading, snapping, delay, looping or the
 * scene's seed. Durations are whole numbers of frames, so completion can be tied to a single step.
 */
#include <algorithm>
#include <vector>

#include "TweenFixture.h"

namespace zaz::tween {
namespace {

enum class Shaken { Position, Rotation, Scale };

// Returns a reference, so the same call both sets the start value and reads the shaken one. With
// no default label a compiler can warn about an unhandled enumerator; without that warning a new
// one would silently be treated as Scale.
Vector3& FieldOf(Transform& t, Shaken what) {
  switch (what) {
    case Shaken::Position:
      return t.localPosition;
    case Shaken::Rotation:
      return t.localEulerAngles;
    case Shaken::Scale:
      break;
  }
  return t.localScale;
}

Tween StartShake(Transform& t, Shaken what, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
  switch (what) {
    case Shaken::Position:
      return DOShakePosition(t, duration, strength, vibrato, randomness, false, fadeOut);
    case Shaken::Rotation:
      return DOShakeRotation(t, duration, strength, vibrato, randomness, fadeOut);
    case Shaken::Scale:
      break;
  }
  return DOShakeScale(t, duration, strength, vibrato, randomness, fadeOut);
}

class ShakeKinds : public TweenTest, public ::testing::WithParamInterface<Shaken> {};

TEST_P(ShakeKinds, MovesAroundItsStartAndEndsExactlyOnIt) {
  Transform& t = Make();
  const Vector3 start{1.1f, -2.3f, 0.7f};
  FieldOf(t, GetParam()) = start;
  bool done = false;
  StartShake(t, GetParam(), 0.5f, 0.4f, 30, 90, /*fadeOut=*/true).OnCompleteUnbound([&] { done = true; });
  float farthest = 0;
  // 0.5 s is 30 frames, so this covers all but the last and the tween must still be running
  // afterwards.
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    const Vector3 offset = FieldOf(t, GetParam()) - start;
    farthest = std::max(farthest, offset.magnitude());
    // The strength bounds each axis, not the length: an offset of 0.4 on all three axes is about
    // 0.69 long.
    EXPECT_LE(std::fabs(offset.x), 0.4f + 1e-5f);
    EXPECT_LE(std::fabs(offset.y), 0.4f + 1e-5f);
    EXPECT_LE(std::fabs(offset.z), 0.4f + 1e-5f);
  }
  EXPECT_GT(farthest, 0.1f) << "it shook";
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  const Vector3 end = FieldOf(t, GetParam());
  EXPECT_EQ(end.x, start.x);  // exactly, not within a tolerance
  EXPECT_EQ(end.y, start.y);
  EXPECT_EQ(end.z, start.z);
}

INSTANTIATE_TEST_SUITE_P(All, ShakeKinds, ::testing::Values(Shaken::Position, Shaken::Rotation, Shaken::Scale));

using ShakeTest = TweenTest;

TEST_F(ShakeTest, NumberStrengthShakesAPositionInThePlaneOnly) {
  Transform& t = Make();
  t.localPosition = {0, 0, 5};
  DOShakePosition(t, 1, 1.0f, 20, 180, false, false);
  bool movedX = false, movedY = false;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_EQ(t.localPosition.z, 5);
    // The flags latch, since x and y need not be far out in the same frame.
    movedX |= std::fabs(t.localPosition.x) > 0.2f;
    movedY |= std::fabs(t.localPosition.y) > 0.2f;
  }
  EXPECT_TRUE(movedX && movedY);
}

TEST_F(ShakeTest, VectorStrengthLeavesItsZeroAxesStill) {
  Transform& t = Make();
  t.localScale = {0.5f, 0.5f, 1};
  DOShakeScale(t, 1, Vector3{0.1f, 0.2f, 0}, 10, 90, false);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_EQ(t.localScale.z, 1);
    EXPECT_LE(std::fabs(t.localScale.y - 0.5f), 0.2f + 1e-5f);
  }
  EXPECT_EQ(t.localScale, Vector3(0.5f, 0.5f, 1));
}

TEST_F(ShakeTest, FadeOutShrinksTheOffsetsTowardsTheEnd) {
  Transform& t = Make();
  DOShakePosition(t, 2, 1.0f, 30, 90, false, /*fadeOut=*/true);
  float early = 0, late = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // Compares the first and last 40 of 120 frames; summing many offsets keeps one random small or
    // large one from deciding the result.
    if (i < 40) early += t.localPosition.magnitude();
    if (i >= 80) late += t.localPosition.magnitude();
  }
  EXPECT_GT(early, 2 * late);
}

TEST_F(ShakeTest, SnappingShakesByWholeUnits) {
  Transform& t = Make();
  t.localPosition = {3, 4, 0};
  DOShakePosition(t, 1, 3.0f, 20, 90, /*snapping=*/true, false);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_EQ(t.localPosition.x, std::round(t.localPosition.x));
    EXPECT_EQ(t.localPosition.y, std::round(t.localPosition.y));
  }
  EXPECT_EQ(t.localPosition, Vector3(3, 4, 0));
}

TEST_F(ShakeTest, ShakesStartFromTheValueAfterTheDelay) {
  Transform& t = Make();
  DOShakeRotation(t, 0.5f, 5.0f).SetDelay(0.5f);
  // The delay ends at frame 30. The angle changes at frame 15, the next check falls at frame 45,
  // halfway through the shake, and the last at frame 60, its end. A start read at creation would
  // keep z within 5 of 0 instead of 90.
  Seconds(0.25);
  t.localEulerAngles = {0, 0, 90};
  Seconds(0.5);
  EXPECT_NEAR(t.localEulerAngles.z, 90, 5.0f + 1e-4f);
  Seconds(0.25);
  EXPECT_EQ(t.localEulerAngles, Vector3(0, 0, 90));
}

TEST_F(ShakeTest, EndlessShakeComesBackToItsStartEveryLoop) {
  Transform& t = Make();
  t.localPosition = {100, 200, 0};
  DOShakePosition(t, 1, Vector3{2, 5, 1}, 2, 90, false, false).SetLoops(-1);
  for (int loop = 1; loop <= 3; ++loop) {
    Seconds(1);
    ExpectNear(t.localPosition, {100, 200, 0}, 1e-3f);
  }
}

TEST(ShakeSeed, SameSeedShakesTheSameWay) {
  auto path = [](uint64_t seed) {
    // Each call builds its own scene, so no random state carries over from one path to the next
    // and the seed alone can make them differ.
    Scene scene(seed);
    Transform& t = scene.CreateObject("t").transform();
    DOShakePosition(t, 0.5f, 1.0f, 20, 90);
    std::vector<float> xs;
    for (int i = 0; i < 30; ++i) {
      scene.Step(1.0f / 60);
      xs.push_back(t.localPosition.x);
    }
    return xs;
  };
  EXPECT_EQ(path(7), path(7));
  EXPECT_NE(path(7), path(8));
}

}  // namespace
}  // namespace zaz::tween
