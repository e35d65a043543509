#include "bot/Judge.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace zaz::bot {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Every beam of the window once, with what the latest look knew of it; a
// beam that vanished before the death ends where it was last seen.
std::vector<Beam> BeamsOfWindow(const std::deque<Board>& history) {
  std::map<uint64_t, Beam> beams;
  std::map<uint64_t, double> lastSeen;
  for (const Board& b : history)
    for (const Beam& beam : b.beams) {
      beams[beam.id] = beam;
      lastSeen[beam.id] = b.time;
    }
  const double end = history.back().time;
  std::vector<Beam> out;
  for (auto& [id, beam] : beams) {
    if (lastSeen[id] < end) beam.endsAt = std::min(beam.endsAt, lastSeen[id] + kFrame);
    out.push_back(beam);
  }
  return out;
}

}  // namespace

Verdict JudgeDeath(const std::deque<Board>& history, const std::string& cause) {
  Verdict v;
  if (history.empty() || history.back().n <= 0) {
    v.reason = "no board to judge";
    return v;
  }
  const Board& last = history.back();
  v.windowTo = last.time;
  // A fall is no beam's doing: nothing to judge on the beams.
  const HazardKind* by = KindOfDeath(cause);
  if (cause.empty() || (by && by->step == StepMeets::Falls)) {
    v.reason = "the avatar stepped off the board or into a hole";
    v.windowFrom = last.time;
    return v;
  }
  Board truth = last;
  truth.beams = BeamsOfWindow(history);

  // The killer: the beam (or blast) covering the avatar's cell at the death;
  // the window opens when the earliest of them appeared.
  double from = last.time;
  for (const Beam& b : truth.beams) {
    double a, z;
    if (truth.CoverWindow(b, last.avatarX, last.avatarY, a, z) && a <= last.time + kFrame)
      from = std::min(from, b.spawnAt);
  }
  const Board* start = &history.front();
  for (const Board& b : history)
    if (b.time >= from) {
      start = &b;
      break;
    }
  v.windowFrom = start->time;

  // Safe once every beam known at the death is gone, or after a few calm seconds.
  double goal = last.time + kFrame;
  for (const Beam& b : truth.beams) goal = std::max(goal, std::min(b.endsAt, last.time + 3.0));

  const int n = truth.n;
  std::vector<char> reach(static_cast<size_t>(n * n), 0), next(reach.size());
  if (!truth.OnBoard(start->avatarX, start->avatarY)) {
    v.fair = false;
    v.reason = "the avatar was off the board when the killer appeared";
    return v;
  }
  reach[static_cast<size_t>(start->avatarX * n + start->avatarY)] = 1;
  constexpr std::array<std::array<int, 2>, 5> kMoves{{{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
  for (double t = start->time; t < goal; t += kFrame) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        if (!reach[static_cast<size_t>(x * n + y)]) continue;
        for (const auto& m : kMoves) {
          const int nx = x + m[0], ny = y + m[1];
          // Standing still on the cell it is on is allowed even if the look
          // calls it a bomb's cell: only stepping onto a bomb sets it off.
          const bool stay = m[0] == 0 && m[1] == 0;
          if (!truth.OnBoard(nx, ny) || (!stay && !truth.Walkable(nx, ny))) continue;
          if (truth.Covered(nx, ny, t + kFrame)) continue;
          next[static_cast<size_t>(nx * n + ny)] = 1;
          any = true;
        }
      }
    if (!any) {
      v.fair = false;
      v.reason = "no path from the avatar's cell escapes every beam";
      return v;
    }
    reach.swap(next);
  }
  v.reason = "a path of moves escaped every beam";
  return v;
}

}  // namespace zaz::bot
