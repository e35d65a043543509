/*
 * Runs the tweens of one scene. Creation calls take a slot from a chunked pool, fill it and hand
 * back a weak handle of index and generation; active_ lists the slots in the order they were made.
 * Each frame Update walks that list, drops entries whose tween or owner has gone, moves the
 * playhead and passes the eased value to the setter, and Finish ends a tween after its last loop.
 * Setters and callbacks may kill or create tweens at any point, so the generation is compared
 * again after user code runs, before the slot is touched further.
 */
#include "tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tween/PathCurve.h"
#include "tween/ShakePath.h"
#include "tween/TweenSlot.h"
#include "tween/TweenTiming.h"

namespace zaz::tween {

namespace {

// Past a few thousand tweens the pools outgrow the cache: the frame asks for
// the slots some tweens ahead (a cold part is 512 bytes, so every few tweens
// cross a page, where the hardware stops guessing). Below, it would only cost.
constexpr size_t kPrefetchAhead = 16;
constexpr size_t kPrefetchFrom = 4096;

Value4 FromFloat(float f) {
  Value4 v;
  v.v[0] = f;
  return v;
}
Value4 FromVector(Vector3 p) {
  Value4 v;
  v.v[0] = p.x;
  v.v[1] = p.y;
  v.v[2] = p.z;
  return v;
}
Value4 FromColor(Color c) {
  Value4 v;
  v.v[0] = c.r;
  v.v[1] = c.g;
  v.v[2] = c.b;
  v.v[3] = c.a;
  return v;
}
Vector3 AsVector(const Value4& v) { return {v.v[0], v.v[1], v.v[2]}; }

Value4 Add(const Value4& a, const Value4& b) {
  Value4 r;
  for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + b.v[i];
  return r;
}

// Exact at both ends, so a finished tween sits exactly on its end value.
Value4 LerpExact(const Value4& a, const Value4& b, float f) {
  // The plain formula can miss b through rounding. From 100000000 to 1 the difference rounds to
  // -100000000 as a float, and the sum would be 0 instead of 1.
  if (f == 0) return a;
  if (f == 1) return b;
  Value4 r;
  for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
  return r;
}

// One component between start a and end b; exact at both ends of the first
// loop, and `loops` whole changes further on for incremental loops.
inline float Mix(float a, float b, float f, float loops) {
  // With a = 2, b = 5, two loops done and f = 0.5, the result is 2 + 3 * 2.5 = 9.5.
  if (loops == 0) return f == 0 ? a : (f == 1 ? b : a + (b - a) * f);
  return a + (b - a) * (loops + f);
}

// Each finished loop of an incremental tween moves it on by one whole change.
void AddLoops(Value4& v, const Value4& start, const Value4& end, int loops) {
  // v already holds the value within the current loop. From 2 to 5 at half way it is 3.5, and two
  // finished loops add 6 for 9.5, the same as Mix gives.
  const float k = static_cast<float>(loops);
  for (int i = 0; i < 4; ++i) v.v[i] += (end.v[i] - start.v[i]) * k;
}

// The comparison is false for NaN too, so negative and NaN durations both become 0, which
// StepLoops treats as a case of its own.
float SafeDuration(float d) { return d > 0 ? d : 0; }

}  // namespace

TweenManager::TweenManager(Scene& scene) : scene_(scene) {
  active_.reserve(256);  // a game's running tweens, with room to spare: no growth mid-game
}

// Deleting the chunks needs the full types of the slots, which TweenSlot.h brings in here.
TweenManager::~TweenManager() = default;

// Pool ------------------------------------------------------------------------

TweenSlot& TweenManager::Slot(uint32_t index) const { return chunks_[index >> kChunkShift][index & (kChunkSize - 1)]; }

// Growth adds a whole chunk and leaves the existing ones where they are. References to slots
// therefore stay good while a callback creates tweens, even when the chunks_ vector itself
// reallocates.
uint32_t TweenManager::Allocate() {
  if (freeSlots_.empty()) {
    const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
    coldChunks_.push_back(std::make_unique<TweenCold[]>(kChunkSize));
    for (uint32_t i = 0; i < kChunkSize; ++i) chunks_.back()[i].cold = &coldChunks_.back()[i];
    // Room for every slot, so freeing one never allocates.
    freeSlots_.reserve(chunks_.size() * kChunkSize);
    // Pushed from the highest index down, because slots are taken from the back: the first one
    // handed out is base, then base + 1, so neighbours in time are neighbours in memory.
    for (uint32_t i = kChunkSize; i-- > 0;) freeSlots_.push_back(base + i);
  }
  const uint32_t index = freeSlots_.back();
  freeSlots_.pop_back();
  return index;
}

// Slots are reused, so a field that is not reset here or in FreeSlot leaks from the previous tween
// into the next. The generation is the exception: it is kept, as KillSlot has already moved it
// past the old handles.
uint32_t TweenManager::NewSlot(TweenKind kind, ValueKind value, const void* target, ObjectHandle owner,
                               float duration) {
  const uint32_t index = Allocate();
  TweenSlot& s = Slot(index);
  s.live = true;
  s.started = false;
  // Tells a tween made without an owner from one whose owner has gone; the handle alone would look
  // empty in both cases.
  s.hasOwner = !(owner == ObjectHandle{});
  s.ownerInScene = s.hasOwner && owner.scene() == scene_.ref();
  s.componentBound = false;
  s.ownerIndex = owner.index();
  s.ownerGeneration = owner.generation();
  s.relative = false;
  s.snapping = false;
  s.loopFresh = false;
  s.kind = kind;
  s.value = value;
  // A shake's path and a sequence's timeline run evenly unless told otherwise.
  s.ease = (kind == TweenKind::Shake || kind == TweenKind::Sequence) ? Ease::Linear : kDefaultEase;
  s.loopType = LoopType::Restart;
  s.busy = 0;
  s.pendingRelease = false;
  s.completeRequested = false;
  s.overshoot = kDefaultOvershoot;
  s.cold->delay = 0;
  s.delayLeft = 0;
  s.duration = SafeDuration(duration);
  s.position = 0;
  s.loops = 1;
  s.loopIndex = 0;
  s.lastLocal = -1;
  s.parent = kNoSlot;
  s.cold->start = {};
  s.cold->end = {};
  s.cold->endGiven = {};
  s.cold->owner = owner;
  s.cold->componentSerial = 0;
  s.cold->callbackWriter = {};
  s.cold->callbackWriterSerial = 0;
  s.cold->waiters.clear();
  s.cold->target = target;
  s.cold->jumpPower = 0;
  s.cold->numJumps = 1;
  s.cold->resolution = 10;
  s.cold->lastPlacedAt = 0;
  s.cold->points.clear();
  s.cold->controls.clear();
  s.cold->lengths.clear();
  s.cold->entries.clear();
  // The generation is stored beside the index, so this entry goes stale by itself when the tween
  // dies and its slot is taken by another.
  active_.push_back({index, s.generation});
  return index;
}

Tween TweenManager::Register(uint32_t index) { return Tween(this, scene_.ref(), index, Slot(index).generation); }

// The live flag and the generation must both agree. A handle from a slot's earlier use has an
// older generation and fails here, even when the slot is busy with a new tween.
bool TweenManager::Valid(uint32_t index, uint32_t generation) const {
  if (index >= chunks_.size() * kChunkSize) return false;
  const TweenSlot& s = Slot(index);
  return s.live && s.generation == generation;
}

TweenSlot* TweenManager::Find(uint32_t index, uint32_t generation) {
  return Valid(index, generation) ? &Slot(index) : nullptr;
}

// Also false for a tween whose object has gone but which Update has not yet swept out.
bool TweenManager::IsAlive(uint32_t index, uint32_t generation) {
  return Valid(index, generation) && OwnerAlive(Slot(index));
}

// Two questions in turn: is the object still there, and, when BindComponent recorded a serial,
// does the object still carry that component. Removing the component alone is enough to end the
// tween.
bool TweenManager::OwnerAliveSlow(const TweenSlot& s) const {
  const ObjectHandle& owner = s.cold->owner;
  const SceneObject* o = s.ownerInScene ? scene_.Resolve(owner.index(), owner.generation()) : owner.Get();
  if (!o) return false;
  if (s.cold->componentSerial == 0) return true;
  for (const auto& c : o->components())
    if (c->serial() == s.cold->componentSerial) return true;
  return false;
}

// Handles die at once; the slot itself waits while its timeline is moving, so
// a callback can kill the sequence that is calling it. Routines waiting for a
// tween that will never complete end with it, once the slot is in order.
void TweenManager::KillSlot(uint32_t index) {
  TweenSlot& s = Slot(index);
  if (!s.live) return;
  s.live = false;
  // Zero is kept free because Update marks dead entries of active_ with it. After 0xFFFFFFFF the
  // count wraps to 0 and is moved on to 1.
  if (++s.generation == 0) s.generation = 1;
  WaiterList waiters;
  // Taken out before the slot can go back to the pool, so the loop below runs on a list of its own
  // and no longer depends on the slot.
  waiters.swap(s.cold->waiters);
  if (s.busy)
    s.pendingRelease = true;
  else
    FreeSlot(index);
  for (RoutineId id : waiters) scene_.EndRoutine(id);
}

// With a stale handle the routine is not queued, and nothing will wake it from here.
void TweenManager::AddWaiter(uint32_t index, uint32_t generation, RoutineId routine) {
  if (TweenSlot* s = Find(index, generation)) s->cold->waiters.push_back(routine);
}

// Serial 0 means no writer was recorded, so the callback is free to run whatever else has gone.
bool TweenManager::WriterAlive(const TweenSlot& s) const {
  return s.cold->callbackWriterSerial == 0 || ComponentAlive(s.cold->callbackWriter, s.cold->callbackWriterSerial);
}

// Routines go on after the callback, where it ran; each is woken once.
void TweenManager::WakeWaiters(TweenSlot& s) {
  if (s.cold->waiters.empty()) return;
  WaiterList waiters;
  // The list is emptied before anyone is woken: a routine that waits on this tween again joins a
  // new list and is not woken twice in this pass.
  waiters.swap(s.cold->waiters);
  for (RoutineId id : waiters) scene_.WakeRoutine(id);
}

// Freeing a sequence kills its remaining children through KillSlot, which comes back here for
// each, so nested sequences are taken down to the bottom. Emptying the functions releases what
// their lambdas captured now and not when the slot is next used. The index is given back last,
// once nothing in the slot is needed.
void TweenManager::FreeSlot(uint32_t index) {
  TweenSlot& s = Slot(index);
  s.pendingRelease = false;
  for (SequenceEntry& e : s.cold->entries)
    if (!e.IsCallback() && Valid(e.child, e.childGeneration)) KillSlot(e.child);
  s.cold->entries.clear();
  s.cold->setFloat = nullptr;
  s.cold->setVector = nullptr;
  s.cold->setColor = nullptr;
  s.cold->getFloat = nullptr;
  s.cold->getVector = nullptr;
  s.cold->getColor = nullptr;
  s.cold->onComplete = nullptr;
  s.cold->callbackWriter = {};
  s.cold->callbackWriterSerial = 0;
  s.cold->owner = {};
  s.cold->target = nullptr;
  freeSlots_.push_back(index);
}

void TweenManager::BindComponent(const Tween& t, const Component& c) {
  // A handle from another scene's manager is ignored: its index would point at an unrelated slot
  // here.
  if (TweenSlot* s = t.manager() == this ? Find(t.index(), t.generation()) : nullptr) {
    s->cold->componentSerial = c.serial();
    s->componentBound = s->cold->componentSerial != 0;
  }
}

// Creation --------------------------------------------------------------------

Tween TweenManager::ToFloat(const void* target, ObjectHandle owner, std::function<float()> get,
                            std::function<void(float)> set, float end, float duration) {
  const uint32_t index = NewSlot(TweenKind::Property, ValueKind::Float, target, owner, duration);
  TweenSlot& s = Slot(index);
  s.cold->getFloat = std::move(get);
  s.cold->setFloat = std::move(set);
  // Only the wanted end is noted. The getter is not called until StartTween, and RefreshEnd then
  // works out the real end, so a later change to a relative end still counts.
  s.cold->endGiven = FromFloat(end);
  return Register(index);
}

Tween TweenManager::ToVector(const void* target, ObjectHandle owner, std::function<Vector3()> get,
                             std::function<void(Vector3)> set, Vector3 end, float duration) {
  const uint32_t index = NewSlot(TweenKind::Property, ValueKind::Vector, target, owner, duration);
  TweenSlot& s = Slot(index);
  s.cold->getVector = std::move(get);
  s.cold->setVector = std::move(set);
  s.cold->endGiven = FromVector(end);
  return Register(index);
}

Tween TweenManager::ToColor(const void* target, ObjectHandle owner, std::function<Color()> get,
                            std::function<void(Color)> set, Color end, float duration) {
  const uint32_t index = NewSlot(TweenKind::Property, ValueKind::Color, target, owner, duration);
  TweenSlot& s = Slot(index);
  s.cold->getColor = std::move(get);
  s.cold->setColor = std::move(set);
  s.cold->endGiven = FromColor(end);
  return Register(index);
}

Tween TweenManager::Shake(const void* target, ObjectHandle owner, std::function<Vector3()> get,
                          std::function<void(Vector3)> set, const ShakeParams& p) {
  const uint32_t index = NewSlot(TweenKind::Shake, ValueKind::Vector, target, owner, p.duration);
  TweenSlot& s = Slot(index);
  s.cold->getVector = std::move(get);
  s.cold->setVector = std::move(set);
  s.snapping = p.snapping;
  // Drawn now, from the scene's source, so a seeded run shakes the same way.
  BuildShakeOffsets(scene_.random, s.duration, p.strength, p.vibrato, p.randomness, p.fadeOut, p.mode, s.cold->points);
  return Register(index);
}

Tween TweenManager::Jump(const void* target, ObjectHandle owner, std::function<Vector3()> get,
                         std::function<void(Vector3)> set, Vector3 end, float jumpPower, int numJumps, float duration) {
  const uint32_t index = NewSlot(TweenKind::Jump, ValueKind::Vector, target, owner, duration);
  TweenSlot& s = Slot(index);
  s.cold->getVector = std::move(get);
  s.cold->setVector = std::move(set);
  s.cold->endGiven = FromVector(end);
  s.cold->jumpPower = jumpPower;
  // At least one jump, so the phase in ValueAt still runs from 0 to 1 and the arc keeps its
  // height.
  s.cold->numJumps = numJumps < 1 ? 1 : numJumps;
  return Register(index);
}

Tween TweenManager::Path(const void* target, ObjectHandle owner, std::function<Vector3()> get,
                         std::function<void(Vector3)> set, std::span<const Vector3> points, float duration,
                         int resolution) {
  const uint32_t index = NewSlot(TweenKind::Path, ValueKind::Vector, target, owner, duration);
  TweenSlot& s = Slot(index);
  s.cold->getVector = std::move(get);
  s.cold->setVector = std::move(set);
  s.cold->resolution = resolution < 1 ? 1 : resolution;
  s.cold->points.assign(points.begin(), points.end());
  // Sized now so that starting the path later allocates nothing.
  s.cold->controls.reserve(points.size() + 1);
  // Room for the longest case, where the start is not among the points. Three points at resolution
  // 10 give four controls, three segments and 3 * 10 + 1 = 31 lengths.
  s.cold->lengths.reserve(points.size() * static_cast<size_t>(s.cold->resolution) + 1);
  return Register(index);
}

Sequence TweenManager::NewSequence(const void* target, ObjectHandle owner) {
  // A new sequence is empty, so its duration begins at 0.
  const uint32_t index = NewSlot(TweenKind::Sequence, ValueKind::Float, target, owner, 0);
  return Sequence(this, scene_.ref(), index, Slot(index).generation);
}

// Frame -------------------------------------------------------------------------

void TweenManager::Update(float dt) {
  // Written as a negation so that NaN becomes 0 along with negative steps; a playhead that took in
  // NaN would not recover.
  if (!(dt > 0)) dt = 0;
  // Tweens created by callbacks below land after `count` and wait for the
  // next frame.
  const size_t count = active_.size();
  bool anyGone = false;
  const bool prefetch = count >= kPrefetchFrom;
  for (size_t i = 0; i < count; ++i) {
    if (prefetch && i + kPrefetchAhead < count) {
      const uint32_t ahead = active_[i + kPrefetchAhead].index;
      __builtin_prefetch(&Slot(ahead));
      __builtin_prefetch(&coldChunks_[ahead >> kChunkShift][ahead & (kChunkSize - 1)]);
    }
    // A copy, because callbacks can append to active_ and move its storage. Later writes go
    // through active_[i] for the same reason, while the slot reference stays good.
    const ActiveEntry e = active_[i];
    TweenSlot& s = Slot(e.index);
    if (s.generation != e.generation || s.parent != kNoSlot) {
      active_[i].generation = 0;  // gone, or driven by its sequence now
      anyGone = true;
      continue;
    }
    if (!OwnerAlive(s)) {
      KillSlot(e.index);  // its object is gone: no setter, no callback
      active_[i].generation = 0;
      anyGone = true;
      continue;
    }
    // Most tweens of a frame are property tweens well inside a loop: the
    // same steps as AdvanceTween, in place.
    if (s.kind == TweenKind::Property && s.started && s.duration > 0) {
      const float position = s.position + dt;
      // Only a step that stays inside the current loop is taken here. With a duration of 1 and a
      // step of 0.02, position 0.5 moves to 0.52 and is done, while 0.99 falls through to
      // AdvanceTween, which handles wrapping and the finish. A change to either route has to be
      // matched in the other.
      if (position + kTimeEpsilon < s.duration) {
        s.position = position;
        ApplyProperty(s, s.loopIndex, position);
        // The setter is user code and may have killed this very tween.
        if (s.generation != e.generation) {
          active_[i].generation = 0;
          anyGone = true;
        }
        continue;
      }
    }
    if (s.kind == TweenKind::Sequence)
      AdvanceSequence(e.index, dt, false);
    else
      AdvanceTween(e.index, dt);
    if (Slot(e.index).generation != e.generation) {
      active_[i].generation = 0;
      anyGone = true;
    }
  }
  // Dead entries are only marked during the walk, so indices hold still, and are squeezed out in
  // one pass afterwards. The survivors keep their order, including those appended by callbacks.
  if (anyGone)
    active_.erase(
        std::remove_if(active_.begin(), active_.end(), [](const ActiveEntry& e) { return e.generation == 0; }),
        active_.end());
}

// Plain tweens --------------------------------------------------------------------

void TweenManager::AdvanceTween(uint32_t index, float dt) {
  TweenSlot& s = Slot(index);
  if (!s.started) {
    if (dt + kTimeEpsilon < s.delayLeft) {
      s.delayLeft -= dt;
      return;
    }
    // Time beyond the delay is not lost: with 0.2 left and a step of 0.25, the tween starts and
    // moves 0.05 in the same frame.
    dt = std::max(0.0f, dt - s.delayLeft);
    s.delayLeft = 0;
    StartTween(s);
  }
  const bool finished = StepLoops(s, dt);
  // Noted before the setter runs. If the setter kills the tween, its slot may already belong to
  // another one, and finishing by index alone would end that one.
  const uint32_t generation = s.generation;
  ApplyAt(s, s.loopIndex, s.position);
  if (finished && s.generation == generation) Finish(index);
}

// The start value is read here, when the delay has run out, not at creation.
void TweenManager::StartTween(TweenSlot& s) {
  s.started = true;
  s.delayLeft = 0;
  if (s.kind == TweenKind::Sequence) {
    s.loopFresh = true;
    return;
  }
  // Without a getter the start is the type's default value.
  switch (s.value) {
    case ValueKind::Float:
      s.cold->start = FromFloat(s.cold->getFloat ? s.cold->getFloat() : 0.0f);
      break;
    case ValueKind::Vector:
      s.cold->start = FromVector(s.cold->getVector ? s.cold->getVector() : Vector3{});
      break;
    case ValueKind::Color:
      s.cold->start = FromColor(s.cold->getColor ? s.cold->getColor() : Color{});
      break;
  }
  RefreshEnd(s);
}

// Before the start there is no value to offset from, so the call does nothing and StartTween
// repeats it later. It reads endGiven and leaves it alone, so running it again gives the same end:
// from 3 with 2 given, the end is 5 when relative and 2 otherwise.
void TweenManager::RefreshEnd(TweenSlot& s) {
  if (!s.started) return;
  switch (s.kind) {
    case TweenKind::Property:
    case TweenKind::Jump:
      s.cold->end = s.relative ? Add(s.cold->start, s.cold->endGiven) : s.cold->endGiven;
      break;
    case TweenKind::Shake:
      // With end equal to start, the change per loop is zero, so incremental loops do not make a
      // shake drift.
      s.cold->end = s.cold->start;
      break;
    case TweenKind::Path: {
      const Vector3 from = AsVector(s.cold->start);
      s.cold->controls.clear();
      s.cold->controls.push_back(from);
      for (size_t i = 0; i < s.cold->points.size(); ++i) {
        const Vector3 q = s.relative ? from + s.cold->points[i] : s.cold->points[i];
        // On a relative path this catches a first point of zero. Kept, it would make a segment of
        // no length.
        if (i == 0 && q == from) continue;  // callers often list the start itself first
        s.cold->controls.push_back(q);
      }
      BuildPathLengths(s.cold->controls, s.cold->resolution, s.cold->lengths);
      // The start is put in first, so back() exists even for an empty list of points. The
      // difference between this end and the start is what an incremental path moves by on each
      // loop.
      s.cold->end = FromVector(s.cold->controls.back());
      break;
    }
    case TweenKind::Sequence:
      break;
  }
}

// Moves the playhead; true once the last loop has ended.
bool TweenManager::StepLoops(TweenSlot& s, float dt) const {
  // Dividing by the duration further down needs it above zero, so tweens of no length are settled
  // here: a finite one is over at once, on its last loop.
  if (s.duration <= 0) {
    if (s.loops < 0) return false;  // an endless zero-length tween holds its end value
    s.loopIndex = s.loops - 1;
    s.position = 0;
    return true;
  }
  s.position += dt;
  if (s.position + kTimeEpsilon < s.duration) return false;
  if (s.loops >= 0) {
    // Compares total time against all loops, so one long step can finish several. With three loops
    // of 0.5, loop index 2 and position 0.52, the total is 1.52, past 1.5. In double, a high loop
    // count does not swallow the small position.
    const double done = static_cast<double>(s.loopIndex) * s.duration + s.position;
    if (done + kTimeEpsilon >= static_cast<double>(s.loops) * s.duration) {
      s.loopIndex = s.loops - 1;
      // Held at the full duration and not wrapped to 0, so the last value applied is that of the
      // loop's end.
      s.position = s.duration;
      return true;
    }
  }
  // An endless loop of 0.5 with position 1.2 has floor(2.4) = 2 wraps: the index rises by 2 and
  // 0.2 is left. The epsilon can count a wrap slightly early, which would leave a tiny negative
  // position, hence the max.
  const float wraps = std::floor((s.position + kTimeEpsilon) / s.duration);
  s.loopIndex += static_cast<int>(wraps);
  s.position = std::max(0.0f, s.position - wraps * s.duration);
  return false;
}

Value4 TweenManager::ValueAt(const TweenSlot& s, int loopIndex, float position) const {
  // With no duration the fraction is 1, so the end value shows straight away.
  const float frac = s.duration > 0 ? Mathf::Clamp01(position / s.duration) : 1.0f;
  // Odd loops mirror the time before easing, so the way back retraces the same curve: a quarter of
  // the way through reads the curve at 0.75. A yoyo of two loops thus finishes at fraction 0, on
  // its start value.
  const bool backward = s.loopType == LoopType::Yoyo && (loopIndex & 1);
  const float f = EaseAt(s.ease, backward ? 1 - frac : frac, s.overshoot);
  Value4 out;
  switch (s.kind) {
    case TweenKind::Property:
      out = LerpExact(s.cold->start, s.cold->end, f);
      break;
    case TweenKind::Shake:
      out = Add(s.cold->start, FromVector(ShakeOffsetAt(s.cold->points, f)));
      break;
    case TweenKind::Jump: {
      out = LerpExact(s.cold->start, s.cold->end, f);
      // With two jumps, f = 0.25 gives phase 0.5 and u = 0.5, the top of the first arc: 4 * 0.5 *
      // 0.5 = 1 times jumpPower. At f = 1 the phase is 2 and u is 0, so the landing adds no lift.
      const float phase = f * static_cast<float>(s.cold->numJumps);
      const float u = phase - std::floor(phase);
      out.v[1] += 4 * s.cold->jumpPower * u * (1 - u);  // one parabola of height jumpPower per jump
      break;
    }
    case TweenKind::Path:
      out = FromVector(PathPointAt(s.cold->controls, s.cold->lengths, s.cold->resolution, f));
      break;
    case TweenKind::Sequence:
      break;
  }
  if (s.loopType == LoopType::Incremental && loopIndex > 0) AddLoops(out, s.cold->start, s.cold->end, loopIndex);
  return out;
}

// Plain property tweens, the bulk of every frame, are mixed straight into
// the setter's argument; the other kinds go through a Value4.
void TweenManager::ApplyAt(TweenSlot& s, int loopIndex, float position) {
  if (s.kind != TweenKind::Property) {
    Apply(s, ValueAt(s, loopIndex, position));
    return;
  }
  ApplyProperty(s, loopIndex, position);
}

// The same fraction, yoyo and loop rules as ValueAt, so a change to one belongs in both. The
// setter call comes last because it may kill the tween and let the slot be reused; nothing reads
// the slot after it.
[[gnu::always_inline]] inline void TweenManager::ApplyProperty(TweenSlot& s, int loopIndex, float position) {
  const float frac = s.duration > 0 ? Mathf::Clamp01(position / s.duration) : 1.0f;
  const bool backward = s.loopType == LoopType::Yoyo && (loopIndex & 1);
  const float f = EaseAt(s.ease, backward ? 1 - frac : frac, s.overshoot);
  const float loops = (s.loopType == LoopType::Incremental && loopIndex > 0) ? static_cast<float>(loopIndex) : 0.0f;
  const float* a = s.cold->start.v;
  const float* b = s.cold->end.v;
  auto mix = [&](int i) {
    const float v = Mix(a[i], b[i], f, loops);
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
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

void TweenManager::Apply(TweenSlot& s, const Value4& value) {
  Value4 v = value;
  // Snapping comes after the jump's arc or the shake's offset is added, so it is the final value
  // that is whole.
  if (s.snapping)
    for (float& c : v.v) c = std::round(c);
  switch (s.value) {
    case ValueKind::Float:
      if (s.cold->setFloat) s.cold->setFloat(v.v[0]);
      break;
    case ValueKind::Vector:
      if (s.cold->setVector) s.cold->setVector({v.v[0], v.v[1], v.v[2]});
      break;
    case ValueKind::Color:
      if (s.cold->setColor) s.cold->setColor({v.v[0], v.v[1], v.v[2], v.v[3]});
      break;
  }
}

// The slot is freed before the callback runs, so the callback may start new
// tweens on the same target or kill anything, this tween included. A
// callback whose writer has gone is dropped; waiting routines go on after it.
void TweenManager::Finish(uint32_t index) {
  TweenSlot& s = Slot(index);
  std::function<void()> callback = std::move(s.cold->onComplete);
  s.cold->onComplete = nullptr;
  // Has to be asked before KillSlot: freeing the slot sets the writer's serial to 0, which would
  // read as a callback with no writer and let it run.
  if (!WriterAlive(s)) callback = nullptr;
  WaiterList waiters;
  // KillSlot ends the routines it finds in the slot. Moving them out first is what lets them be
  // woken after the callback instead.
  waiters.swap(s.cold->waiters);
  KillSlot(index);
  if (callback) callback();
  for (RoutineId id : waiters) scene_.WakeRoutine(id);
}

// The owner is checked first, since completing would call its setter. A finite tween goes to its
// last loop and an endless one stays in the current loop; both then apply the end of that loop and
// finish as they would in Update.
void TweenManager::CompleteNow(uint32_t index) {
  TweenSlot& s = Slot(index);
  if (!OwnerAlive(s)) {
    KillSlot(index);
    return;
  }
  if (s.busy) {
    s.completeRequested = true;  // finished by the move under way
    return;
  }
  if (s.kind == TweenKind::Sequence) {
    AdvanceSequence(index, kForever, s.loops < 0);
    return;
  }
  // A tween still in its delay has not read its start value, and a relative end depends on it.
  if (!s.started) StartTween(s);
  // The loop's parity matters for a yoyo: with four loops the index becomes 3, an odd one, so it
  // ends back on the start value.
  if (s.loops >= 0) s.loopIndex = s.loops - 1;
  s.position = s.duration;
  const uint32_t generation = s.generation;
  ApplyAt(s, s.loopIndex, s.position);
  if (s.generation == generation) Finish(index);
}

void TweenManager::Kill(uint32_t index, uint32_t generation, bool complete) {
  // A handle that outlived its tween stops here and cannot touch the slot's next user.
  if (!Valid(index, generation)) return;
  if (complete)
    CompleteNow(index);
  else
    KillSlot(index);
}

// Queries ----------------------------------------------------------------------

int TweenManager::KillTarget(const void* target, bool complete) {
  // Sequences have a null target unless given one, so matching null would kill unrelated ones.
  if (!target) return 0;
  int killed = 0;
  // Tweens that completion callbacks start meanwhile are left alone.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    // Copied, as completing may run callbacks that append to active_. KillSlot does not remove
    // entries from the list, so the index stays right even when this is called from inside Update.
    const ActiveEntry e = active_[i];
    if (!Valid(e.index, e.generation)) continue;
    TweenSlot& s = Slot(e.index);
    if (s.parent != kNoSlot || s.cold->target != target) continue;
    if (!OwnerAlive(s)) {
      KillSlot(e.index);
      continue;
    }
    // Tweens whose owner had already gone are cleared above without being counted.
    ++killed;
    if (complete)
      CompleteNow(e.index);
    else
      KillSlot(e.index);
  }
  return killed;
}

// A tween still waiting out its delay counts as well, since only its life and its owner are asked
// about.
bool TweenManager::IsTweening(const void* target) {
  if (!target) return false;
  for (const ActiveEntry& e : active_) {
    if (!Valid(e.index, e.generation)) continue;
    const TweenSlot& s = Slot(e.index);
    if (s.parent == kNoSlot && s.cold->target == target && OwnerAlive(s)) return true;
  }
  return false;
}

// The list's size would be too high: killed tweens, and children newly placed in a sequence, stay
// in active_ until Update next sweeps it.
size_t TweenManager::ActiveCount() {
  size_t n = 0;
  for (const ActiveEntry& e : active_) {
    if (!Valid(e.index, e.generation)) continue;
    const TweenSlot& s = Slot(e.index);
    if (s.parent == kNoSlot && OwnerAlive(s)) ++n;
  }
  return n;
}

}  // namespace zaz::tween
