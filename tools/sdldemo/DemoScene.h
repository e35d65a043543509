#pragma once
// A scene built with the engine alone, to look at the front end's drawing
// without the game: a 3x3 board under an orthographic camera, one tile
// caught mid-flip, a mirrored avatar, a laser beam, a particle burst and a
// small interface in French.

#include <memory>

#include "engine/Render.h"
#include "engine/Scene.h"

namespace sdldemo {

struct DemoScene {
  static constexpr float kTileSize = 3;  ///< world units
  static constexpr float kCameraSize = 16.25f;

  std::unique_ptr<zaz::Scene> scene;
  zaz::Transform* flipTile = nullptr;  ///< the tile turning about x
  zaz::Transform* avatar = nullptr;    ///< turned 180 degrees about y
  zaz::ParticleSystem* burst = nullptr;

  /// World centre of the board cell (column, row), row 0 at the bottom.
  static zaz::Vector3 CellCentre(int column, int row) {
    return {(static_cast<float>(column) - 1) * kTileSize, (static_cast<float>(row) - 1) * kTileSize, 0};
  }
};

/// Builds the scene at the layout's screen size; the tile at (2, 1) is turned
/// flipDegrees about x.
DemoScene BuildDemoScene(float flipDegrees = 90);

}  // namespace sdldemo
