#include "hazards/HazardKind.h"

#include <array>

#include "director/GameAlgorithm.h"
#include "hazards/BombTrigger.h"

namespace zaz {

namespace {

void LayWall(GameAlgorithm& d, SceneObject& tile, Vector2) {
  d.TurnToBasicTile(tile);
  d.CreateBlockedTile(tile, false);
}
void LayBreakableWall(GameAlgorithm& d, SceneObject& tile, Vector2) {
  d.TurnToBasicTile(tile);
  d.CreateBlockedTile(tile, true);
}
void LayHole(GameAlgorithm& d, SceneObject& tile, Vector2) {
  d.TurnToBasicTile(tile);
  d.CreateBadTile(tile);
}
void LayBomb(GameAlgorithm& d, SceneObject&, Vector2 world) { d.SpawnBomb(world); }
void LayCoin(GameAlgorithm& d, SceneObject&, Vector2 world) { d.SpawnMoney(world); }
void LayShield(GameAlgorithm& d, SceneObject&, Vector2 world) { d.SpawnShield(world); }

void RemoveWall(GameAlgorithm& d, SceneObject& tile) { d.DestroyBlockedTile(tile); }
void RemoveHole(GameAlgorithm& d, SceneObject& tile) { d.DestroyBadTile(tile); }

// A bomb stands until it goes off; its object lingers a second after.
bool BombStands(const SceneObject& o) {
  const auto* bomb = o.GetComponent<BombTrigger>();
  return bomb && !bomb->exploding && !o.pendingDestroy();
}
bool PickupStands(const SceneObject& o) { return !o.pendingDestroy(); }

using G = GameAlgorithm;
using enum HazardId;
using enum TableMark;
using enum BeamMeets;
using enum StepMeets;

// Walls are drawn above the avatar's tiles; a hole lies edge-on, without a
// face, so a beam crosses it. A bomb marks its 3 x 3 blast until it goes off.
// A bomb's death is recorded under its own word where the game leaves the
// word to us; the statistics count it with the beams' (the lethal hit is
// shared).
// clang-format off
constexpr std::array<HazardKind, 7> kKinds{{
//  id             tag       face                     order marks  beam     step     death    seen as         lay               remove      standing
  {Floor,         "Tile",   &G::BasicTileSprite,      0,    None,  Passes,  Lands,   "",      Ground::Floor,  nullptr,          nullptr,    nullptr},
  {Wall,          "Tile",   &G::WallTileSprite,       7,    Cell,  Stops,   Bumps,   "",      Ground::Wall,   LayWall,          RemoveWall, nullptr},
  {BreakableWall, "Tile",   &G::BreakableTileSprite,  7,    Cell,  Stops,   Bumps,   "",      Ground::Wall,   LayBreakableWall, RemoveWall, nullptr},
  {Hole,          "Tile",   nullptr,                  0,    Cell,  Passes,  Falls,   "Void",  Ground::Hole,   LayHole,          RemoveHole, nullptr},
  {Bomb,          "Bomb",   nullptr,                  0,    Area,  SetsOff, Triggers, "Bomb", Ground::Bomb,   LayBomb,          nullptr,    BombStands},
  {Coin,          "Money",  nullptr,                  0,    None,  Passes,  PicksUp, "",      Ground::Floor,  LayCoin,          nullptr,    PickupStands},
  {Shield,        "Shield", nullptr,                  0,    None,  Passes,  PicksUp, "",      Ground::Floor,  LayShield,        nullptr,    PickupStands},
}};
// clang-format on

}  // namespace

const HazardKind& Kind(HazardId id) { return kKinds[static_cast<size_t>(id)]; }

const HazardKind* KindOfDeath(std::string_view cause) {
  for (const HazardKind& k : kKinds)
    if (*k.deathCause && cause == k.deathCause) return &k;
  return nullptr;
}

const HazardKind* KindOfTag(std::string_view tag) {
  for (const HazardKind& k : kKinds)
    if (k.standing && tag == k.tag) return &k;
  return nullptr;
}

const HazardKind* StandingKind(const SceneObject& object) {
  const HazardKind* k = KindOfTag(object.tag);
  return k && k->standing(object) ? k : nullptr;
}

}  // namespace zaz
