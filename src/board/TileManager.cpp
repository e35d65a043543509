#include "board/TileManager.h"
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "director/GameAlgorithm.h"
#include "game/GameManager.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

thread_local TileManager* TileManager::Instance = nullptr;

void TileManager::Awake() {
  instanceClaim_.Take(Instance, this);
  mainCam = scene().mainCamera;
  MeasureOffscreen(0);
}

// Along the firing direction, not toward a corner: a corner lies behind a
// beam fired down or to the left, and such a beam stopped in mid-air on the
// larger boards. The view is the camera's box; its shakes (half a unit, a
// degree) stay well inside the margin.
float TileManager::DistanceOffView(Vector2 from, Vector2 direction) const {
  const float margin = 1 + tileSize;
  if (!mainCam || !(scene().screenHeight > 0) || !(mainCam->orthographicSize > 0))
    return tileSize * static_cast<float>(actualLevelSize + 1) + margin;  // across the board at least
  const Vector3 centre = mainCam->transform().position();
  const float halfH = mainCam->orthographicSize;
  const float halfW = halfH * static_cast<float>(scene().screenWidth) / static_cast<float>(scene().screenHeight);
  constexpr float kAlongAxis = 1e-4f;  // cos and sin of a right angle are not exactly 0
  float run = std::numeric_limits<float>::infinity();
  auto leave = [&](float at, float d, float mid, float half) {
    if (d > kAlongAxis) run = std::min(run, (mid + half - at) / d);
    if (d < -kAlongAxis) run = std::min(run, (mid - half - at) / d);
  };
  leave(from.x, direction.x, centre.x, halfW);
  leave(from.y, direction.y, centre.y, halfH);
  if (!std::isfinite(run)) run = 0;
  return std::max(run, 0.0f) + margin;
}

void TileManager::MeasureOffscreen(int growths) {
  if (!mainCam) return;
  const Vector3 corner = mainCam->ScreenToWorldPoint({scene().screenWidth, scene().screenHeight, 0});
  const Vector3 centre = mainCam->transform().position();
  const float widest = kFreshCamSize + kGrowthZoom * static_cast<float>(std::max(growths, 0));
  const float size = mainCam->orthographicSize;
  const float widen = size > 0 ? std::max(1.0f, widest / size) : 1.0f;
  // Flights start and end at MaxY from the world's middle row but at MaxY
  // less the camera's height from the view's: the camera's offset counts on
  // both sides, or a tile starting below the board peeks into view.
  MaxX = std::fabs(centre.x) + (corner.x - centre.x) * widen + 1 + tileSize;
  MaxY = 2 * std::fabs(centre.y) + (corner.y - centre.y) * widen + 1 + tileSize;
}

void TileManager::OnDestroy() { instanceClaim_.Release(Instance, this); }

void TileManager::Start() {
  gameAlgo = GameAlgorithm::instance;
  gameManager = GameManager::instance;
  if (!mainCam) return;
  CamSize = mainCam->orthographicSize;
  camBasePos = mainCam->transform().position();
}

// Cells are found by the nearest tile centre. Truncating x / t instead would
// agree on exact centres but give the middle cell a width of two tiles, so a
// tile dipping 0.1 under a step (y 2.9 instead of 3) would read as its
// neighbour: a count written there would be taken back from another cell,
// leaving a phantom mark and a hole below zero in the board table.
void TileManager::CellOf(float wx, float wy, int& cx, int& cy) const {
  cx = static_cast<int>(std::lround(wx / tileSize)) + actualLevelSize / 2;
  cy = static_cast<int>(std::lround(wy / tileSize)) + actualLevelSize / 2;
}

