#pragma once
// Orthographic camera. Screen points are pixels, origin at the bottom left.

#include "engine/Object.h"

namespace zaz {

class Camera : public Component {
 public:
  float orthographicSize = 5;  ///< half the view height in world units
  Color backgroundColor{0.02f, 0.03f, 0.06f, 1};

  /// Uses the scene's screen size.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world, float screenW, float screenH) const;
  Vector3 ScreenToWorldPoint(Vector3 screen, float screenW, float screenH) const;
};

}  // namespace zaz
