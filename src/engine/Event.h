#pragma once
// An engine event: something that happens at a moment, which routines can
// wait for and components can listen to.
//
//   Event boardPlaced;
//   co_await boardPlaced;                          // in a routine
//   boardPlaced.Listen(*this, [this] { ... });     // dropped when *this goes
//   boardPlaced.Fire();                            // listeners, then routines
//
// Fire runs where it is called, so a woken routine goes on in that same step
// of the frame. Routines still waiting when the event is destroyed are ended.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace zaz {

class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event();

  /// Listeners (in the order they came, those whose component is still
  /// there), then every routine that was waiting, in the order it began to.
  /// Those that begin to wait meanwhile wait for the next time.
  void Fire();
  /// Calls f at every Fire while `writer` and its object are in the scene.
  void Listen(const Component& writer, std::function<void()> f);
  size_t waitingCount() const { return waiters_.size(); }

  struct Awaiter {
    Event& event;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() { return Awaiter{*this}; }

 private:
  struct Waiter {
    SceneRef scene;
    RoutineId id;
  };
  struct Listener {
    ObjectHandle object;
    uint64_t serial;
    std::function<void()> call;
  };
  std::vector<Waiter> waiters_;
  std::vector<Listener> listeners_;
};

}  // namespace zaz
