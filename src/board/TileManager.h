#pragma once
// The board: a square grid of tiles centred on the world origin. Builds it
// with a fly-in and a camera zoom, grows it by one ring, flies it out, and
// converts between world points and cells.
//
// Cell convention: (x, y) from 0 to n - 1, x to the right, y upward; the
// centre of a cell lies at (offset + x t, offset + y t) rounded to a tenth,
// offset = t/2 - t n/2; a world point belongs to cell
// (round(x / t) + n div 2, round(y / t) + n div 2): the nearest tile centre.

#include <vector>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "tween/Tween.h"

namespace zaz {

namespace script {
class Registry;
}

class GameAlgorithm;
class GameManager;

class TileManager : public Component {
 public:
  /// Its names for the headless scripts (TileManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  static thread_local TileManager* Instance;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  GameAlgorithm* gameAlgo = nullptr;
  GameManager* gameManager = nullptr;
  Prefab TilePrefab;  ///< scene
  Color TileColor1{0.11f, 0.15f, 0.25f, 1};
  Color TileColor2{0.15f, 0.20f, 0.34f, 1};
  /// Tiles[x][y]; empty while no board exists.
  std::vector<std::vector<SceneObject*>> Tiles;
  Transform* MainTileParent = nullptr;  ///< scene
  Camera* mainCam = nullptr;
  int actualLevelSize = 0;
  int firstSize = 0;
  float tileSize = 3;  ///< scene
  float CamSize = 0;
  /// Off screen on every board: measured once, on the widest view the game
  /// uses (the largest board's camera size).
  float MaxX = 0;
  float MaxY = 0;
  /// A fresh board's camera size, and how far each growth zooms out.
  static constexpr float kFreshCamSize = 16.25f;
  static constexpr float kGrowthZoom = 5;
  Vector3 camBasePos;
  bool ChangingGrid = false;
  /// Scene: the avatar's object, carried in by the centre tile.
  Transform* playerTransform = nullptr;

  /// Measures MaxX and MaxY for a game that grows the board `growths` times.
  void MeasureOffscreen(int growths);
  /// How far a beam from `from` along the unit vector `direction` runs before
  /// it is off the view the camera has now, by the same margin as MaxX and
  /// MaxY are off the first board's view.
  float DistanceOffView(Vector2 from, Vector2 direction) const;
  void PlaceAllTiles(int size, int BlockedTileCount);
  void DeleteAllTile();
  SceneObject* GetTile(int x, int y) const;
  SceneObject* GetTileFromWPos(float x, float y) const;
  bool DoesTileExist(float x, float y) const;
  void SetDangerOnTile(int x, int y, bool state);

  bool HasBoard() const { return !Tiles.empty(); }
  /// The cell of a world point by the grid rule (may lie off the board).
  void CellOf(float wx, float wy, int& cx, int& cy) const;
  float Offset(int n) const { return tileSize / 2 - tileSize * static_cast<float>(n) / 2; }

 private:
  InstanceClaim<TileManager> instanceClaim_;
  // Tile flights: the last one in completes the board, the centre one
  // carries the avatar in, and tiles flying out are gone once off screen.
  Routine BoardLands(tween::Tween lastFlight, int size);
  Routine AvatarLands(tween::Tween flight, SceneObject& tile);
  Routine FlyAway(tween::Tween flight, SceneObject& tile);
};

}  // namespace zaz
