/*
 * Ends a collider's contacts when it is switched off or destroyed, and sweeps boxes through the
 * scene. WorldBounds computes each box afresh from the current transform, so a cast sees moves
 * made earlier in the same frame. Both BoxCastAll forms share Cast, which reads the scene's
 * colliders, runs no hooks and leaves contacts alone.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Render.h"
#include "engine/Scene.h"

namespace zaz {

void Collider2D::SetEnabled(bool e) {
  // Contacts end before the flag changes, so the exit hooks still see this collider as enabled.
  if (enabled() && !e) scene().EndContacts(*this);
  Component::SetEnabled(e);
}

void Collider2D::OnDestroy() { scene().EndContacts(*this); }

void BoxCollider2D::Awake() {
  if (auto* r = gameObject().GetComponent<SpriteRenderer>(); r && r->sprite) size = r->sprite->worldSize();
}

Rect2 BoxCollider2D::WorldBounds() const {
  const Transform& t = transform();
  Vector3 origin;
  Matrix3 lin;
  t.GetWorld(origin, lin);
  Rect2 r{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
          {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const Vector3 corners[4] = {{offset.x - hx, offset.y - hy, 0},
                              {offset.x + hx, offset.y - hy, 0},
                              {offset.x - hx, offset.y + hy, 0},
                              {offset.x + hx, offset.y + hy, 0}};
  // Any corner can become an extreme once turned, so all four are measured: a 2 x 1 box turned 90
  // degrees about z gives bounds 1 wide and 2 high.
  for (const Vector3& c : corners) {
    const Vector3 w = origin + lin * c;
    r.min.x = std::min(r.min.x, w.x);
    r.min.y = std::min(r.min.y, w.y);
    r.max.x = std::max(r.max.x, w.x);
    r.max.y = std::max(r.max.y, w.y);
  }
  return r;
}

namespace Physics2D {

namespace {
template <class List>
void Cast(Scene& scene, Vector2 origin, Vector2 size, Vector2 direction, float distance, List& hits) {
  // Cleared before the early return, so a reused list never keeps hits from an earlier cast.
  hits.clear();
  const float len = direction.magnitude();
  // Without a direction there is nothing to divide by: the result is empty, even where the box
  // already overlaps a collider.
  if (len < 1e-9f) return;
  const Vector2 d = direction / len;
  const Vector2 half = size * 0.5f;
  for (const auto& [serial, col] : scene.collidersBySerial()) {
    // Destroyed objects stay in the table until the frame's removal step, so they are filtered
    // here.
    if (!col->enabled() || col->pendingDestroy() || col->gameObject().pendingDestroy() ||
        !col->gameObject().activeInHierarchy())
      continue;
    const Rect2 b = col->WorldBounds();
    if (!b.HasArea()) continue;  // edge-on objects touch nothing
    // Ray against the target grown by the moving box (slab method).
    const float mins[2] = {b.min.x - half.x, b.min.y - half.y};
    const float maxs[2] = {b.max.x + half.x, b.max.y + half.y};
    const float o[2] = {origin.x, origin.y};
    const float dir[2] = {d.x, d.y};
    float tmin = -std::numeric_limits<float>::max(), tmax = std::numeric_limits<float>::max();
    bool miss = false;
    for (int a = 0; a < 2 && !miss; ++a) {
      if (std::fabs(dir[a]) < 1e-7f) {
        if (o[a] <= mins[a] || o[a] >= maxs[a]) miss = true;  // touching edges is not a hit
      } else {
        float t1 = (mins[a] - o[a]) / dir[a], t2 = (maxs[a] - o[a]) / dir[a];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
      }
    }
    // A unit box at x = 0 moving right towards a target spanning 2 to 3 meets the grown span 1.5
    // to 3.5, so tmin is 1.5. Starting inside gives a negative tmin, reported as distance 0; a
    // target wholly behind has tmax below 0 and is dropped.
    if (miss || tmax <= std::max(tmin, 0.0f) || tmin > distance) continue;
    const float at = std::max(tmin, 0.0f);
    hits.push_back({col, &col->transform(), at, origin + d * at});
  }
  // Nearest first, equal distances in serial order: an insertion sort, stable
  // like std::stable_sort but with no buffer of its own (a cast meets a few).
  for (size_t i = 1; i < hits.size(); ++i) {
    const RaycastHit2D h = hits[i];
    size_t j = i;
    // The strict comparison keeps equal distances in serial order.
    for (; j > 0 && h.distance < hits[j - 1].distance; --j) hits[j] = hits[j - 1];
    hits[j] = h;
  }
}
}  // namespace

std::vector<RaycastHit2D> BoxCastAll(Scene& scene, Vector2 origin, Vector2 size, float /*angle*/, Vector2 direction,
                                     float distance) {
  std::vector<RaycastHit2D> hits;
  Cast(scene, origin, size, direction, distance, hits);
  return hits;
}

void BoxCastAll(Scene& scene, Vector2 origin, Vector2 size, float /*angle*/, Vector2 direction, float distance,
                HitList& hits) {
  Cast(scene, origin, size, direction, distance, hits);
}

}  // namespace Physics2D
}  // namespace zaz