void TileManager::PlaceAllTiles(int size, int BlockedTileCount) {
  ChangingGrid = true;

  // Camera zoom: a fresh board always ends at 16.25; a growth zooms out by 5.
  if (mainCam) {
    const float target = HasBoard() ? mainCam->orthographicSize + kGrowthZoom : kFreshCamSize;
    if (!HasBoard()) firstSize = size;
    tween::DOOrthoSize(*mainCam, target, 1).OnComplete(*this, [this] {
      if (mainCam) CamSize = mainCam->orthographicSize;
    });
  } else if (!HasBoard()) {
    firstSize = size;
  }

  const int oldSize = HasBoard() ? actualLevelSize : 0;
  Tiles.assign(static_cast<size_t>(size), std::vector<SceneObject*>(static_cast<size_t>(size), nullptr));
  actualLevelSize = size;
  const float off = Offset(size);
  const float t = tileSize;
  const float delayStep = 1.0f / static_cast<float>(size * size - oldSize * oldSize);
  int k = 0;
  const bool growth = size != firstSize;

  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) {
      const bool inner = x != 0 && y != 0 && x < size - 1 && y < size - 1;
      if (inner && growth) {
        // Same world position as the old tile one cell down and to the left.
        SceneObject* old = scene().FindIncludingInactive("tile" + std::to_string(x - 1) + "," + std::to_string(y - 1));
        Tiles[static_cast<size_t>(x)][static_cast<size_t>(y)] = old;
        continue;
      }
      SceneObject& tile = scene().Instantiate(TilePrefab, MainTileParent);
      const Vector2 p{Mathf::RoundToTenth(off + static_cast<float>(x) * t),
                      Mathf::RoundToTenth(off + static_cast<float>(y) * t)};
      if (p == Vector2{0, 0} && playerTransform) {
        playerTransform->SetParent(&tile.transform(), false);
        playerTransform->localPosition = {0, 0, 0};
        playerTransform->localScale = {1, 1, 0};
      }
      const bool innerRow = y != 0 && y < size - 1;
      if (innerRow)
        tile.transform().localPosition = {p.x < 0 ? -MaxX : MaxX, off + static_cast<float>(y) * t, 0};
      else
        tile.transform().localPosition = {off + static_cast<float>(x) * t,
                                          p.y > 0 ? MaxY - camBasePos.y : camBasePos.y - MaxY, 0};

      const bool last = x == size - 1 && y == size - 1;
      const tween::Tween flight =
          tween::DOLocalMove(tile.transform(), {p.x, p.y, 0}, 0.2f).SetDelay(static_cast<float>(k) * delayStep);
      if (last)
        StartRoutine(BoardLands(flight, size));
      else if (p == Vector2{0, 0})
        StartRoutine(AvatarLands(flight, tile));

      // Checkerboard by visiting count: even counts take the second colour.
      if ((x * size + y + 1) % 2 == 0)
        if (auto* face = tile.GetComponent<SpriteRenderer>()) face->color = TileColor2;
      Tiles[static_cast<size_t>(x)][static_cast<size_t>(y)] = &tile;
      ++k;
    }
  }

  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y)
      if (SceneObject* tile = Tiles[static_cast<size_t>(x)][static_cast<size_t>(y)])
        tile->name = "tile" + std::to_string(x) + "," + std::to_string(y);

  // Breakable walls of a growth: never on the centre; a wall already there is
  // only taken again when it lies in the avatar's row or column.
  const Vector3 avatar = playerTransform ? playerTransform->position() : Vector3{};
  for (int i = 0; i < BlockedTileCount; ++i) {
    int x = 0, y = 0;
    for (int guard = 0; guard < 10000; ++guard) {
      x = scene().random.Range(0, size);
      y = scene().random.Range(0, size);
      if (x == size / 2 && y == size / 2) continue;
      SceneObject* tile = GetTile(x, y);
      const bool blocked = tile && tile->GetComponent<Collider2D>();
      const bool offAvatarLines = std::fabs(off + static_cast<float>(x) * t - avatar.x) > 1e-4f &&
                                  std::fabs(off + static_cast<float>(y) * t - avatar.y) > 1e-4f;
      if (blocked && offAvatarLines) continue;
      break;
    }
    if (SceneObject* tile = GetTile(x, y); tile && gameAlgo) gameAlgo->CreateBlockedTile(*tile, true);
  }
}

