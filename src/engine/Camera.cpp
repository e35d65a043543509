/*
 * Converts points between world space and screen pixels for an orthographic camera. The short
 * overloads pass the scene's screen size to the long ones, which turn the offset from the camera
 * by its rotation and scale it by half the view's width and height.
 */
#include "engine/Camera.h"

#include "engine/Scene.h"

namespace zaz {

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return WorldToScreenPoint(world, scene().screenWidth, scene().screenHeight);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ScreenToWorldPoint(screen, scene().screenWidth, scene().screenHeight);
}

// A screen with no area maps everything to its corner and back to the camera.
Vector3 Camera::WorldToScreenPoint(Vector3 world, float w, float h) const {
  if (!(w > 0) || !(h > 0) || !(orthographicSize > 0)) return {0, 0, 0};
  const Transform& t = transform();
  const Matrix3 rot = Matrix3::FromEuler(t.eulerAngles());
  const Vector3 rel = rot.Transposed() * (world - t.position());
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * w / h;
  // With orthographicSize 5 on an 800 by 400 screen halfW is 10, so rel.x = 5 gives (0.25 + 0.5) *
  // 800 = 600.
  return {(rel.x / halfW * 0.5f + 0.5f) * w, (rel.y / halfH * 0.5f + 0.5f) * h, rel.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, float w, float h) const {
  const Transform& t = transform();
  if (!(w > 0) || !(h > 0)) return t.position();
  const Matrix3 rot = Matrix3::FromEuler(t.eulerAngles());
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * w / h;
  const Vector3 rel{(screen.x / w - 0.5f) * 2.0f * halfW, (screen.y / h - 0.5f) * 2.0f * halfH, screen.z};
  return t.position() + rot * rel;
}

}  // namespace zaz
