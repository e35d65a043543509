// The tween manager's sequences: their timeline played forward and back,
// children driven from it, loops rewound, and the building calls (append,
// join, insert, intervals, callbacks). The pool, plain tweens and queries are
// in TweenManager.cpp.

#include <algorithm>
#include <cmath>

#include "tween/TweenManager.h"
#include "tween/TweenSlot.h"
#include "tween/TweenTiming.h"

namespace zaz::tween {

// Sequences ------------------------------------------------------------------------

void TweenManager::AdvanceSequence(uint32_t index, float dt, bool finishAtLoopEnd) {
  TweenSlot& s = Slot(index);
  if (!s.started) {
    if (dt + kTimeEpsilon < s.delayLeft) {
      s.delayLeft -= dt;
      return;
    }
    dt = std::max(0.0f, dt - s.delayLeft);
    StartTween(s);
  }
  const uint32_t generation = s.generation;
  const bool finished = MoveSequence(index, dt, finishAtLoopEnd, false);
  if (!Valid(index, generation)) return;
  if (finished) {
    Finish(index);
  } else if (s.completeRequested) {
    s.completeRequested = false;
    CompleteNow(index);
  }
}

// Moves a sequence's playhead by dt through its loops; true when its last
// loop has ended. Stops early when a callback kills the sequence.
bool TweenManager::MoveSequence(uint32_t index, float dt, bool finishAtLoopEnd, bool nested) {
  TweenSlot& s = Slot(index);
  const uint32_t generation = s.generation;
  ++s.busy;
  bool finished = false;
  float remaining = dt;
  for (;;) {
    const float duration = s.duration;
    bool reachesEnd = remaining + kTimeEpsilon >= duration - s.position;
    const float newPosition = reachesEnd ? duration : s.position + remaining;
    const bool fresh = s.loopFresh;
    s.loopFresh = false;
    if (!Render(index, TimelineTime(s, s.position), TimelineTime(s, newPosition), fresh)) break;
    remaining -= newPosition - s.position;
    s.position = newPosition;
    if (s.completeRequested && !nested) {
      // A callback asked for the end: play straight through to it.
      s.completeRequested = false;
      remaining = kForever;
      finishAtLoopEnd = s.loops < 0;
      if (!reachesEnd) continue;
    }
    if (!reachesEnd) break;
    if (finishAtLoopEnd || (s.loops >= 0 && s.loopIndex >= s.loops - 1)) {
      finished = true;
      break;
    }
    ++s.loopIndex;
    s.position = 0;
    if (s.loopType != LoopType::Yoyo) {
      s.loopFresh = true;
      Rewind(index);
      if (s.generation != generation) break;
    }
    if (duration <= kTimeEpsilon && s.loops < 0) break;  // an empty endless sequence plays once a frame
  }
  --s.busy;
  if (s.busy == 0 && s.pendingRelease) {
    FreeSlot(index);
    return false;
  }
  return finished && s.generation == generation;
}

float TweenManager::TimelineTime(const TweenSlot& s, float loopPosition) const {
  if (s.duration <= 0) return 0;
  const float frac = Mathf::Clamp01(loopPosition / s.duration);
  const bool backward = s.loopType == LoopType::Yoyo && (s.loopIndex & 1);
  return s.duration * EaseAt(s.ease, backward ? 1 - frac : frac, s.overshoot);
}

// Plays the timeline from one time to another (either way); false when the
// sequence was killed on the way.
bool TweenManager::Render(uint32_t index, float from, float to, bool includeFrom) {
  TweenSlot& s = Slot(index);
  const uint32_t generation = s.generation;
  const bool forward = to >= from;
  // The entries never change once the sequence runs, and a busy slot is
  // never freed, so this reference holds across callbacks.
  const size_t n = s.cold->entries.size();
  for (size_t k = 0; k < n; ++k) {
    SequenceEntry& e = s.cold->entries[forward ? k : n - 1 - k];
    if (e.IsCallback()) {
      // The same tolerance on both ends, so a callback due a hair after a
      // frame's end fires in that frame and not again in the next.
      const bool crossed = forward ? ((e.at > from + kTimeEpsilon || (includeFrom && e.at + kTimeEpsilon >= from)) &&
                                      e.at <= to + kTimeEpsilon)
                                   : (e.at < from - kTimeEpsilon && e.at + kTimeEpsilon >= to);
      if (crossed && silent_ == 0) {
        FireCallback(e.callback, index, generation);
        if (s.generation != generation) return false;
      }
      continue;
    }
    const bool reached = to - e.at + kTimeEpsilon >= 0;
    const float local = std::clamp(to - e.at, 0.0f, e.span);
    if (!DriveChild(index, generation, e, local, reached, forward)) return false;
  }
  return true;
}

bool TweenManager::DriveChild(uint32_t parentIndex, uint32_t parentGeneration, SequenceEntry& e, float local,
                              bool reached, bool forward) {
  if (!Valid(e.child, e.childGeneration)) return true;
  TweenSlot& c = Slot(e.child);
  if (!OwnerAlive(c)) {
    KillSlot(e.child);  // the child's own object went: it leaves quietly, the rest plays on
    return true;
  }
  // A forward pass never touches a child it has not reached: after a restart
  // the rewind has already put it back at its start.
  if (!reached && forward) return true;
  const float before = c.lastLocal;
  if (!c.started) {
    // Still in its own delay: its start value is read only when it begins.
    if (!reached || local + kTimeEpsilon < c.cold->delay) {
      c.lastLocal = local;
      return true;
    }
    StartTween(c);
  }
  c.lastLocal = local;
  // Its own time: -1 in its delay (showing its start), else seconds played.
  auto phase = [&c](float l) { return l + kTimeEpsilon < c.cold->delay ? -1.0f : std::max(0.0f, l - c.cold->delay); };
  const float elapsed = std::max(0.0f, local - c.cold->delay);
  if (before >= 0 && phase(before) == phase(local)) return true;  // nothing changed for it
  if (c.kind == TweenKind::Sequence) {
    DriveNestedSequence(e.child, elapsed);
  } else {
    const float d = c.duration;
    const int loops = c.loops < 1 ? 1 : c.loops;
    if (d <= 0 || elapsed + kTimeEpsilon >= d * static_cast<float>(loops)) {
      c.loopIndex = loops - 1;
      c.position = d;
    } else {
      c.loopIndex = std::min(static_cast<int>(elapsed / d), loops - 1);
      c.position = std::max(0.0f, elapsed - static_cast<float>(c.loopIndex) * d);
    }
    ApplyAt(c, c.loopIndex, c.position);
  }
  if (!Valid(parentIndex, parentGeneration)) return false;
  const bool reachedEnd = forward && local + kTimeEpsilon >= e.span && before + kTimeEpsilon < e.span;
  if (reachedEnd && silent_ == 0 && Valid(e.child, e.childGeneration)) {
    if (c.cold->onComplete && WriterAlive(c)) FireCallback(c.cold->onComplete, e.child, e.childGeneration);
    if (Valid(e.child, e.childGeneration)) WakeWaiters(c);
  }
  return Valid(parentIndex, parentGeneration);
}

void TweenManager::DriveNestedSequence(uint32_t index, float elapsed) {
  TweenSlot& c = Slot(index);
  const float current = static_cast<float>(c.loopIndex) * c.duration + c.position;
  if (elapsed + kTimeEpsilon < current) {
    // Going back: rewind and replay up to the time without callbacks.
    Rewind(index);
    c.loopIndex = 0;
    c.position = 0;
    c.loopFresh = true;
    ++silent_;
    MoveSequence(index, elapsed, false, true);
    --silent_;
    return;
  }
  MoveSequence(index, elapsed - current, false, true);
}

// Puts the children back to where they started, last first, as a restarted
// loop must find them.
void TweenManager::Rewind(uint32_t index) {
  TweenSlot& s = Slot(index);
  for (size_t k = s.cold->entries.size(); k-- > 0;) {
    SequenceEntry& e = s.cold->entries[k];
    if (e.IsCallback() || !Valid(e.child, e.childGeneration)) continue;
    TweenSlot& c = Slot(e.child);
    if (!OwnerAlive(c)) {
      KillSlot(e.child);
      continue;
    }
    if (c.lastLocal < 0) continue;  // never reached
    c.lastLocal = -1;               // played afresh by the next loop
    if (!c.started) continue;
    if (c.kind == TweenKind::Sequence) {
      Rewind(e.child);
      c.loopIndex = 0;
      c.position = 0;
      c.loopFresh = true;
    } else {
      c.loopIndex = 0;
      c.position = 0;
      ApplyAt(c, 0, 0);
    }
  }
}

// Runs a stored callback that may kill its own holder; the callback is put
// back only if the holder is still the same live slot.
bool TweenManager::FireCallback(std::function<void()>& f, uint32_t index, uint32_t generation) {
  if (!f) return Valid(index, generation);
  std::function<void()> call = std::move(f);
  f = nullptr;
  call();
  const bool alive = Valid(index, generation);
  if (alive && !f) f = std::move(call);
  return alive;
}

float TweenManager::SpanOf(const TweenSlot& s) const {
  const int loops = s.loops < 1 ? 1 : s.loops;
  return s.cold->delay + s.duration * static_cast<float>(loops);
}

bool TweenManager::IsAncestor(uint32_t candidate, uint32_t index) const {
  for (uint32_t p = Slot(index).parent; p != kNoSlot; p = Slot(p).parent)
    if (p == candidate) return true;
  return false;
}

void TweenManager::Place(const Tween& sequence, const Tween& child, Placement how, float atTime) {
  TweenSlot* seq = sequence.manager() == this ? Find(sequence.index(), sequence.generation()) : nullptr;
  if (!seq || seq->kind != TweenKind::Sequence) {
    scene_.log.Warning("tween: cannot add to a sequence that is gone");
    return;
  }
  if (seq->started) {
    scene_.log.Warning("tween: a sequence takes no new tweens once it runs");
    return;
  }
  TweenSlot* c = child.manager() == this ? Find(child.index(), child.generation()) : nullptr;
  if (!c) {
    scene_.log.Warning("tween: a tween that is gone cannot join a sequence");
    return;
  }
  if (c->parent != kNoSlot || child.index() == sequence.index() || IsAncestor(child.index(), sequence.index())) {
    scene_.log.Warning("tween: a tween can sit in one sequence only");
    return;
  }
  // From here on the sequence drives it; an endless child plays one loop.
  c->parent = sequence.index();
  c->started = false;
  c->delayLeft = c->cold->delay;
  c->loopIndex = 0;
  c->position = 0;
  c->lastLocal = -1;
  if (c->loops < 1) c->loops = 1;
  const float span = SpanOf(*c);
  float at = 0;
  switch (how) {
    case Placement::Append:
      at = seq->duration;
      break;
    case Placement::Join:
      at = seq->cold->lastPlacedAt;
      break;
    case Placement::Insert:
      at = atTime > 0 ? atTime : 0;
      break;
  }
  SequenceEntry entry;
  entry.at = at;
  entry.span = span;
  entry.child = child.index();
  entry.childGeneration = child.generation();
  seq->cold->entries.push_back(std::move(entry));
  seq->duration = std::max(seq->duration, at + span);
  seq->cold->lastPlacedAt = at;
}

void TweenManager::AddInterval(const Tween& sequence, float seconds, bool prepend) {
  TweenSlot* seq = sequence.manager() == this ? Find(sequence.index(), sequence.generation()) : nullptr;
  if (!seq || seq->kind != TweenKind::Sequence || seq->started) {
    scene_.log.Warning("tween: interval ignored (no sequence, or it already runs)");
    return;
  }
  const float s = seconds > 0 ? seconds : 0;
  if (prepend) {
    for (SequenceEntry& e : seq->cold->entries) e.at += s;
    seq->cold->lastPlacedAt += s;
  } else {
    seq->cold->lastPlacedAt = seq->duration;
  }
  seq->duration += s;
}

void TweenManager::AddCallback(const Tween& sequence, float atTime, std::function<void()> f) {
  TweenSlot* seq = sequence.manager() == this ? Find(sequence.index(), sequence.generation()) : nullptr;
  if (!seq || seq->kind != TweenKind::Sequence || seq->started) {
    scene_.log.Warning("tween: callback ignored (no sequence, or it already runs)");
    return;
  }
  SequenceEntry entry;
  entry.at = atTime < 0 ? seq->duration : atTime;
  entry.callback = std::move(f);
  seq->duration = std::max(seq->duration, entry.at);
  seq->cold->entries.push_back(std::move(entry));
}

}  // namespace zaz::tween
