/*
 * Checks the easing curves as plain functions, without a scene or frames. Each row of the table
 * names a curve, an overshoot, a time and the value expected, and one parameterised test runs
 * through them. A last test pins the defaults, which the other suites lean on whenever they leave
 * the ease out.
 */
#include <gtest/gtest.h>

#include "tween/Tween.h"

namespace zaz::tween {
namespace {

struct EaseCase {
  Ease ease;
  // Scales the dip or overshoot of the Back curves; for Flash its whole part is the number of
  // flashes.
  float overshoot;
  float t;
  float expected;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, GivesTheCurveValue) {
  const EaseCase c = GetParam();
  EXPECT_NEAR(Evaluate(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
}

constexpr float kS = kDefaultOvershoot;

// In-out curves squeeze the in half into the first half of the time: InOutQuad at 0.25 gives 2 *
// 0.25 * 0.25 = 0.125, and 0.75 mirrors it to 0.875. InBack at 0.5 gives 0.25 * (2.70158 * 0.5 -
// 1.70158) = -0.0876975, and OutBack is 1 minus that. Flash at 2.9 counts as 2: up to 1 at half
// time, back to 0 at the end. With 3 the middle falls half way down the second leg, 0.5, and the
// end is up again.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(
        EaseCase{Ease::Linear, kS, 0, 0}, EaseCase{Ease::Linear, kS, 0.5f, 0.5f}, EaseCase{Ease::Linear, kS, 1, 1},
        EaseCase{Ease::InSine, kS, 0, 0}, EaseCase{Ease::InSine, kS, 0.5f, 0.2928932f},
        EaseCase{Ease::InSine, kS, 1, 1}, EaseCase{Ease::OutSine, kS, 0, 0},
        EaseCase{Ease::OutSine, kS, 0.5f, 0.7071068f}, EaseCase{Ease::OutSine, kS, 1, 1},
        EaseCase{Ease::InOutSine, kS, 0, 0}, EaseCase{Ease::InOutSine, kS, 0.25f, 0.1464466f},
        EaseCase{Ease::InOutSine, kS, 0.5f, 0.5f}, EaseCase{Ease::InOutSine, kS, 1, 1},
        EaseCase{Ease::InQuad, kS, 0, 0}, EaseCase{Ease::InQuad, kS, 0.5f, 0.25f}, EaseCase{Ease::InQuad, kS, 1, 1},
        EaseCase{Ease::OutQuad, kS, 0, 0}, EaseCase{Ease::OutQuad, kS, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, kS, 1, 1},
        EaseCase{Ease::InOutQuad, kS, 0, 0}, EaseCase{Ease::InOutQuad, kS, 0.25f, 0.125f},
        EaseCase{Ease::InOutQuad, kS, 0.5f, 0.5f}, EaseCase{Ease::InOutQuad, kS, 0.75f, 0.875f},
        EaseCase{Ease::InOutQuad, kS, 1, 1}, EaseCase{Ease::InCubic, kS, 0, 0},
        EaseCase{Ease::InCubic, kS, 0.5f, 0.125f}, EaseCase{Ease::InCubic, kS, 1, 1},
        EaseCase{Ease::OutCubic, kS, 0, 0}, EaseCase{Ease::OutCubic, kS, 0.5f, 0.875f},
        EaseCase{Ease::OutCubic, kS, 1, 1}, EaseCase{Ease::InOutCubic, kS, 0, 0},
        EaseCase{Ease::InOutCubic, kS, 0.25f, 0.0625f}, EaseCase{Ease::InOutCubic, kS, 0.5f, 0.5f},
        EaseCase{Ease::InOutCubic, kS, 0.75f, 0.9375f}, EaseCase{Ease::InOutCubic, kS, 1, 1},
        // Back dips below 0 (in) or overshoots 1 (out) by the overshoot's amount.
        EaseCase{Ease::InBack, kS, 0, 0}, EaseCase{Ease::InBack, kS, 0.5f, -0.0876975f},
        EaseCase{Ease::InBack, kS, 1, 1}, EaseCase{Ease::OutBack, kS, 0, 0},
        EaseCase{Ease::OutBack, kS, 0.5f, 1.0876975f}, EaseCase{Ease::OutBack, kS, 1, 1},
        EaseCase{Ease::InOutBack, kS, 0, 0}, EaseCase{Ease::InOutBack, kS, 0.25f, -0.0996818f},
        EaseCase{Ease::InOutBack, kS, 0.5f, 0.5f}, EaseCase{Ease::InOutBack, kS, 0.75f, 1.0996818f},
        EaseCase{Ease::InOutBack, kS, 1, 1},
        // Flash: the default overshoot truncates to one flash, a plain ramp.
        EaseCase{Ease::Flash, kS, 0, 0}, EaseCase{Ease::Flash, kS, 0.25f, 0.25f}, EaseCase{Ease::Flash, kS, 0.5f, 0.5f},
        EaseCase{Ease::Flash, kS, 1, 1}, EaseCase{Ease::Flash, 2.9f, 0.25f, 0.5f}, EaseCase{Ease::Flash, 2.9f, 0.5f, 1},
        EaseCase{Ease::Flash, 2.9f, 1, 0}, EaseCase{Ease::Flash, 3, 0.5f, 0.5f}, EaseCase{Ease::Flash, 3, 1, 1},
        // Out of range times are clamped.
        EaseCase{Ease::OutBack, kS, -1, 0}, EaseCase{Ease::InQuad, kS, 2, 1}));

// A change of default would shift every tween made without SetEase: half way in time it stands at
// 0.75 of its change, not at 0.5.
TEST(Ease, DefaultIsOutQuadWithTheStandardOvershoot) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_FLOAT_EQ(kDefaultOvershoot, 1.70158f);
}

}  // namespace
}  // namespace zaz::tween
