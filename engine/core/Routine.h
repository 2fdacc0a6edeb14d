#pragma once
// BoolRoutine: a resumable routine that yields booleans step by step. State
// routines ("StMove") and the behaviour trees' enumerator leaves use it; it
// runs only when its driver advances it.
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class BoolRoutine {
 public:
  struct promise_type {
    bool value = false;
    BoolRoutine get_return_object() {
      return BoolRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(bool v) noexcept {
      value = v;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };

  BoolRoutine() = default;
  BoolRoutine(BoolRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  BoolRoutine& operator=(BoolRoutine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  BoolRoutine(const BoolRoutine&) = delete;
  BoolRoutine& operator=(const BoolRoutine&) = delete;
  ~BoolRoutine() { Reset(); }

  /// Runs to the next yield. False when the routine has ended (or is none).
  bool MoveNext() {
    if (!h_ || h_.done()) return false;
    h_.resume();
    return !h_.done();
  }
  /// The value of the last yield.
  bool Current() const { return h_ ? h_.promise().value : false; }
  bool Done() const { return !h_ || h_.done(); }
  explicit operator bool() const { return static_cast<bool>(h_); }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  explicit BoolRoutine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

}  // namespace engine
