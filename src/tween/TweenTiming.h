#pragma once
// What the tween manager's two halves (TweenManager.cpp, TweenSequences.cpp)
// share: the time tolerance, the curve in place, the owner check of the hot
// path. Internal to the tweening library.

#include <limits>

#include "engine/Scene.h"
#include "tween/TweenManager.h"
#include "tween/TweenSlot.h"

namespace zaz::tween {

// Fixed frames of 1/60 s add up a hair short of round times; a tween this
// close to a boundary has reached it.
inline constexpr float kTimeEpsilon = 1e-5f;
inline constexpr float kForever = std::numeric_limits<float>::infinity();

// The default curve and the straight line worked out in place, the others
// through Evaluate: the same floats either way.
inline float EaseAt(Ease ease, float t, float overshoot) {
  if (ease == Ease::OutQuad) return t <= 0 ? 0 : (t >= 1 ? 1 : t * (2 - t));
  if (ease == Ease::Linear) return t <= 0 ? 0 : (t >= 1 ? 1 : t);
  return Evaluate(ease, t, overshoot);
}

// An owner in this scene is looked up in it straight away, from the hot
// part; one elsewhere, or a bound component, takes the long way.
inline bool TweenManager::OwnerAlive(const TweenSlot& s) const {
  if (!s.hasOwner) return true;
  if (s.ownerInScene && !s.componentBound) return scene_.Resolve(s.ownerIndex, s.ownerGeneration) != nullptr;
  return OwnerAliveSlow(s);
}

}  // namespace zaz::tween
