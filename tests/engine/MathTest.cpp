// Approximate equality of vectors and colours, and the float helpers.

#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine/PortableMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace zaz::test {
namespace {

// Compares vectors and colours a known distance apart on either side of the tolerance, then checks
// rounding and hex colour conversion on single values.
struct Gap {
  float distance;
  bool equal;
};

class Equality : public ::testing::TestWithParam<Gap> {};

// The squared difference must be below 1e-10: a gap of 1e-5 is the boundary.
TEST_P(Equality, HoldsJustInsideTheTolerance) {
  const Gap g = GetParam();
  // Splits the gap so that each type differs by d in total: 3 * (d/√3)², 2 * (d/√2)² and 4 *
  // (d/2)² all equal d². A per-component tolerance would fail these. For d = 1.02e-5, d² is
  // 1.04e-10, just too large.
  const float d = g.distance, diag = d / std::sqrt(3.0f), diag2 = d / std::sqrt(2.0f), half = d / 2;
  EXPECT_EQ(Vector3(1, 2, 3) == Vector3(1 + d, 2, 3), g.equal);
  EXPECT_EQ(Vector3(0, 0, 0) == Vector3(diag, diag, diag), g.equal);
  EXPECT_EQ(Vector3(-4, 0, 0) != Vector3(-4, 0, d), !g.equal);
  EXPECT_EQ(Vector2(0, 0) == Vector2(diag2, -diag2), g.equal);
  EXPECT_EQ(Color(0, 0, 0, 0) == Color(half, half, half, half), g.equal);
  EXPECT_EQ(Color(1, 1, 1, 1) != Color(1, 1, 1, 1 - d), !g.equal);
}

INSTANTIATE_TEST_SUITE_P(Gaps, Equality,
                         ::testing::Values(Gap{0, true}, Gap{0.98e-5f, true}, Gap{1.02e-5f, false}, Gap{1e-4f, false},
                                           Gap{1e-7f, true}));

TEST(MathHelpers, RoundingAndHex) {
  EXPECT_EQ(Mathf::RoundToEven(2.5), 2);
  EXPECT_EQ(Mathf::RoundToEven(3.5), 4);
  // 0.25 * 10 = 2.5 is a tie and goes to the even 2, giving 0.2.
  EXPECT_FLOAT_EQ(Mathf::RoundToTenth(0.25f), 0.2f);
  EXPECT_EQ(Mathf::Trunc(-1.7f), -1);
  EXPECT_EQ(Color::FromHex("#FF000080"), Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(Color::FromHex("nonsense"), Color::white());
  EXPECT_EQ(Color::FromHex("#GG0000"), Color::white());
  // 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex.
  EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHex(), "#FF8000FF");
}

// Within one float ulp of the long-double library result across the angles a
// game turns through (degrees to radians, a few turns either way, and beyond).
TEST(PortableMath, AgreesWithTheLibraryToAnUlp) {
  auto ulps = [](float got, long double want) {
    const float w = static_cast<float>(want);
    if (got == w) return 0.0f;
    return std::fabs(got - w) / (std::nextafter(std::fabs(w), INFINITY) - std::fabs(w));
  };
  float worst = 0;
  for (int i = -200000; i <= 200000; ++i) {
    const float a = static_cast<float>(i) * 0.0007f;  // about +-140 radians
    worst = std::max({worst, ulps(pmath::Sin(a), std::sin(static_cast<long double>(a))),
                      ulps(pmath::Cos(a), std::cos(static_cast<long double>(a)))});
    const float x = static_cast<float>(i) / 200000.0f;
    worst = std::max(worst, ulps(pmath::Asin(x), std::asin(static_cast<long double>(x))));
    const float y = static_cast<float>(i % 977) * 0.37f - 180, z = static_cast<float>(i % 613) * 0.29f - 88;
    worst =
        std::max(worst, ulps(pmath::Atan2(y, z), std::atan2(static_cast<long double>(y), static_cast<long double>(z))));
  }
  EXPECT_LE(worst, 1.0f);
  EXPECT_EQ(pmath::Sin(0.0f), 0.0f);
  EXPECT_EQ(pmath::Cos(0.0f), 1.0f);
  EXPECT_EQ(pmath::Atan2(0.0f, -1.0f), static_cast<float>(3.14159265358979323846));
  EXPECT_EQ(pmath::Atan2(-1.0f, 0.0f), static_cast<float>(-3.14159265358979323846 / 2));
  EXPECT_TRUE(std::isnan(pmath::Sin(INFINITY)));
}

// The bits themselves, pinned: a build that rounds one of them differently
// (a fused multiply-add, another reduction) would play a replay differently.
TEST(PortableMath, GivesTheSameBitsOnEveryBuild) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float v) {
    h ^= std::bit_cast<uint32_t>(v);
    h *= 1099511628211ull;
  };
  for (int i = -5000; i <= 5000; ++i) {
    const float a = static_cast<float>(i) * 0.0173f;
    mix(pmath::Sin(a));
    mix(pmath::Cos(a));
    mix(pmath::Asin(static_cast<float>(i) / 5000.0f));
    mix(pmath::Atan2(static_cast<float>(i % 71) - 35, static_cast<float>(i % 53) - 26));
  }
  EXPECT_EQ(h, 0xf1859332ab87a2faull) << std::hex << h;
}

}  // namespace
}  // namespace zaz::test
