#pragma once
// The one seedable source of pseudo-random numbers of a scene. Integer draws
// exclude the upper bound, float draws include both ends. The generator and
// the draws are our own, so a seed gives the same run on every platform.

#include <cstdint>

namespace zaz {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5A5A2026ull) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  /// min <= value < max; returns min when max <= min.
  int Range(int min, int max);
  /// min <= value <= max.
  float Range(float min, float max);
  /// 0 <= value <= 1.
  float value();

 private:
  uint64_t state_[4];
};

}  // namespace zaz
