#pragma once
// Timed routines: C++20 coroutines that read top to bottom.
//
//   Routine Blink(Player& p) {
//     co_await Wait(0.1f);   // scaled seconds; stands still while paused
//     ...
//   }
//   component.StartRoutine(Blink(*this));
//
// A routine belongs to the component that started it. It runs at once up to
// its first wait, is resumed by the scene at step 4 of the frame once its wait
// has run out, and is destroyed (locals and all) when it is stopped or its
// owner goes.

#include <coroutine>
#include <exception>
#include <utility>

namespace zaz {

class Routine {
 public:
  struct promise_type {
    double pendingWait = 0;  ///< seconds asked for by the last co_await
    bool waitsNextFrame = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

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

/// `co_await Wait(s)`: suspend for s seconds of scaled game time. A wait of 0
/// (or less) resumes on the next frame.
struct Wait {
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pendingWait = seconds;
    h.promise().waitsNextFrame = false;
  }
  void await_resume() const noexcept {}
};

/// `co_await NextFrame{}`: resume at the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().pendingWait = 0;
    h.promise().waitsNextFrame = true;
  }
  void await_resume() const noexcept {}
};

}  // namespace zaz
