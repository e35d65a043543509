#pragma once
// The judge: at a death, could any sequence of moves have saved the avatar
// from the moment its killer appeared? It replays the true beams (every
// laser, with its real start and length) over the true board, one key press
// a frame at most, and searches every path.

#include <deque>
#include <string>

#include "bot/Board.h"

namespace zaz::bot {

struct Verdict {
  bool fair = true;
  std::string reason;
  double windowFrom = 0;  ///< when the killer appeared
  double windowTo = 0;    ///< the death
};

/// Boards of the last few seconds, oldest first, the last one taken at the
/// death. `cause` is what killed the avatar ("Laser", "Bomb", "Void", ...).
Verdict JudgeDeath(const std::deque<Board>& history, const std::string& cause);

}  // namespace zaz::bot
