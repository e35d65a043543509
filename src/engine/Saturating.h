#pragma once
// Counters that stop at the ends of the int range instead of wrapping: a purse
// or a statistic at its largest stays there rather than turning negative.

#include <climits>

namespace zaz {

inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT_MAX : INT_MIN;
}

/// The coins of the game and the purse together, which may pass INT_MAX.
inline long long CoinsTogether(int gameMoney, int purse) { return static_cast<long long>(gameMoney) + purse; }

}  // namespace zaz
