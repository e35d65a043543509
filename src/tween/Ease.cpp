// Easing curves. Every curve starts at exactly 0 and ends at exactly 1 (Flash
// with an even number of flashes ends at 0), so a finished tween lands on its
// end value and not a rounding error away from it.

#include <cmath>

#include "engine/PortableMath.h"
#include "tween/Tween.h"

namespace zaz::tween {

namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;

float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }

float OutBack(float t, float s) {
  const float u = t - 1;
  return 1 + u * u * ((s + 1) * u + s);
}

float InOutBack(float t, float s) {
  const float k = s * 1.525f;
  if (t < 0.5f) {
    const float u = 2 * t;
    return 0.5f * u * u * ((k + 1) * u - k);
  }
  const float u = 2 * t - 2;
  return 0.5f * (u * u * ((k + 1) * u + k) + 2);
}

// A triangle wave of n legs: up, down, up... so one flash is a plain ramp.
float Flash(float t, float overshoot) {
  int n = static_cast<int>(overshoot);
  if (n < 1) n = 1;
  const float p = t * static_cast<float>(n);
  int leg = static_cast<int>(p);
  if (leg >= n) leg = n - 1;
  const float f = p - static_cast<float>(leg);
  return (leg % 2 == 0) ? f : 1 - f;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot) {
  if (ease == Ease::Flash) return Flash(Mathf::Clamp01(t), overshoot);
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - pmath::Cos(t * kHalfPi);
    case Ease::OutSine:
      return pmath::Sin(t * kHalfPi);
    case Ease::InOutSine:
      return 0.5f * (1 - pmath::Cos(t * Mathf::PI));
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 2 - 2 * t;
      return 1 - 0.5f * u * u * u;
    }
    case Ease::InBack:
      return InBack(t, overshoot);
    case Ease::OutBack:
      return OutBack(t, overshoot);
    case Ease::InOutBack:
      return InOutBack(t, overshoot);
    case Ease::Flash:
      break;
  }
  return t;
}

}  // namespace zaz::tween
