// Timed steps: a component method written as a C++20 coroutine returning Routine, which
// `co_await`s waitSeconds(s) or nextFrame(). The engine resumes it between frames (the timed-steps step
// of the frame order); it belongs to the component that started it and ends with it.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace md {

class World;
class Component;
struct RoutineState;

/// The return type of a timed step.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to the engine.
  co::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(co::coroutine_handle<promise_type> h) : handle_(h) {}
  co::coroutine_handle<promise_type> handle_;
};

/// What a suspended routine waits for.
struct RoutineState {
  co::coroutine_handle<Routine::promise_type> handle;
  Component* owner = nullptr;
  double dueTime = 0;         ///< game time at which a seconds-wait ends
  uint64_t suspendedFrame = 0;
  bool waitsForTime = false;
  bool running = false;
  bool dead = false;
};

namespace detail {
struct WaitAwaiter {
  double seconds;
  bool frameOnly;
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Suspends the routine for `seconds` of game time (at least until the next frame).
inline detail::WaitAwaiter waitSeconds(double seconds) { return {seconds, false}; }
/// Suspends the routine until the next frame.
inline detail::WaitAwaiter nextFrame() { return {0, true}; }

}  // namespace md
