#pragma once
// Deferred routines: C++20 coroutines that a script starts and that the engine resumes once per
// frame, after the per-frame steps and before the after-frame steps.
//
//   Routine Finish::retry() {
//     co_await waitSeconds(0.2f);
//     engine().loadScene(engine().activeScene()->buildIndex);
//   }

#include <cstdint>
#include <exception>
#include <functional>

#include "platform/core/coroutine.hpp"

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, Frame, Until };
  Kind kind = Kind::None;
  double wakeAt = 0;                // Scaled game time at which a Seconds wait ends.
  uint64_t afterFrame = 0;          // A Frame wait ends in the first frame after this one.
  std::function<bool()> condition;  // An Until wait ends once this returns true.
};

// Handle to a running routine; the engine owns it once passed to Component::startRoutine.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  ~Routine() { reset(); }

  // True once the routine has run to its end (or holds nothing).
  bool done() const { return !handle_ || handle_.done(); }
  // What the routine waits for now.
  RoutineWait& wait() { return handle_.promise().wait; }
  // Runs the routine up to its next wait (or its end).
  void resume() {
    if (!done()) handle_.resume();
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitable that records a wait in the routine's promise and suspends it.
struct RoutineAwait {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (a time scale of 0 holds it).
RoutineAwait waitSeconds(float seconds);
// Waits until the next frame's routine point.
RoutineAwait waitFrame();
// Waits until `condition` holds, tested once per frame at the routine point. A lambda written
// inside the co_await should capture only pointers or references: GCC 12 destroys such a
// temporary twice when the routine is dropped while it waits, so an owning capture (a
// shared_ptr) would be released twice. Keep what it must own in a named local of the routine.
RoutineAwait waitUntil(std::function<bool()> condition);
