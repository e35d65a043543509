#pragma once
// A tile's kind, kept as fields beside its look: what the director laid on
// it (the board table counts that from the start of its flip) and what its
// face shows now (beams, steps and the bot's eye meet that).

#include "engine/Object.h"
#include "hazards/HazardKind.h"

namespace zaz {

class TileKind : public Component {
 public:
  HazardId kind = HazardId::Floor;   ///< laid by the director
  HazardId shown = HazardId::Floor;  ///< shown by the face
};

/// What the tile's face shows (a floor for an object that is no tile).
inline HazardId ShownKind(const SceneObject& tile) {
  const TileKind* k = tile.GetComponent<TileKind>();
  return k ? k->shown : HazardId::Floor;
}
inline const HazardKind& ShownHazard(const SceneObject& tile) { return Kind(ShownKind(tile)); }

}  // namespace zaz
