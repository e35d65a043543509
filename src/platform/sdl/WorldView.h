#pragma once
// The main camera's view as a mapping from world points to renderer pixels
// (origin top left, y down). Orthographic: orthographicSize is half the view
// height; the width follows the pixel aspect, so a wider target shows more
// of the world sideways and nothing is stretched.

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/Object.h"

namespace zaz::sdl {

struct WorldView {
  Vector3 cameraPosition;
  Matrix3 toCamera;  ///< inverse of the camera's rotation
  float halfWidth = 1;
  float halfHeight = 1;
  float width = 1;  ///< pixels
  float height = 1;

  static WorldView Of(const Camera& camera, int w, int h) {
    WorldView v;
    const Transform& t = camera.transform();
    v.cameraPosition = t.position();
    v.toCamera = Matrix3::FromEuler(t.eulerAngles()).Transposed();
    v.width = static_cast<float>(w);
    v.height = static_cast<float>(h);
    v.halfHeight = camera.orthographicSize;
    v.halfWidth = camera.orthographicSize * (h > 0 ? v.width / v.height : 1.0f);
    return v;
  }

  SDL_FPoint ToPixels(Vector3 world) const {
    const Vector3 rel = toCamera * (world - cameraPosition);
    return {(rel.x / halfWidth * 0.5f + 0.5f) * width, (0.5f - rel.y / halfHeight * 0.5f) * height};
  }
  float pixelsPerUnit() const { return height / (2.0f * halfHeight); }
};

}  // namespace zaz::sdl
