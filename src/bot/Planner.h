#pragma once
// The bot's choice of move: a search over the next few steps against the
// beams' timings it can see.

#include <string>

#include "bot/Board.h"

namespace zaz::bot {

struct Skill {
  int reactionFrames = 9;  ///< how long a new laser goes unnoticed
  int depth = 3;           ///< moves looked ahead
  int moveGapFrames = 5;   ///< the fastest it presses one key after another
  double slipChance = 0;   ///< chance that a move it means to make goes another way
  /// The named levels: 1 (a beginner) to 4 (an expert).
  static Skill Level(int level);
};

struct PlannerOptions {
  Skill skill;
  bool takePickups = true;
};

/// "Up", "Bottom", "Left", "Right", or empty to stay.
std::string ChooseMove(const Board& seen, const PlannerOptions& options);

}  // namespace zaz::bot
