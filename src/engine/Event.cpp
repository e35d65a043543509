/*
 * Keeps the routines and components that wait for an event and runs them when it fires. Awaiting
 * and Listen add entries; Fire uses up the waiters but keeps the listeners for the next time.
 */
#include "engine/Event.h"

#include <algorithm>

#include "engine/Scene.h"

namespace zaz {

Event::~Event() {
  std::vector<Waiter> waiters;
  waiters.swap(waiters_);
  for (const Waiter& w : waiters)
    if (Scene* scene = w.scene.Get()) scene->EndRoutine(w.id);
}

// Works from copies: a listener or a routine may destroy this event.
void Event::Fire() {
  std::vector<Waiter> waiters;
  waiters.swap(waiters_);
  // Listeners whose component has gone leave the list here, at the next Fire, not when the
  // component goes.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [](const Listener& l) { return !ComponentAlive(l.object, l.serial); }),
                   listeners_.end());
  const std::vector<Listener> listeners = listeners_;
  // An earlier call in this loop may have removed a later listener's component, so each is checked
  // again.
  for (const Listener& l : listeners)
    if (ComponentAlive(l.object, l.serial)) l.call();
  for (const Waiter& w : waiters)
    if (Scene* scene = w.scene.Get()) scene->WakeRoutine(w.id);
}

void Event::Listen(const Component& writer, std::function<void()> f) {
  if (f) listeners_.push_back({writer.gameObject().handle(), writer.serial(), std::move(f)});
}

void Event::Awaiter::await_suspend(Routine::Handle h) {
  h.promise().parked = true;
  if (Scene* scene = h.promise().scene) event.waiters_.push_back({scene->ref(), h.promise().id});
}

}  // namespace zaz