void TileManager::DeleteAllTile() {
  // A board deleted while it still lands carries the avatar on its centre
  // tile: it would go with that tile.
  if (playerTransform && playerTransform->parent() && playerTransform->parent() != MainTileParent &&
      playerTransform->parent()->parent() == MainTileParent)
    playerTransform->SetParent(nullptr, true);
  const int n = actualLevelSize;
  if (HasBoard()) {
    const float off = Offset(n);
    for (int x = 0; x < n; ++x) {
      for (int y = 0; y < n; ++y) {
        SceneObject* tile = GetTile(x, y);
        if (!tile) continue;
        const int r = x * n + y;
        const Vector3 world = tile->transform().position();
        Vector3 end;
        if (y != 0 && y < n - 1)
          end = {world.x < 0 ? MaxX : -MaxX, off + static_cast<float>(y) * tileSize, 0};
        else
          end = {off + static_cast<float>(x) * tileSize, world.y > 0 ? -MaxY : MaxY, 0};
        // A landing still under way (a growth) would finish its board on the next game's.
        tween::Kill(tile->transform());
        StartRoutine(FlyAway(tween::DOLocalMove(tile->transform(), end, 0.2f)
                                 .SetDelay(static_cast<float>(r) * 0.5f / static_cast<float>(n * n)),
                             *tile));
      }
    }
  }
  Tiles.clear();
  actualLevelSize = 0;
  firstSize = 0;
}

Routine TileManager::BoardLands(tween::Tween lastFlight, int size) {
  co_await lastFlight;
  if (gameAlgo) gameAlgo->ComputePos();
  ChangingGrid = false;
  const bool tuto = UIManager::instance && UIManager::instance->playingTuto;
  if (size == 3 && !tuto && gameAlgo) gameAlgo->StartWaveRoutine(0, true);
}

Routine TileManager::AvatarLands(tween::Tween flight, SceneObject& tile) {
  co_await flight;
  if (playerTransform && playerTransform->parent() == &tile.transform()) playerTransform->SetParent(nullptr, true);
}

// A flight's tween dies with its tile, and this routine with it.
Routine TileManager::FlyAway(tween::Tween flight, SceneObject& tile) {
  co_await flight;
  scene().Destroy(tile);
}

SceneObject* TileManager::GetTile(int x, int y) const {
  if (x < 0 || y < 0 || x >= static_cast<int>(Tiles.size()) ||
      y >= static_cast<int>(Tiles[static_cast<size_t>(x)].size()))
    return nullptr;  // every caller checks; an answer of none beats a crash
  return Tiles[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

SceneObject* TileManager::GetTileFromWPos(float x, float y) const {
  int cx, cy;
  CellOf(x, y, cx, cy);
  return GetTile(cx, cy);
}

bool TileManager::DoesTileExist(float x, float y) const {
  if (!HasBoard()) return false;
  const int n = actualLevelSize;
  SceneObject* a = GetTile(0, 0);
  SceneObject* b = GetTile(n - 1, 0);
  SceneObject* c = GetTile(0, n - 1);
  if (!a || !b || !c) return false;
  auto tenth = [](float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v) * 10.0) / 10.0); };
  const float left = tenth(a->transform().position().x);
  const float right = tenth(b->transform().position().x);
  const float bottom = tenth(a->transform().position().y);
  const float top = tenth(c->transform().position().y);
  return left <= x && x <= right && bottom <= y && y <= top;
}

void TileManager::SetDangerOnTile(int x, int y, bool state) {
  SceneObject* tile = GetTile(x, y);
  if (!tile) return;
  if (Transform* marker = tile->transform().GetChild(1)) tween::DOScale(*marker, state ? 0.9f : 0.0f, 0.2f);
}

}  // namespace zaz
