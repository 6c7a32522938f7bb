// Timed routines as C++20 coroutines.
//
//   Routine TurnEngineOn() {
//     co_await waitSeconds(0.5f);   // game time; stops while the time scale is 0
//     isEngineOn = true;
//   }
//   startRoutine(TurnEngineOn());
//
// A routine runs at once until its first wait; the frame loop resumes it after the
// per-frame steps (waits of one frame, or of game time that has passed) or right after
// a physics step (nextPhysicsStep). It is destroyed, without resuming, when its owner is.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sky {

enum class WaitKind { None, Seconds, Frame, PhysicsStep };

struct Wait {
  WaitKind kind = WaitKind::None;
  float seconds = 0;
};

class Routine {
 public:
  struct promise_type {
    Wait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

// Seconds of game time (scaled). Zero or less still waits one frame.
inline WaitAwaiter waitSeconds(float seconds) { return {{WaitKind::Seconds, seconds}}; }
// Resumes in the next frame's routine stage, also while the time scale is 0.
inline WaitAwaiter nextFrame() { return {{WaitKind::Frame, 0}}; }
// Resumes right after the next world step and its contact callbacks.
inline WaitAwaiter nextPhysicsStep() { return {{WaitKind::PhysicsStep, 0}}; }

// Names a running routine so that its owner can stop it.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace sky
