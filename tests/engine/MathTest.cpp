// Approximate equality of vectors and colours, and the float helpers.

#include <gtest/gtest.h>

#include "engine/Math.h"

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

}  // namespace
}  // namespace zaz::test
