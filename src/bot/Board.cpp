#include "bot/Board.h"

#include <algorithm>
#include <cstdlib>

namespace zaz::bot {

namespace {
// The avatar's hit box reaches into a cell a little before the beam's front
// reaches the cell's centre; a frame of slack covers the rest.
constexpr double kFrame = 1.0 / 60.0;
// A bomb set off by a beam hurts the avatar in its 3 x 3 area at once.
constexpr double kBlastSeconds = 3 * kFrame;
}  // namespace

bool Board::HasPickup(int x, int y) const {
  return std::find(pickups.begin(), pickups.end(), x * n + y) != pickups.end();
}

int Board::IndexAlong(const Beam& b, int x, int y) const {
  const int across = b.alongRow ? y : x;
  const int along = b.alongRow ? x : y;
  if (across != b.line) return -1;
  return b.fromLow ? along : n - 1 - along;
}

bool Board::CoverWindow(const Beam& b, int x, int y, double& from, double& to) const {
  const int i = IndexAlong(b, x, y);
  if (i >= 0 && i < b.length) {
    from = b.fireAt + (static_cast<double>(i) + 0.5) * b.secondsPerCell - kFrame;
    to = b.endsAt;
    return from < to;
  }
  // A bomb on the beam's path goes off when the front reaches it.
  for (int bx = std::max(0, x - 1); bx <= std::min(n - 1, x + 1); ++bx)
    for (int by = std::max(0, y - 1); by <= std::min(n - 1, y + 1); ++by) {
      if (At(bx, by) != Ground::Bomb) continue;
      const int j = IndexAlong(b, bx, by);
      if (j < 0 || j >= b.length) continue;
      from = b.fireAt + static_cast<double>(j) * b.secondsPerCell - kFrame;
      to = from + kBlastSeconds + kFrame;
      return true;
    }
  return false;
}

bool Board::Covered(int x, int y, double t) const {
  for (const Beam& b : beams) {
    double from, to;
    if (CoverWindow(b, x, y, from, to) && t >= from && t < to) return true;
  }
  return false;
}

double Board::NextCover(int x, int y, double after) const {
  double first = kForever;
  for (const Beam& b : beams) {
    double from, to;
    if (!CoverWindow(b, x, y, from, to) || to <= after) continue;
    first = std::min(first, std::max(from, after));
  }
  return first;
}

}  // namespace zaz::bot
