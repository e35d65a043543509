#pragma once
// What the bot and its judge reason about: the board's cells, the avatar's
// cell and every beam as a line of cells with the times it covers them. The
// bot builds it from what a player sees; the judge from the true state.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "hazards/HazardKind.h"

namespace zaz::bot {

// A cell's ground is what its kind's declaration says the eye reads.
using zaz::Ground;

inline constexpr double kForever = std::numeric_limits<double>::infinity();

/// One laser. Cells along its line are counted from the emitter's side.
struct Beam {
  uint64_t id = 0;
  bool alongRow = false;  ///< sweeps a row (else a column)
  int line = 0;           ///< the row's y or the column's x
  bool fromLow = true;    ///< emitter on the side of index 0
  double spawnAt = 0;     ///< when it appeared (starts charging)
  double fireAt = 0;      ///< when the beam starts to grow
  double secondsPerCell = 0;
  int length = 0;  ///< cells it reaches before the first wall
  double endsAt = kForever;
};

struct Board {
  int n = 0;
  double time = 0;
  std::vector<Ground> ground;  ///< x * n + y
  int avatarX = 0, avatarY = 0;
  std::vector<Beam> beams;
  std::vector<int> pickups;  ///< x * n + y of coins and shields

  bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < n && y < n; }
  Ground At(int x, int y) const { return ground[static_cast<size_t>(x * n + y)]; }
  bool Walkable(int x, int y) const { return OnBoard(x, y) && At(x, y) == Ground::Floor; }
  bool HasPickup(int x, int y) const;

  /// The cell's place along the beam's line (0 next to the emitter), or -1.
  int IndexAlong(const Beam& b, int x, int y) const;
  /// The time window in which the beam (or a bomb it sets off) covers the
  /// cell; false when it never does.
  bool CoverWindow(const Beam& b, int x, int y, double& from, double& to) const;
  /// Whether anything covers the cell at time t.
  bool Covered(int x, int y, double t) const;
  /// The first moment from `after` on at which the cell is covered (kForever if never).
  double NextCover(int x, int y, double after) const;
};

}  // namespace zaz::bot
