#pragma once
// A simple player for long runs: whenever the avatar's cell is marked unsafe
// in the board table, it steps to a neighbour that is not.

#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Physics.h"
#include "game/GameManager.h"
#include "player/Player.h"

namespace zaz::testing {

class Bot {
 public:
  Bot(GameManager& gm, GameAlgorithm& algo, TileManager& tiles, Player& player)
      : gm_(gm), algo_(algo), tiles_(tiles), player_(player) {}

  /// One look at the board; moves at most once. Returns true when it moved.
  bool Think() {
    if (!gm_.isGamePlaying || tiles_.ChangingGrid || !tiles_.HasBoard()) return false;
    const Vector3 p = player_.wantedPos;
    if (Safe(p.x, p.y)) return false;
    const float t = tiles_.tileSize;
    struct Option {
      const char* word;
      float dx, dy;
    };
    for (const Option& o : {Option{"Up", 0, t}, Option{"Bottom", 0, -t}, Option{"Left", -t, 0}, Option{"Right", t, 0}})
      if (Safe(p.x + o.dx, p.y + o.dy)) {
        gm_.MoveCharacter(o.word);
        ++moves;
        return true;
      }
    return false;
  }
  int moves = 0;

 private:
  bool Safe(float x, float y) const {
    if (!tiles_.DoesTileExist(x, y)) return false;
    int cx, cy;
    tiles_.CellOf(x, y, cx, cy);
    const auto& table = algo_.BoardTable;
    if (cx < 0 || cy < 0 || cx >= static_cast<int>(table.size()) || cy >= static_cast<int>(table.size())) return false;
    if (table[static_cast<size_t>(cx)][static_cast<size_t>(cy)] > 0) return false;
    SceneObject* tile = tiles_.GetTile(cx, cy);
    return tile && !tile->GetComponent<Collider2D>();  // never into a wall or a hole
  }
  GameManager& gm_;
  GameAlgorithm& algo_;
  TileManager& tiles_;
  Player& player_;
};

}  // namespace zaz::testing
