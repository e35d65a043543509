/*
 * Walks a smooth curve through control points at even speed. Equal steps of the curve's own
 * parameter cover unequal distances, so BuildPathLengths first samples each segment and records
 * the running length. PathPointAt then searches that table for the wanted distance and turns the
 * hit back into a segment and a local parameter. Both must be given the same controls and
 * resolution.
 */
#include "tween/PathCurve.h"

#include <algorithm>

namespace zaz::tween {

namespace {

// Beyond the ends the curve mirrors the end segment, so it starts and stops
// heading along its first and last legs.
Vector3 Control(const CachedVector<Vector3>& c, int i) {
  // Needs at least two points; the callers return early for fewer. With points at 0 and 10, the
  // one before the first is 0 * 2 - 10 = -10.
  const int last = static_cast<int>(c.size()) - 1;
  if (i < 0) return c[0] * 2 - c[1];
  if (i > last) return c[static_cast<size_t>(last)] * 2 - c[static_cast<size_t>(last) - 1];
  return c[static_cast<size_t>(i)];
}

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

Vector3 SegmentPoint(const CachedVector<Vector3>& c, int segment, float t) {
  // The ends return the control points themselves, free of the polynomial's rounding.
  if (t <= 0) return c[static_cast<size_t>(segment)];
  if (t >= 1) return c[static_cast<size_t>(segment) + 1];
  return CatmullRom(Control(c, segment - 1), Control(c, segment), Control(c, segment + 1), Control(c, segment + 2), t);
}

}  // namespace

void BuildPathLengths(const CachedVector<Vector3>& controls, int resolution, CachedVector<float>& lengths) {
  lengths.clear();
  lengths.push_back(0);
  if (controls.size() < 2) return;
  // PathPointAt applies the same floor of 1, so table indices map back correctly.
  const int res = std::max(1, resolution);
  const int segments = static_cast<int>(controls.size()) - 1;
  float total = 0;
  Vector3 prev = controls[0];
  for (int seg = 0; seg < segments; ++seg)
    for (int s = 1; s <= res; ++s) {
      const Vector3 p = SegmentPoint(controls, seg, static_cast<float>(s) / static_cast<float>(res));
      total += Vector3::Distance(prev, p);
      lengths.push_back(total);
      prev = p;
    }
}

Vector3 PathPointAt(const CachedVector<Vector3>& controls, const CachedVector<float>& lengths, int resolution,
                    float f) {
  if (controls.empty()) return {};
  if (controls.size() == 1 || f >= 1) return controls.back();
  if (f <= 0) return controls.front();
  const float total = lengths.back();
  if (total <= 0) return controls.back();
  const int res = std::max(1, resolution);
  const float wanted = f * total;
  const int samples = static_cast<int>(lengths.size());
  // Finds the last sample at or before the wanted length. With lengths 0, 4, 10, a resolution of 2
  // and f = 0.7, wanted is 7, j is 1 and w is 0.5, giving segment 0 at t = 0.75.
  int j = static_cast<int>(std::upper_bound(lengths.begin(), lengths.end(), wanted) - lengths.begin()) - 1;
  // Rounding can put wanted on the total, and j + 1 must still exist.
  j = std::clamp(j, 0, samples - 2);
  const float span = lengths[static_cast<size_t>(j) + 1] - lengths[static_cast<size_t>(j)];
  const float w = span > 0 ? (wanted - lengths[static_cast<size_t>(j)]) / span : 0;
  return SegmentPoint(controls, j / res, (static_cast<float>(j % res) + w) / static_cast<float>(res));
}

}  // namespace zaz::tween
