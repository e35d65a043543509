#include "bot/Planner.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zaz::bot {

Skill Skill::Level(int level) {
  switch (std::clamp(level, 1, 4)) {
    case 1:
      return {30, 1, 12, 0.12};
    case 2:
      return {18, 2, 8, 0.05};
    case 3:
      return {10, 3, 5, 0.015};
    default:
      return {4, 4, 3, 0};
  }
}

namespace {

struct Step {
  const char* word;
  int dx, dy;
};
constexpr std::array<Step, 4> kSteps{{{"Up", 0, 1}, {"Bottom", 0, -1}, {"Left", -1, 0}, {"Right", 1, 0}}};

constexpr double kEnough = 4.0;  // seconds of calm that count as safe

struct Search {
  const Board& board;
  const PlannerOptions& options;
  double gap;
  double bestScore = -1e18;
  int bestFirst = -1;  // -1: stay

  double Score(int x, int y, double at, int moves) const {
    const double margin = std::min(board.NextCover(x, y, at) - at, kEnough);
    double score = margin * 10 - moves * 0.2;
    // A cell with ways out is worth more than a dead end by the edge.
    int exits = 0;
    for (const Step& s : kSteps) exits += board.Walkable(x + s.dx, y + s.dy);
    score += exits * 0.3;
    if (options.takePickups && board.HasPickup(x, y) && margin >= kEnough) score += 6;
    return score;
  }

  void Walk(int x, int y, double at, int moves, int first) {
    const double score = Score(x, y, at, moves);
    if (score > bestScore) {
      bestScore = score;
      bestFirst = first;
    }
    if (moves >= options.skill.depth) return;
    for (int i = 0; i < static_cast<int>(kSteps.size()); ++i) {
      const int nx = x + kSteps[static_cast<size_t>(i)].dx;
      const int ny = y + kSteps[static_cast<size_t>(i)].dy;
      if (!board.Walkable(nx, ny)) continue;
      // Entering a cell under a beam, or a bomb's blast,
      // is a death; a cell that a beam reaches before the next key press is
      // only worth it as the last step (its score says how bad it is).
      if (board.Covered(nx, ny, at)) continue;
      if (board.NextCover(nx, ny, at) < at + gap && moves + 1 < options.skill.depth) continue;
      Walk(nx, ny, at + gap, moves + 1, first < 0 ? i : first);
    }
  }
};

}  // namespace

std::string ChooseMove(const Board& seen, const PlannerOptions& options) {
  if (seen.n <= 0 || !seen.OnBoard(seen.avatarX, seen.avatarY)) return {};
  Search search{seen, options, options.skill.moveGapFrames / 60.0};
  search.Walk(seen.avatarX, seen.avatarY, seen.time, 0, -1);
  if (search.bestFirst < 0) return {};
  return kSteps[static_cast<size_t>(search.bestFirst)].word;
}

}  // namespace zaz::bot
