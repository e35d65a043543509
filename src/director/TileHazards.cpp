// Turning tiles into walls, breakable walls and holes and back, and laying
// coins, shields and bombs. Every change of kind shows as a quick flip of the
// tile about its horizontal axis.
#include <algorithm>
#include <string>

#include "board/BreakableTile.h"
#include "board/TileKind.h"
#include "board/TileManager.h"
#include "director/GameAlgorithm.h"
#include "engine/Physics.h"
#include "tween/Tween.h"

namespace zaz {

namespace {
constexpr float kFlip = 0.1f;

SpriteRenderer* Face(SceneObject& tile) { return tile.GetComponent<SpriteRenderer>(); }
SpriteRenderer* Outline(SceneObject& tile) {
  Transform* child = tile.transform().GetChild(0);
  return child ? child->gameObject().GetComponent<SpriteRenderer>() : nullptr;
}

// "tile3,4" -> (3, 4); anything else leaves the defaults.
void ParseTileName(const std::string& name, int& x, int& y) {
  const auto comma = name.find(',');
  if (comma == std::string::npos || name.rfind("tile", 0) != 0) return;
  try {
    x = std::stoi(name.substr(4, comma - 4));
    y = std::stoi(name.substr(comma + 1));
  } catch (...) {
  }
}
}  // namespace

void GameAlgorithm::TurnToBasicTile(SceneObject& tile) {
  Transform& tr = tile.transform();
  if (tween::IsTweening(tr)) {
    tween::Kill(tr);
    tr.localScale = {1, 1, 0};
    tr.localEulerAngles = {0, 0, 0};
  }
  int x = 0, y = 0;
  ParseTileName(tile.name, x, y);
  if (SpriteRenderer* face = Face(tile)) {
    face->color = (x + y) % 2 != 0 ? (tileManager ? tileManager->TileColor2 : face->color)
                                   : (tileManager ? tileManager->TileColor1 : face->color);
    face->sprite = BasicTileSprite;
    face->sortingOrder = 0;
  }
  if (SpriteRenderer* outline = Outline(tile)) outline->sprite = BasicOutlineSprite;
  if (auto* kind = tile.GetComponent<TileKind>()) kind->kind = kind->shown = HazardId::Floor;
  if (auto* col = tile.GetComponent<Collider2D>()) scene().Destroy(*col);
  if (auto* breakable = tile.GetComponent<BreakableTile>()) scene().Destroy(*breakable);
}

// A wall or hole is listed and counted from the start of its flip but looks
// like one only after the first half: turned back meanwhile, it leaves the
// lists as if it had never been laid, or its tile would stay unsafe and out
// of reach of new hazards for the rest of the stage.
void GameAlgorithm::CancelUnshownHazard(SceneObject& tile) {
  TurnToBasicTile(tile);
  if (std::find(CountedHazards.begin(), CountedHazards.end(), tile.handle()) == CountedHazards.end()) return;
  RemoveFromElements(tile);
  UncountHazard(tile);
}

// A wall or a hole takes its tile, counts once on its cell, and gets the
// trigger collider that stops beams and catches the avatar.
void GameAlgorithm::CountHazard(SceneObject& tile) {
  ElementOccupedPos.push_back(tile.handle());
  AddToCell(tile.transform().position(), +1);
  CountedHazards.push_back(tile.handle());
  PrintBoard();
  tile.AddComponent<BoxCollider2D>().isTrigger = true;
}

// Takes back the tile's count only when the tile still holds one: a wall hit
// again before its removal has finished must not lower its cell twice.
void GameAlgorithm::UncountHazard(SceneObject& tile) {
  auto counted = std::find(CountedHazards.begin(), CountedHazards.end(), tile.handle());
  if (counted == CountedHazards.end()) return;
  CountedHazards.erase(counted);
  AddToCell(tile.transform().position(), -1);
}

// Flips belong to the board, not to the wave loop: a game over stops the
// director's routines, and a tile caught mid-flip must still land face up.
// A flip awaits tweens of its own tile, which die with it, so it never goes
// on after its tile has gone.
void GameAlgorithm::StartFlip(Routine flip) {
  Component& owner = tileManager ? static_cast<Component&>(*tileManager) : *this;
  owner.StartRoutine(std::move(flip));
}

// The face a wall or hole shows, and the kind the tile shows with it: set
// together, so what the beams, steps and the bot meet is what is drawn.
void GameAlgorithm::ShowKind(SceneObject& tile, HazardId id) {
  const HazardKind& kind = Kind(id);
  if (auto* k = tile.GetComponent<TileKind>()) k->kind = k->shown = id;
  SpriteRenderer* face = Face(tile);
  if (!kind.face) {  // edge-on: no face, no outline
    if (face) face->sprite = nullptr;
    if (SpriteRenderer* outline = Outline(tile)) outline->sprite = nullptr;
    return;
  }
  if (!face) return;
  face->sortingOrder = kind.faceOrder;
  face->color = Color::white();
  face->sprite = this->*kind.face;
}

// The kind is laid (and counted) at once; its face comes with the flip.
void GameAlgorithm::CreateBlockedTile(SceneObject& tile, bool Breakable) {
  if (auto* k = tile.GetComponent<TileKind>()) k->kind = Breakable ? HazardId::BreakableWall : HazardId::Wall;
  CountHazard(tile);
  StartFlip(FlipToWall(tile, Breakable));
}

Routine GameAlgorithm::FlipToWall(SceneObject& tile, bool Breakable) {
  co_await tween::DOLocalRotate(tile.transform(), {90, 0, 0}, kFlip);
  ShowKind(tile, Breakable ? HazardId::BreakableWall : HazardId::Wall);
  if (Breakable) tile.AddComponent<BreakableTile>();
  co_await FlipBack(tile);
}

void GameAlgorithm::DestroyBlockedTile(SceneObject& tile) {
  RemoveFromElements(tile);
  UncountHazard(tile);
  StartFlip(FlipToBasic(tile));
}

Routine GameAlgorithm::FlipToBasic(SceneObject& tile) {
  co_await tween::DOLocalRotate(tile.transform(), {90, 0, 0}, kFlip);
  TurnToBasicTile(tile);
  if (auto* col = tile.GetComponent<Collider2D>()) scene().Destroy(*col);
  co_await FlipBack(tile);
}

void GameAlgorithm::CreateBadTile(SceneObject& tile) {
  if (auto* k = tile.GetComponent<TileKind>()) k->kind = HazardId::Hole;
  CountHazard(tile);
  StartFlip(FlipToHole(tile));
}

// A hole stays edge-on: it has no area, so beams cross it.
Routine GameAlgorithm::FlipToHole(SceneObject& tile) {
  co_await tween::DOLocalRotate(tile.transform(), {90, 0, 0}, kFlip);
  ShowKind(tile, HazardId::Hole);
}

void GameAlgorithm::DestroyBadTile(SceneObject& tile) {
  TurnToBasicTile(tile);
  UncountHazard(tile);
  PrintBoard();
  RemoveFromElements(tile);
  StartFlip(FlipBack(tile));
}

// The second half: on to 180, then square again.
Routine GameAlgorithm::FlipBack(SceneObject& tile) {
  co_await tween::DOLocalRotate(tile.transform(), {180, 0, 0}, kFlip);
  tile.transform().localEulerAngles = {0, 0, 0};
}

void GameAlgorithm::SpawnMoney(Vector2 pos) {
  SceneObject* tile = tileManager ? tileManager->GetTileFromWPos(pos.x, pos.y) : nullptr;
  if (!tile || !moneyPrefab) return;
  ElementOccupedPos.push_back(tile->handle());
  SceneObject& coin = scene().Instantiate(moneyPrefab, LaserParent);
  tween::DOScale(coin.transform(), 1.0f, 0.2f).SetEase(tween::Ease::InOutBack);
  BonusPos.push_back(coin.handle());
  coin.transform().SetPosition({pos.x, pos.y, 0});
  coin.name = "Money" + std::to_string(scene().random.Range(1, 6));
}

void GameAlgorithm::SpawnShield(Vector2 pos) {
  SceneObject* tile = tileManager ? tileManager->GetTileFromWPos(pos.x, pos.y) : nullptr;
  if (!tile || !shieldPrefab) return;
  ElementOccupedPos.push_back(tile->handle());
  SceneObject& shield = scene().Instantiate(shieldPrefab, LaserParent);
  shield.transform().SetPosition({pos.x, pos.y, 0});
  BonusPos.push_back(shield.handle());
}

// A bomb raises the table over its area when it is laid, so that its
// explosion, which lowers the same area, leaves the table as it found it.
void GameAlgorithm::SpawnBomb(Vector2 pos) {
  SceneObject* tile = tileManager ? tileManager->GetTileFromWPos(pos.x, pos.y) : nullptr;
  if (!tile || !BombPrefab) return;
  ElementOccupedPos.push_back(tile->handle());
  SceneObject& bomb = scene().Instantiate(BombPrefab, LaserParent);
  bomb.transform().SetPosition({pos.x, pos.y, 0});
  int cx = 0, cy = 0;
  tileManager->CellOf(pos.x, pos.y, cx, cy);
  MarkOnTable(Kind(HazardId::Bomb), {static_cast<float>(cx), static_cast<float>(cy)}, +1);
}

void GameAlgorithm::SetBombState(Vector2 pos, bool state) { MarkOnTable(Kind(HazardId::Bomb), pos, state ? 1 : -1); }

void GameAlgorithm::MarkOnTable(const HazardKind& kind, Vector2 cell, int delta) {
  if (kind.marks == TableMark::None) return;
  if (kind.marks == TableMark::Cell) {
    const Vector2 world = CellToWorld(cell);
    AddToCell({world.x, world.y, 0}, delta);
    return;
  }
  // The 3 x 3 block around the cell, cut at the board's edges.
  const int n = static_cast<int>(BoardTable.size());
  const int px = Mathf::Trunc(cell.x), py = Mathf::Trunc(cell.y);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const int x = px + dx, y = py + dy;
      if (x < 0 || y < 0 || x >= n || y >= n) continue;
      BoardTable[static_cast<size_t>(x)][static_cast<size_t>(y)] += delta;
    }
}

}  // namespace zaz
