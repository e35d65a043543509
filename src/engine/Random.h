#pragma once
// The one seedable source of pseudo-random numbers of a scene. Integer draws
// exclude the upper bound, float draws include both ends. The generator and
// the draws are our own, so a seed gives the same run on every platform.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zaz {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5A5A2026ull) { Seed(seed); }
  void Seed(uint64_t seed);
  /// The generator's whole state: set back, the draws go on exactly from there.
  using State = std::array<uint64_t, 4>;
  State state() const { return {state_[0], state_[1], state_[2], state_[3]}; }
  void SetState(const State& s) {
    for (size_t i = 0; i < 4; ++i) state_[i] = s[i];
  }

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
