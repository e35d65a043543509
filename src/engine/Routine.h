#pragma once
// Timed routines: C++20 coroutines that read top to bottom.
//
//   Routine Life(Laser& l) {
//     co_await Wait(0.1f);                       // scaled seconds; stands still while paused
//     co_await NextFrame{};
//     co_await Until([&] { return !grid.ChangingGrid; });
//     co_await tween::DOScale(tr, 1.0f, 0.8f);   // the tween's completion (tween/Tween.h)
//     co_await Flip(tile);                       // a child routine, to its end
//     co_await boardPlaced;                      // an Event, until it fires (engine/Event.h)
//   }
//   component.StartRoutine(Life(*this));
//
// A routine belongs to the component that started it (a child belongs to its
// parent's owner). It runs at once up to its first wait. Waits on time and
// conditions are taken up by the scene at step 4 of the frame; a tween's
// completion, a child's end and an event resume the routine at once, right
// where a completion callback would have run, so nothing moves by a frame.
// A routine is destroyed (locals and all) when it is stopped, when its owner
// goes, or when what it waits on is dropped instead of reached: a tween
// killed without completing, an event destroyed, a child ended.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/BlockCache.h"

// The browser build's libc++ (13) has the coroutine types only under
// std::experimental; the rest of the game names them through zaz::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace zaz::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace zaz::coro
#else
#include <experimental/coroutine>
namespace zaz::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace zaz::coro
#endif

namespace zaz {

class Scene;
using RoutineId = uint64_t;

class Routine {
 public:
  struct promise_type {
    Scene* scene = nullptr;  ///< set when the scene starts the routine
    RoutineId id = 0;
    // What the last co_await asked for: seconds, a condition, or a wake-up
    // by the scene (parked).
    double pendingWait = 0;
    std::function<bool()> until;
    bool parked = false;

    // A routine's frame (its locals) comes from the block cache: lasers and
    // flips start one each, many times a second.
    static void* operator new(std::size_t size) { return block_cache::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { block_cache::Free(p, size); }

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// `co_await Child(...)`: runs the child as a routine of the same owner and
/// resumes when it ends; a child that is ended instead ends this one too.
struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  bool await_suspend(Routine::Handle parent);
  void await_resume() const noexcept {}
};
inline ChildAwaiter operator co_await(Routine&& child) { return ChildAwaiter{std::move(child)}; }

/// `co_await Wait(s)`: suspend for s seconds of scaled game time. A wait of 0
/// (or less) resumes on the next frame.
struct Wait {
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().pendingWait = seconds; }
  void await_resume() const noexcept {}
};

/// `co_await NextFrame{}`: resume at the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().pendingWait = 0; }
  void await_resume() const noexcept {}
};

/// `co_await Until(condition)`: goes straight on when the condition already
/// holds, else resumes at the first routine step (of a later frame) that
/// finds it true.
struct Until {
  std::function<bool()> condition;
  explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return !condition || condition(); }
  void await_suspend(Routine::Handle h) { h.promise().until = std::move(condition); }
  void await_resume() const noexcept {}
};

}  // namespace zaz
