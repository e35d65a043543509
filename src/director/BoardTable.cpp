// The laser slots around the board and the board table of unsafe cells.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "director/GameAlgorithm.h"
#include "engine/Physics.h"
#include "game/GameManager.h"
#include "player/Player.h"
#include "ui/UIManager.h"

namespace zaz {

thread_local GameAlgorithm* GameAlgorithm::instance = nullptr;

void GameAlgorithm::Awake() {
  instanceClaim_.Take(instance, this);
  waveRunner_ = &gameObject().AddComponent<WaveRunner>();
  AlreadyLaserPerShotCount.reserve(16);  // the shot sizes seen: a handful in a game
}

void GameAlgorithm::OnDestroy() { instanceClaim_.Release(instance, this); }

void GameAlgorithm::Start() {
  gameManager = GameManager::instance;
  tileManager = TileManager::Instance;
  player = Player::instance;
  ZAZ = ZazVoiceController::instance;
  UI = UIManager::instance;
}

int GameAlgorithm::BoardSize() const { return tileManager ? tileManager->actualLevelSize : 0; }
float GameAlgorithm::TileSizeValue() const { return tileManager ? tileManager->tileSize : 3.0f; }

void GameAlgorithm::ComputePos() {
  PotentialPos.clear();
  LaserOccupedPos.clear();
  PotenTialRotation.clear();
  const float t = TileSizeValue();
  const int n = BoardSize();
  const float h = t * static_cast<float>(n + 1) / 2;
  auto c = [&](int i) {
    return t * static_cast<float>(i) - t * static_cast<float>((n - 1) / 2);
  };  // NOLINT(bugprone-integer-division): whole rows
  for (int i = 0; i < n; ++i) {
    PotentialPos.push_back({c(i), h});
    PotenTialRotation.push_back(-90);
    LaserOccupedPos.push_back(false);
    PotentialPos.push_back({c(i), -h});
    PotenTialRotation.push_back(90);
    LaserOccupedPos.push_back(false);
  }
  for (int i = 0; i < n; ++i) {
    PotentialPos.push_back({-h, c(i)});
    PotenTialRotation.push_back(0);
    LaserOccupedPos.push_back(false);
    PotentialPos.push_back({h, c(i)});
    PotenTialRotation.push_back(180);
    LaserOccupedPos.push_back(false);
  }
  BoardTable.assign(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
  // Room for a hazard or coin on every cell and a laser in every slot, made
  // with the board rather than in the middle of a wave.
  ElementOccupedPos.reserve(static_cast<size_t>(n * n));
  CountedHazards.reserve(static_cast<size_t>(n * n));
  shotSlots_.reserve(LaserOccupedPos.size());
  offset = t / 2 - t * static_cast<float>(n) / 2;
  ++tableGeneration;
  RecountStandingHazards();
}

// The game over takes every laser line off the table; the walls, holes and
// bombs that stay for a second chance are counted back in.
void GameAlgorithm::ClearLaserMarks() {
  for (auto& column : BoardTable) std::fill(column.begin(), column.end(), 0);
  RecountStandingHazards();
}

// A fresh table must still see the walls, holes and bombs standing on the
// board (a growth places three walls just before the table is rebuilt);
// dropping their marks would let a hazard's cell read as safe, and its later
// removal would drive the count below zero.
void GameAlgorithm::RecountStandingHazards() {
  CachedVector<ObjectHandle> standing;
  for (const ObjectHandle& h : CountedHazards) {
    SceneObject* tile = h.Get();
    if (!tile || !tile->GetComponent<Collider2D>()) continue;
    if (std::find(standing.begin(), standing.end(), h) != standing.end()) continue;
    standing.push_back(h);
    // One count on its own cell, whatever its face shows yet.
    AddToCell(tile->transform().position(), +1);
  }
  CountedHazards.assign(standing.begin(), standing.end());
  if (!LaserParent) return;
  for (Transform* child : LaserParent->children()) {
    const HazardKind* kind = StandingKind(child->gameObject());
    if (!kind) continue;
    int cx = 0, cy = 0;
    if (tileManager) tileManager->CellOf(child->position().x, child->position().y, cx, cy);
    MarkOnTable(*kind, {static_cast<float>(cx), static_cast<float>(cy)}, +1);
  }
}

Vector2 GameAlgorithm::GetLaserPos(int index) const {
  if (index < 0 || index >= static_cast<int>(PotentialPos.size())) return {};
  return PotentialPos[static_cast<size_t>(index)];
}

int GameAlgorithm::GetLaserRot(int index) const {
  if (index < 0 || index >= static_cast<int>(PotenTialRotation.size())) return 0;
  return PotenTialRotation[static_cast<size_t>(index)];
}

void GameAlgorithm::SetLaserPos(int index, bool state) {
  if (index < 0 || index >= static_cast<int>(PotentialPos.size())) return;
  const int d = state ? 1 : -1;
  const int n = static_cast<int>(BoardTable.size());
  const float t = TileSizeValue();
  const Vector2 slot = PotentialPos[static_cast<size_t>(index)];
  const int rot = PotenTialRotation[static_cast<size_t>(index)];
  if (rot == 90 || rot == -90) {
    const int x = Mathf::Trunc(slot.x / t) + n / 2;
    if (x < 0 || x >= n) return;
    for (int y = 0; y < n; ++y) BoardTable[static_cast<size_t>(x)][static_cast<size_t>(y)] += d;
  } else {
    const int y = Mathf::Trunc(slot.y / t) + n / 2;
    if (y < 0 || y >= n) return;
    for (int x = 0; x < n; ++x) BoardTable[static_cast<size_t>(x)][static_cast<size_t>(y)] += d;
  }
}

void GameAlgorithm::AddToCell(Vector3 worldPos, int delta) {
  if (!tileManager) return;
  int cx, cy;
  tileManager->CellOf(worldPos.x, worldPos.y, cx, cy);
  const int n = static_cast<int>(BoardTable.size());
  if (cx < 0 || cy < 0 || cx >= n || cy >= n) return;
  BoardTable[static_cast<size_t>(cx)][static_cast<size_t>(cy)] += delta;
}

int GameAlgorithm::GetPlayerIndexPos() {
  if (!player || !tileManager) return 0;
  const Vector3 p = player->transform().position();
  if (!tileManager->DoesTileExist(p.x, p.y)) return 0;
  const int n = BoardSize();
  int column = 0, row = 0;
  PlayerCell(column, row);
  const int k = scene().random.value() > 0.5f ? column : row + n;
  return scene().random.value() > 0.5f ? 2 * k : 2 * k + 1;
}

// The board's one cell rule (the nearest tile centre): cutting towards zero
// instead would give a hopping avatar the line beside its own.
void GameAlgorithm::PlayerCell(int& x, int& y) const {
  x = y = 0;
  if (!player || !tileManager) return;
  const Vector3 p = player->transform().position();
  tileManager->CellOf(p.x, p.y, x, y);
}

bool GameAlgorithm::CanPlayerMove() const {
  if (!player || !tileManager) return false;
  const float t = TileSizeValue();
  // Where the avatar stands once its move lands: during a hop the figure is
  // up on its arc, over a neighbouring cell.
  const Vector3 p = player->wantedPos;
  int ax, ay;
  tileManager->CellOf(p.x, p.y, ax, ay);
  const int n = static_cast<int>(BoardTable.size());
  struct Neighbour {
    float wx, wy;
    int cx, cy;
  };
  const Neighbour around[4] = {
      {p.x - t, p.y, ax - 1, ay}, {p.x + t, p.y, ax + 1, ay}, {p.x, p.y + t, ax, ay + 1}, {p.x, p.y - t, ax, ay - 1}};
  for (const Neighbour& nb : around) {
    if (!tileManager->DoesTileExist(nb.wx, nb.wy)) continue;
    if (nb.cx < 0 || nb.cy < 0 || nb.cx >= n || nb.cy >= n) continue;
    if (BoardTable[static_cast<size_t>(nb.cx)][static_cast<size_t>(nb.cy)] > 0) continue;
    return true;
  }
  return false;
}

bool GameAlgorithm::InElements(const SceneObject& tile) const {
  for (const ObjectHandle& h : ElementOccupedPos)
    if (h.Get() == &tile) return true;
  return false;
}

void GameAlgorithm::RemoveFromElements(const SceneObject& tile) {
  for (auto it = ElementOccupedPos.begin(); it != ElementOccupedPos.end(); ++it)
    if (it->Get() == &tile) {
      ElementOccupedPos.erase(it);
      return;
    }
}

Vector2 GameAlgorithm::GetUnoccupiedPos() {
  const int n = BoardSize();
  if (!tileManager || n == 0) return {kNoFreeCell, 0};
  if (static_cast<int>(ElementOccupedPos.size()) == n * n - 1) return {kNoFreeCell, 0};
  const Vector3 avatar = player ? player->transform().position() : Vector3{kNoFreeCell, 0, 0};
  auto isFree = [&](int a, int b) {
    SceneObject* tile = tileManager->GetTile(a, b);
    return tile && !InElements(*tile) && tile->transform().position() != avatar;
  };
  // Random draws first, as the board is usually roomy; then one sweep, so a
  // board whose last free cells all lie under the avatar cannot spin forever.
  for (int draw = 0; draw < 4 * n * n + 16; ++draw) {
    const int a = scene().random.Range(0, n);
    const int b = scene().random.Range(0, n);
    if (isFree(a, b)) return {static_cast<float>(a), static_cast<float>(b)};
  }
  CachedVector<Vector2> free;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (isFree(a, b)) free.push_back({static_cast<float>(a), static_cast<float>(b)});
  if (free.empty()) return {kNoFreeCell, 0};
  return free[static_cast<size_t>(scene().random.Range(0, static_cast<int>(free.size())))];
}

void GameAlgorithm::PrintBoard() {
  // Written into buffers of its own: the board is printed at every hazard.
  const int n = static_cast<int>(BoardTable.size());
  char cells[9][12];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      char* c = cells[(2 - y) * 3 + x];
      if (x >= n || y >= n)
        std::snprintf(c, sizeof cells[0], "-");
      else
        std::snprintf(c, sizeof cells[0], "%d", BoardTable[static_cast<size_t>(x)][static_cast<size_t>(y)]);
    }
  char out[128];
  const int length = std::snprintf(out, sizeof out, "%s %s %s\n%s %s %s\n%s %s %s", cells[0], cells[1], cells[2],
                                   cells[3], cells[4], cells[5], cells[6], cells[7], cells[8]);
  scene().log.Write(
      std::string_view(out, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof out) - 1))));
}

}  // namespace zaz
