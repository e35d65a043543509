#pragma once
// Trigger box colliders and box casts.
//
// A box is axis-aligned in the xy plane after its object's world transform:
// size and offset are in the object's frame, turned and scaled with it. An
// object turned edge-on about x or y has no area and touches nothing.
// Disabling or removing a collider ends its contacts at once.

#include <vector>

#include "engine/BlockCache.h"
#include "engine/Object.h"

namespace zaz {

struct Rect2 {
  Vector2 min, max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool HasArea() const { return width() > 1e-5f && height() > 1e-5f; }
  bool Overlaps(const Rect2& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  Vector2 center() const { return (min + max) * 0.5f; }
};

class Collider2D : public Component {
 public:
  bool isTrigger = true;
  void SetEnabled(bool e) override;
  void OnDestroy() override;
  /// The world box of this collider (may have no area).
  virtual Rect2 WorldBounds() const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  /// When added to an object with a sprite, the box takes the sprite's size.
  void Awake() override;
  Vector2 size{1, 1};
  Vector2 offset;
  Rect2 WorldBounds() const override;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Transform* transform = nullptr;
  float distance = 0;
  Vector2 point;
};

namespace Physics2D {
/// Sweeps a box (centred on origin, axis-aligned; angle is accepted for
/// completeness and must be 0) along direction over distance and returns every
/// collider it meets, nearest first, triggers included.
std::vector<RaycastHit2D> BoxCastAll(Scene& scene, Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                     float distance);
/// The same hits into a list whose room comes from the block cache (a cast a
/// laser, no heap).
using HitList = std::vector<RaycastHit2D, CachedAllocator<RaycastHit2D>>;
void BoxCastAll(Scene& scene, Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                HitList& hits);
}  // namespace Physics2D

}  // namespace zaz
