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

namespace {

// A plain child's loop and playhead after `elapsed` seconds of its own.
void PlaceChild(TweenSlot& c, float elapsed) {
  const float d = c.duration;
  const int loops = c.loops < 1 ? 1 : c.loops;
  if (d <= 0 || elapsed + kTimeEpsilon >= d * static_cast<float>(loops)) {
    c.loopIndex = loops - 1;
    c.position = d;
  } else {
    c.loopIndex = std::min(static_cast<int>(elapsed / d), loops - 1);
    c.position = std::max(0.0f, elapsed - static_cast<float>(c.loopIndex) * d);
  }
}

}  // namespace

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
  if (s.childStale) RefreshChild(s);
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
    PlaceChild(c, elapsed);
    ++childApplies_;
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

// Pulses ---------------------------------------------------------------------------

// PulseStore's look at the child (the shared header has the rest).
const float* TweenManager::FindPulseStore(TweenSlot& s) {
  const auto& entries = s.cold->entries;
  if (entries.size() != 1) return nullptr;
  const SequenceEntry& e = entries[0];
  if (e.IsCallback() || e.at != 0 || e.span != s.duration || !Valid(e.child, e.childGeneration)) return nullptr;
  const TweenSlot& c = Slot(e.child);
  if (c.kind != TweenKind::Property || c.value != ValueKind::Float || !c.started || c.componentBound ||
      c.hasOwner != s.hasOwner)
    return nullptr;
  if (s.hasOwner &&
      (!s.ownerInScene || !c.ownerInScene || c.ownerIndex != s.ownerIndex || c.ownerGeneration != s.ownerGeneration))
    return nullptr;
  const TweenCold& cc = *c.cold;
  if (!cc.storesTo || cc.delay != 0 || cc.onComplete || !cc.waiters.empty()) return nullptr;
  s.cold->storesTo = cc.storesTo;
  s.pulseKnown = true;
  return cc.storesTo;
}

// The entry at i, the next the frame plays, is a live pulse on `store`.
bool TweenManager::PulseFollows(size_t i, size_t count, const float* store) {
  if (i >= count) return false;
  const ActiveEntry e = active_[i];
  TweenSlot& s = Slot(e.index);
  return s.generation == e.generation && s.parent == kNoSlot && OwnerAlive(s) && PulseStore(s) == store;
}

// Puts a pulse's child where the last rendering of the sequence's playhead
// would have left it (DriveChild's steps for it).
void TweenManager::RefreshChild(TweenSlot& s) {
  s.childStale = false;
  SequenceEntry& e = s.cold->entries[0];
  if (!Valid(e.child, e.childGeneration)) return;
  TweenSlot& c = Slot(e.child);
  const float local = std::clamp(TimelineTime(s, s.position) - e.at, 0.0f, e.span);
  c.lastLocal = local;
  const float elapsed = std::max(0.0f, local - c.cold->delay);
  PlaceChild(c, elapsed);
}

// A handle on a resting pulse, its writer or a child of either could read
// or change what the rest relies on.
bool TweenManager::RestingReached(const TweenSlot& s) const {
  if (resting_ == 0) return false;
  if (s.resting || s.restWriter) return true;
  if (s.parent == kNoSlot) return false;
  const TweenSlot& parent = Slot(s.parent);
  return parent.resting || parent.restWriter;
}

// Plays a resting entry's missed frames up to `end` (a place in restLog_)
// and wakes it.
void TweenManager::PlayRestedFrames(ActiveEntry& e, size_t end) {
  TweenSlot& s = Slot(e.index);
  for (size_t f = e.restFrom; f < end; ++f) StepPulseSilently(s, restLog_[f]);
  s.resting = false;
  e.restFrom = kAwake;
  --resting_;
}

// Ends every rest. Inside a frame, a pulse the frame has passed has missed
// this frame too; one it has yet to reach plays it in its turn.
void TweenManager::WakeResting() {
  const size_t all = restLog_.size();
  const size_t beforeThisFrame = loggedThisFrame_ && stepping_ ? all - 1 : all;
  for (size_t p = 0; p < active_.size() && resting_ > 0; ++p) {
    ActiveEntry& e = active_[p];
    if (e.restFrom == kAwake) continue;
    PlayRestedFrames(e, stepping_ && p > cursor_ ? beforeThisFrame : all);
  }
  for (const Writer& w : restWriters_)
    if (Valid(w.index, w.generation)) Slot(w.index).restWriter = false;
  restWriters_.clear();
  resting_ = 0;
  restLog_.clear();
}

// The writer at `writerAt` stored nothing this frame: the run before it (the
// pulses parked this frame, and the resting ones before them, which have not
// moved this frame) plays the frame after all, in order, each from where the
// frame found it.
void TweenManager::PlayRunAfterAll(size_t writerAt, float dt) {
  size_t first = parked_.empty() ? writerAt : parked_.front().at;
  while (first > 0 && active_[first - 1].restFrom != kAwake) --first;
  const size_t beforeThisFrame = loggedThisFrame_ ? restLog_.size() - 1 : restLog_.size();
  size_t k = 0;
  for (size_t p = first; p < writerAt; ++p) {
    const uint32_t index = active_[p].index;
    if (active_[p].restFrom != kAwake) {
      PlayRestedFrames(active_[p], beforeThisFrame);
    } else {
      const ParkedPulse& parked = parked_[k++];
      TweenSlot& q = Slot(index);
      q.position = parked.position;
      q.loopIndex = parked.loopIndex;
      q.loopFresh = parked.loopFresh;
      q.childStale = parked.childStale;
    }
    AdvanceSequence(index, dt, false);
  }
  Slot(active_[writerAt].index).restWriter = false;
}

}  // namespace zaz::tween
