#include "tween/ShakePath.h"

#include <cmath>

#include "engine/PortableMath.h"
#include "engine/Random.h"

namespace zaz::tween {

namespace {

Vector3 RandomDirection(Random& random) {
  const float z = random.Range(-1.0f, 1.0f);
  const float phi = random.Range(0.0f, 2 * Mathf::PI);
  const float r = std::sqrt(std::fmax(0.0f, 1 - z * z));
  return {r * pmath::Cos(phi), r * pmath::Sin(phi), z};
}

Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 MaskAxes(Vector3 v, Vector3 strength) {
  return {strength.x != 0 ? v.x : 0, strength.y != 0 ? v.y : 0, strength.z != 0 ? v.z : 0};
}

// Keeps a direction on the shaken axes at full length; a direction with
// nothing left there is drawn afresh.
Vector3 OnShakenAxes(Vector3 d, Vector3 strength, Random& random) {
  for (int tries = 0; tries < 8; ++tries) {
    const Vector3 m = MaskAxes(d, strength);
    const float len = m.magnitude();
    if (len > 1e-3f) return m / len;
    d = RandomDirection(random);
  }
  const Vector3 m = MaskAxes({1, 1, 1}, strength);
  return m / m.magnitude();
}

// Rodrigues' rotation of d about a unit axis.
Vector3 Turn(Vector3 d, Vector3 axis, float degrees) {
  const float a = degrees * Mathf::Deg2Rad, c = pmath::Cos(a), s = pmath::Sin(a);
  return d * c + Cross(axis, d) * s + axis * (Dot(axis, d) * (1 - c));
}

// A turn about a random axis square to d, so the new direction is exactly
// `degrees` away from the last before it is put back on the shaken axes.
Vector3 TurnRandomly(Vector3 d, float degrees, Random& random) {
  Vector3 axis = Cross(d, RandomDirection(random));
  const float len = axis.magnitude();
  if (len < 1e-4f) return d;
  return Turn(d, axis / len, degrees);
}

}  // namespace

void BuildShakeOffsets(Random& random, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                       ShakeRandomness mode, CachedVector<Vector3>& out) {
  out.clear();
  const long wanted = std::lround(static_cast<double>(vibrato) * duration);
  const int count = wanted < 1 ? 1 : static_cast<int>(wanted > 100000 ? 100000 : wanted);
  out.reserve(static_cast<size_t>(count) + 2);
  out.push_back({});
  if (strength.x == 0 && strength.y == 0 && strength.z == 0) {
    out.push_back({});
    return;
  }
  Vector3 dir;
  float angle = 0;
  float zSide = 1;
  for (int i = 1; i <= count; ++i) {
    if (mode == ShakeRandomness::Full) {
      dir = (i == 1) ? RandomDirection(random) : TurnRandomly(dir, random.Range(-randomness, randomness), random);
    } else {
      // Harmonic: each direction swings to the far side of the last one, so
      // the offsets stay balanced around the start.
      angle = (i == 1) ? random.Range(0.0f, 360.0f) : angle + 180 + random.Range(-randomness * 0.5f, randomness * 0.5f);
      zSide = -zSide;
      dir = {pmath::Cos(angle * Mathf::Deg2Rad), pmath::Sin(angle * Mathf::Deg2Rad), zSide};
    }
    dir = OnShakenAxes(dir, strength, random);
    const float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count + 1) : 1;
    out.push_back(Vector3::Scale(dir, strength) * fade);
  }
  out.push_back({});
}

Vector3 ShakeOffsetAt(const CachedVector<Vector3>& offsets, float f) {
  if (offsets.size() < 2 || f <= 0 || f >= 1) return {};
  const int segments = static_cast<int>(offsets.size()) - 1;
  const float x = f * static_cast<float>(segments);
  int k = static_cast<int>(x);
  if (k >= segments) return offsets.back();
  const float u = x - static_cast<float>(k);
  const Vector3 a = offsets[static_cast<size_t>(k)], b = offsets[static_cast<size_t>(k) + 1];
  return a + (b - a) * u;
}

}  // namespace zaz::tween
