// The scene's random source: bounds, coverage and reproducibility.

#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"

namespace zaz::test {
namespace {

// Draws from seeded generators and checks that integers exclude their upper bound, that floats may
// reach both ends, and that a seed fixes the sequence. The parameterised tests draw thousands of
// values per range and look at bounds and spread; the others take on empty, very wide and rounding
// cases. Fixed seeds make each run repeat the same draws.
struct IntRange {
  int min, max;
};

class IntDraws : public ::testing::TestWithParam<IntRange> {};

TEST_P(IntDraws, ExcludeTheUpperBoundAndCoverEveryValue) {
  const IntRange r = GetParam();
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    const int v = random.Range(r.min, r.max);
    ASSERT_GE(v, r.min);
    ASSERT_LT(v, r.max);
    seen.insert(v);
  }
  // With all draws in range, as many distinct values as the range holds means that none was
  // missed. The widest range has 48 values, about 83 draws for each.
  EXPECT_EQ(seen.size(), static_cast<size_t>(r.max - r.min));
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntDraws,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{0, 3}, IntRange{-3, 3},
                                           IntRange{1, 5}, IntRange{0, 9}, IntRange{10, 58}, IntRange{-100, -97}));

TEST(RandomDraws, EmptyOrReversedIntegerRangeGivesTheLowerArgument) {
  Random random(3);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(RandomDraws, WideIntegerRangeStaysInside) {
  Random random(11);
  for (int i = 0; i < 1000; ++i) {
    // The width, 2^32 - 1, does not fit in an int, so computing it in signed arithmetic would
    // overflow.
    const int v = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(v, std::numeric_limits<int>::max());
  }
}

struct FloatRange {
  float min, max;
};

class FloatDraws : public ::testing::TestWithParam<FloatRange> {};

TEST_P(FloatDraws, StayWithinBothEnds) {
  const FloatRange r = GetParam();
  // A range may be given reversed, as {5, 1} is, so the bounds are sorted before checking.
  const float lo = std::min(r.min, r.max), hi = std::max(r.min, r.max);
  Random random(5);
  // Each starts at the opposite end, so the draws pull them apart.
  float least = hi, most = lo;
  for (int i = 0; i < 20000; ++i) {
    const float v = random.Range(r.min, r.max);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    least = std::min(least, v);
    most = std::max(most, v);
  }
  // The draws spread over the whole range.
  EXPECT_LT(least - lo, (hi - lo) * 0.01f + 1e-6f);
  // The extra 1e-6 lets the empty range {2, 2} pass, where both sides would otherwise be 0.
  EXPECT_LT(hi - most, (hi - lo) * 0.01f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Ranges, FloatDraws,
                         ::testing::Values(FloatRange{0, 1}, FloatRange{-0.1f, 0.3f}, FloatRange{-1, 1},
                                           FloatRange{0.35f, 0.7f}, FloatRange{2, 2}, FloatRange{5, 1},
                                           FloatRange{-1e6f, 1e-3f}, FloatRange{100.1f, 100.3f}));

TEST(RandomDraws, TopDrawLandsOnTheUpperBoundNotPastIt) {
  // Seed 39061301 draws value() == 1 first; at that draw lo + (hi - lo)
  // rounds past hi for this range in float arithmetic.
  constexpr uint64_t kTopSeed = 39061301;
  EXPECT_EQ(Random(kTopSeed).value(), 1.0f);
  const float lo = -82.9911575f, hi = 65.9206696f;
  // A new generator each time makes this its first draw, the one that gives 1.
  EXPECT_EQ(Random(kTopSeed).Range(lo, hi), hi);
  EXPECT_EQ(Random(kTopSeed).Range(hi, lo), lo) << "reversed, the draw goes from the first to the second";
}

TEST(RandomDraws, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    EXPECT_EQ(a.value(), b.value());
    differs |= x != c.Range(0, 1000);
    // Discards a draw to keep c in step with a and b, which each take two per round.
    c.value();
  }
  EXPECT_TRUE(differs);
  // Seeding again after 200 draws must return a to the start of its sequence.
  a.Seed(42);
  Random fresh(42);
  EXPECT_EQ(a.NextU32(), fresh.NextU32());
}

}  // namespace
}  // namespace zaz::test
