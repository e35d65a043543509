#pragma once
// Looking at the live scene. The bot sees what a player sees: the tiles'
// looks, the avatar, the lasers with how long they have been charging (it
// notices a new one only after its reaction delay), their beams, bombs,
// coins and shields. The judge uses the same look with nothing held back.

#include <cstdint>
#include <unordered_map>

#include "bot/Board.h"
#include "scene/MainScene.h"

namespace zaz::bot {

/// Remembers when each laser was first seen and when its beam started, the
/// way a player's eye does; one per game.
class LaserClock {
 public:
  /// Call once a frame, after the frame ran.
  void Observe(const MainScene& refs, double now);
  /// The board at `now`, leaving out lasers younger than `reactionSeconds`.
  Board Look(const MainScene& refs, double now, double reactionSeconds) const;

 private:
  struct Seen {
    double spawnAt = 0;
    double fireAt = -1;
    double lastSeen = 0;
  };
  std::unordered_map<uint64_t, Seen> seen_;
};

}  // namespace zaz::bot
