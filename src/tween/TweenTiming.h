#pragma once
// What the tween manager's two halves (TweenManager.cpp, TweenSequences.cpp)
// share: the time tolerance, the curve in place, the owner check of the hot
// path. Internal to the tweening library.

#include <cmath>
#include <limits>

#include "engine/Scene.h"
#include "tween/TweenManager.h"
#include "tween/TweenSlot.h"

namespace zaz::tween {

// Fixed frames of 1/60 s add up a hair short of round times; a tween this
// close to a boundary has reached it.
inline constexpr float kTimeEpsilon = 1e-5f;
inline constexpr float kForever = std::numeric_limits<float>::infinity();

// One component between start a and end b; exact at both ends of the first
// loop, and `loops` whole changes further on for incremental loops.
inline float Mix(float a, float b, float f, float loops) {
  if (loops == 0) return f == 0 ? a : (f == 1 ? b : a + (b - a) * f);
  return a + (b - a) * (loops + f);
}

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

// The pool's lookups and the per-frame steps both halves take for every
// tween and sequence child, here so that the sequences' half inlines them.
inline TweenSlot& TweenManager::Slot(uint32_t index) const {
  return chunks_[index >> kChunkShift][index & (kChunkSize - 1)];
}

inline bool TweenManager::Valid(uint32_t index, uint32_t generation) const {
  if (index >= chunks_.size() * kChunkSize) return false;
  const TweenSlot& s = Slot(index);
  return s.live && s.generation == generation;
}

inline float TweenManager::TimelineTime(const TweenSlot& s, float loopPosition) const {
  if (s.duration <= 0) return 0;
  const float frac = Mathf::Clamp01(loopPosition / s.duration);
  const bool backward = s.loopType == LoopType::Yoyo && (s.loopIndex & 1);
  return s.duration * EaseAt(s.ease, backward ? 1 - frac : frac, s.overshoot);
}

// Plain property tweens, the bulk of every frame, are mixed straight into
// the setter's argument; the other kinds go through a Value4.
[[gnu::always_inline]] inline void TweenManager::ApplyProperty(TweenSlot& s, int loopIndex, float position) {
  const float frac = s.duration > 0 ? Mathf::Clamp01(position / s.duration) : 1.0f;
  const bool backward = s.loopType == LoopType::Yoyo && (loopIndex & 1);
  const float f = EaseAt(s.ease, backward ? 1 - frac : frac, s.overshoot);
  const float loops = (s.loopType == LoopType::Incremental && loopIndex > 0) ? static_cast<float>(loopIndex) : 0.0f;
  const float* a = s.cold->start.v;
  const float* b = s.cold->end.v;
  auto mix = [&](int i) {
    const float v = Mix(a[i], b[i], f, loops);
    return s.snapping ? std::round(v) : v;
  };
  switch (s.value) {
    case ValueKind::Float:
      if (s.cold->setFloat) s.cold->setFloat(mix(0));
      break;
    case ValueKind::Vector:
      if (s.cold->setVector) s.cold->setVector({mix(0), mix(1), mix(2)});
      break;
    case ValueKind::Color:
      if (s.cold->setColor) s.cold->setColor({mix(0), mix(1), mix(2), mix(3)});
      break;
  }
}

inline void TweenManager::ApplyAt(TweenSlot& s, int loopIndex, float position) {
  if (s.kind != TweenKind::Property) {
    Apply(s, ValueAt(s, loopIndex, position));
    return;
  }
  ApplyProperty(s, loopIndex, position);
}

// The float a sequence stores to when that is all it does each frame: an
// endless yoyo of one started float tween at its start that spans it, with
// the sequence's owner, known to store to one field, no delay, no callback,
// no routine waiting on it (FindPulseStore looks at the child). Null for
// anything else. What the child holds changes only through a handle (Find
// forgets the answer then), so a yes is kept in the sequence's own slot.
inline const float* TweenManager::PulseStore(TweenSlot& s) {
  if (s.kind != TweenKind::Sequence || !s.started || s.loops >= 0 || s.loopType != LoopType::Yoyo || s.busy ||
      s.completeRequested || s.pendingRelease || s.parent != kNoSlot || s.componentBound ||
      !(s.duration > kTimeEpsilon))
    return nullptr;
  return s.pulseKnown ? s.cold->storesTo : FindPulseStore(s);
}

// MoveSequence for a pulse, every step of its playhead but the child's
// rendering (nothing to call back, no rewind in a yoyo, never finished).
inline void TweenManager::StepPulseSilently(TweenSlot& s, float dt) {
  float remaining = dt;
  for (;;) {
    const float duration = s.duration;
    const bool reachesEnd = remaining + kTimeEpsilon >= duration - s.position;
    const float newPosition = reachesEnd ? duration : s.position + remaining;
    s.loopFresh = false;
    remaining -= newPosition - s.position;
    s.position = newPosition;
    if (!reachesEnd) break;
    ++s.loopIndex;
    s.position = 0;
  }
  s.childStale = true;
}

}  // namespace zaz::tween
