// Tween and Sequence handles: weak, so every call on a handle whose tween has
// ended does nothing.

#include "tween/Tween.h"

#include "tween/TweenManager.h"
#include "tween/TweenSlot.h"

namespace zaz::tween {

namespace {
// An empty handle, or one whose scene has gone, gives null before the stored manager pointer is
// followed. The generation goes along with the index to tell this tween from another using the
// same slot.
TweenSlot* SlotOf(const Tween& t) { return t.manager() ? t.manager()->Find(t.index(), t.generation()) : nullptr; }
}  // namespace

Tween& Tween::SetEase(Ease e, float overshoot) {
  if (TweenSlot* s = SlotOf(*this)) {
    s->ease = e;
    s->overshoot = overshoot;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Once the tween has started a new delay is ignored. The full delay and the countdown are set
  // together, and negative input becomes 0.
  if (TweenSlot* s = SlotOf(*this); s && !s->started) {
    s->cold->delay = seconds > 0 ? seconds : 0;
    s->delayLeft = s->cold->delay;
  }
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenSlot* s = SlotOf(*this)) {
    // Any negative count means endless and is stored as -1; 0 is raised to a single loop.
    s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    if (s->parent != kNoSlot && s->loops < 0) s->loops = 1;  // a timeline cannot hold an endless child
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (TweenSlot* s = SlotOf(*this)) {
    s->relative = relative;
    // The end value depends on the flag, so it is refreshed after the flag is set.
    manager()->RefreshEnd(*s);
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (TweenSlot* s = SlotOf(*this)) s->snapping = snapping;
  return *this;
}

Tween& Tween::OnComplete(const Component& writer, std::function<void()> f) {
  if (TweenSlot* s = SlotOf(*this)) {
    s->cold->onComplete = std::move(f);
    // The writer is kept as a handle and serial, not a pointer, so it can be identified without
    // touching a component that may be gone. A later call replaces the callback.
    s->cold->callbackWriter = writer.gameObject().handle();
    s->cold->callbackWriterSerial = writer.serial();
  }
  return *this;
}

Tween& Tween::OnCompleteUnbound(std::function<void()> f) {
  if (TweenSlot* s = SlotOf(*this)) {
    s->cold->onComplete = std::move(f);
    // Clears any writer left by an earlier OnComplete, which would otherwise still own this
    // callback.
    s->cold->callbackWriter = {};
    s->cold->callbackWriterSerial = 0;
  }
  return *this;
}

bool Tween::IsActive() const {
  TweenManager* m = manager();
  return m && m->IsAlive(index_, generation_);
}

bool Completion::await_ready() const { return !tween.IsActive(); }

bool Completion::await_suspend(Routine::Handle h) const {
  TweenManager* m = tween.manager();
  // Returning false resumes the routine at once, so it never waits on a tween from another scene.
  if (!m || h.promise().scene != &m->scene()) return false;
  m->AddWaiter(tween.index(), tween.generation(), h.promise().id);
  h.promise().parked = true;
  return true;
}

bool Tween::IsPlaying() const {
  const TweenSlot* s = SlotOf(*this);
  return s && s->started && IsActive();
}

void Tween::Kill(bool complete) {
  if (TweenManager* m = manager()) m->Kill(index_, generation_, complete);
}

void Tween::Complete() { Kill(true); }

float Tween::Elapsed() const {
  const TweenSlot* s = SlotOf(*this);
  if (!s || !s->started) return 0;
  // Finished loops plus the place in the current one: loopIndex 2, duration 0.5 and position 0.2
  // give 1.2 seconds.
  return static_cast<float>(s->loopIndex) * s->duration + s->position;
}

float Tween::Duration() const {
  const TweenSlot* s = SlotOf(*this);
  return s ? s->duration : 0;
}

Sequence& Sequence::Append(Tween t) {
  // The manager comes from the sequence, not the child, so a dead sequence leaves the child
  // untouched.
  if (TweenManager* m = manager()) m->Place(*this, t, TweenManager::Placement::Append, 0);
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  if (TweenManager* m = manager()) m->Place(*this, t, TweenManager::Placement::Join, 0);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween t) {
  if (TweenManager* m = manager()) m->Place(*this, t, TweenManager::Placement::Insert, atTime);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // The last argument picks the side: false adds the gap at the end, true at the front.
  if (TweenManager* m = manager()) m->AddInterval(*this, seconds, false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenManager* m = manager()) m->AddInterval(*this, seconds, true);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
  // The -1 stands for the end of the timeline. InsertCallback raises negative times to 0, so it
  // can't pass this marker by accident.
  if (TweenManager* m = manager()) m->AddCallback(*this, -1, std::move(f));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> f) {
  if (TweenManager* m = manager()) m->AddCallback(*this, atTime > 0 ? atTime : 0, std::move(f));
  return *this;
}

}  // namespace zaz::tween
