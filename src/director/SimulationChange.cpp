// Between two waves the board becomes a new "simulation": the old hazards go,
// new ones come, one coin or shield is laid and the difficulty rises.
#include <algorithm>

#include "board/TileKind.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "player/Player.h"
#include "tween/Tween.h"

namespace zaz {

namespace {
int HazardCount(Random& rng, int c) {
  if (c <= 6) return 1;
  if (c <= 8) return rng.Range(1, 3);
  if (c <= 10) return 1;
  if (c <= 13) return 2;
  if (c <= 18) return rng.Range(2, 4);
  if (c <= 25) return 3;
  if (c <= 33) return rng.Range(3, 5);
  if (c <= 40) return rng.Range(0, 5);
  return rng.Range(4, 6);
}
}  // namespace

// The avatar must keep a way out that no hazard closes: a new wall, hole or
// bomb (which marks the nine cells around it until it goes off) is laid only
// where it leaves a safe neighbour. It is judged on the board as the change
// leaves it: without the lasers still standing, which will go, and without
// the old walls and holes, which this change removes (`going`); a wall that
// is going judged as if it stayed made the cell beyond it look like the last
// way out, and the change laid fewer hazards than its count.
bool GameAlgorithm::HazardLeavesAMove(Vector2 cell, const HazardKind& kind, std::span<const ObjectHandle> going) {
  CachedVector<int> standing;
  for (size_t i = 0; i < LaserOccupedPos.size(); ++i)
    if (LaserOccupedPos[i]) standing.push_back(static_cast<int>(i));
  for (int slot : standing) SetLaserPos(slot, false);
  for (const ObjectHandle& h : going)
    if (const SceneObject* tile = h.Get()) AddToCell(tile->transform().position(), -1);
  const bool before = CanPlayerMove();
  MarkOnTable(kind, cell, +1);
  const bool after = CanPlayerMove();
  MarkOnTable(kind, cell, -1);
  for (const ObjectHandle& h : going)
    if (const SceneObject* tile = h.Get()) AddToCell(tile->transform().position(), +1);
  for (int slot : standing) SetLaserPos(slot, true);
  return after || !before;
}

void GameAlgorithm::ChangeSimulation() {
  Random& rng = scene().random;
  const bool soundOn = gameManager && gameManager->GD.soundOn;

  // 1. Sound.
  if (soundOn && SimulationChangeSound) {
    SimulationChangeSound->pitch = 1 + rng.Range(-0.2f, 0.2f);
    SimulationChangeSound->Play();
  }
  // 2. Count.
  ++simulationCount;
  if (SimulationCOuntText) SimulationCOuntText->text = std::to_string(simulationCount);

  // 3. Old hazards. Tiles under a standing bomb stay taken: nothing may be
  // laid under a bomb that has not gone off.
  const CachedVector<ObjectHandle> oldElements(ElementOccupedPos.begin(), ElementOccupedPos.end());
  ElementOccupedPos.clear();
  if (LaserParent && tileManager)
    for (Transform* child : LaserParent->children()) {
      const HazardKind* kind = StandingKind(child->gameObject());
      if (!kind || kind->marks == TableMark::None) continue;
      if (SceneObject* tile = tileManager->GetTileFromWPos(child->position().x, child->position().y))
        ElementOccupedPos.push_back(tile->handle());
    }

  // 4. Pickups still lying on the board.
  for (const ObjectHandle& h : BonusPos)
    if (SceneObject* o = h.Get()) {
      tween::Kill(o->transform());
      scene().Destroy(*o);
    }
  BonusPos.clear();

  // 5. New hazards. The old walls and holes still counted go in step 6 (one
  // count each), so the way out is judged without them.
  CachedVector<ObjectHandle> going;
  for (const ObjectHandle& h : oldElements)
    if (std::find(CountedHazards.begin(), CountedHazards.end(), h) != CountedHazards.end() &&
        std::find(going.begin(), going.end(), h) == going.end())
      going.push_back(h);
  CachedVector<ObjectHandle> rebuilt;  // tiles made into a new wall or hole
  const int hazards = HazardCount(rng, simulationCount);
  const int n = BoardSize();
  bool boardFull = false;
  int laid = 0;
  for (int i = 0; i < hazards && !boardFull; ++i) {
    const int a = rng.Range(1, 101);
    const bool bomb = simulationCount >= BombFromSimulation && rng.value() < BombChancePerHazard;
    const HazardKind& kind = Kind(a <= 30 ? HazardId::Hole : a <= 65 ? HazardId::BreakableWall : HazardId::Wall);
    // A cell that would close the last way out is drawn again, a few times
    // the board's size at most: the count is laid wherever the board allows.
    for (int draw = 0; draw < 2 * n * n; ++draw) {
      const Vector2 cell = GetUnoccupiedPos();
      SceneObject* tile = IsNoFreeCell(cell) || !tileManager
                              ? nullptr
                              : tileManager->GetTile(Mathf::Trunc(cell.x), Mathf::Trunc(cell.y));
      if (!tile) {
        boardFull = true;  // a full board takes no more hazards
        break;
      }
      if (bomb && HazardLeavesAMove(cell, Kind(HazardId::Bomb), going)) {
        Kind(HazardId::Bomb).lay(*this, *tile, CellToWorld(cell));
        ++laid;
        break;
      }
      if (!HazardLeavesAMove(cell, kind, going)) continue;
      kind.lay(*this, *tile, CellToWorld(cell));
      rebuilt.push_back(tile->handle());
      ++laid;
      break;
    }
  }
  if (onHazardsLaid) onHazardsLaid(hazards, laid);

  // 6. Remove the old hazards that no new wall or hole took over. A bomb on
  // an old hazard's cell does not take it over: left there, the wall or hole
  // would stay for good once the bomb went off, listed nowhere.
  for (const ObjectHandle& h : oldElements) {
    SceneObject* tile = h.Get();
    if (!tile || std::find(rebuilt.begin(), rebuilt.end(), h) != rebuilt.end()) continue;
    const bool bombOnIt = InElements(*tile);  // the only other way back into the list
    // What its face shows decides: a wall or hole whose flip has not shown
    // it yet only loses its collider.
    if (const HazardKind& shown = ShownHazard(*tile); shown.remove) shown.remove(*this, *tile);
    if (auto* col = tile->GetComponent<Collider2D>()) scene().Destroy(*col);
    if (bombOnIt && !InElements(*tile)) ElementOccupedPos.push_back(h);  // the bomb's entry stays
  }

  // 7. Next wave's kind.
  DolaserSequence = TemporaryAdditionalLaserInstance();
  LaserCountPerShot = GetAdditionalLaserCount();
  bool spoken = DolaserSequence;

  // 8. More lasers.
  if (!DolaserSequence && std::find(AlreadyLaserPerShotCount.begin(), AlreadyLaserPerShotCount.end(),
                                    LaserCountPerShot) == AlreadyLaserPerShotCount.end()) {
    AlreadyLaserPerShotCount.push_back(LaserCountPerShot);
    if (ZAZ) ZAZ->Speak(&ZAZ->MoreLaserClip, &ZAZ->ViciousExpression, "");
    Wait = true;
    spoken = true;
  }

  // 9. Interval.
  if (ChangeTimeBetween()) spoken = true;

  // 10. One pickup.
  const int r = rng.Range(0, 5);
  const int shields = player ? player->shieldCount : 0;
  const Vector2 cell = GetUnoccupiedPos();
  if (IsNoFreeCell(cell)) return;
  if (r != 0 || shields > 2) {
    SpawnMoney(CellToWorld(cell));
    const int q = rng.Range(0, 2);
    if (!spoken && ZAZ) {
      if (q == 0)
        ZAZ->Speak(&ZAZ->MoneyClip, &ZAZ->MoneyExpression, "");
      else
        ZAZ->Speak(&ZAZ->NewSimulationClip, &ZAZ->ViciousExpression, "");
    }
  } else {
    SpawnShield(CellToWorld(cell));
    if (!spoken && ZAZ) ZAZ->Speak(&ZAZ->ShieldClip, &ZAZ->HappyExpression, "");
  }
}

}  // namespace zaz
