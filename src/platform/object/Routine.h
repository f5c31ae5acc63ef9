#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace dw {

class Scheduler;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, Frame, Until, PhysicsStep };
  Kind kind = Kind::None;
  double dueTime = 0.0;
  int64_t sinceFrame = 0;
  int64_t sincePhysicsStep = 0;
  std::function<bool()> condition;
};

/// A timed routine: a C++20 coroutine that a component starts and the host resumes between frames.
/// Write it as a member returning `Routine` and `co_await` one of the waits below.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    Scheduler* scheduler = nullptr;
    RoutineWait wait;
    std::exception_ptr exception;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine frame over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Handle of a started routine, used to stop it; 0 means none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// Shared part of the waits: records what the routine waits for in its promise.
struct RoutineAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

/// Waits at least this many seconds of game clock; resumes on the first frame at or past the due time.
struct WaitSeconds : RoutineAwaiter {
  explicit WaitSeconds(double s) : seconds(s) {}
  void await_suspend(Routine::Handle handle) const;
  double seconds = 0.0;
};

/// Waits until the next frame.
struct WaitFrame : RoutineAwaiter {
  void await_suspend(Routine::Handle handle) const;
};

/// Waits until a condition holds; checked once per frame, from the next frame on.
///
/// GCC 12 destroys the temporaries of a `co_await` expression twice. So this awaiter owns its
/// condition through a plain pointer (trivial destructor), and a condition passed as a temporary
/// must itself have a trivial destructor: capture `this`, plain pointers or numbers, or name the
/// lambda first (`auto loaded = [scene] {...}; co_await WaitUntil(loaded);`).
struct WaitUntil : RoutineAwaiter {
  template <class F>
  explicit WaitUntil(F&& c) : condition(new std::function<bool()>(std::forward<F>(c))) {
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>,
                  "a temporary condition must have a trivial destructor (GCC 12 destroys co_await temporaries "
                  "twice): capture only pointers and numbers, or name the lambda first and pass it");
  }
  void await_suspend(Routine::Handle handle);
  std::function<bool()>* condition = nullptr;
};

/// Waits until after the next physics step.
struct WaitPhysicsStep : RoutineAwaiter {
  void await_suspend(Routine::Handle handle) const;
};

}  // namespace dw
