#pragma once

// Timed routines: C++20 coroutines owned by a component. A routine runs at once up to its first
// co_await when started, then resumes in the frame loop's routine pass (after frame updates, before
// late updates), never in the frame it suspended in. Routines end when their node is deactivated or
// their component destroyed; disabling the component does not stop them.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class World;

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    // What the routine waits for; empty means ready.
    std::function<bool()> wake;
    double wake_time = -1.0;  // scaled time the routine may resume at, when waiting on time
    long suspended_frame = -1;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables. Each records its wake condition in the promise; the world checks it each frame.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits in scaled time, like every game timer.
inline WaitSeconds wait_seconds(float seconds) { return WaitSeconds{seconds}; }
inline NextFrame next_frame() { return NextFrame{}; }

// A result that arrives later on the main thread (an HTTP reply, an ad event). A routine can
// co_await it; the world polls it once a frame.
template <class T>
class Pending {
  struct State {
    std::optional<T> value;
  };

 public:
  Pending() : state_(std::make_shared<State>()) {}

  bool ready() const { return state_->value.has_value(); }
  const T& result() const { return *state_->value; }
  // Fulfils every copy of this pending request; later calls are ignored.
  void fulfil(T value) const {
    if (!state_->value) state_->value = std::move(value);
  }

  bool await_ready() const noexcept { return ready(); }
  void await_suspend(Routine::Handle h) const {
    auto state = state_;
    h.promise().wake = [state] { return state->value.has_value(); };
    h.promise().wake_time = -1.0;
    h.promise().suspended_frame = current_frame(h);
  }
  T await_resume() const { return *state_->value; }

 private:
  static long current_frame(Routine::Handle h);
  std::shared_ptr<State> state_;
};

long routine_frame_count(const World* world);

template <class T>
long Pending<T>::current_frame(Routine::Handle h) {
  return routine_frame_count(h.promise().world);
}

}  // namespace engine
