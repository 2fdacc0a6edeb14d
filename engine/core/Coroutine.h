#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour. Starting one runs
// it at once up to its first wait. Waits resume no earlier than the next
// frame: co_await NextFrame(), Seconds(t) (game time), RealSeconds(t),
// Until(pred), EndOfFrame(). A sequence may co_await another Co; the inner
// one runs to its end before the outer one continues.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

struct CoRecord;

class Co {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    CoRecord* record = nullptr;
    std::coroutine_handle<> continuation;
    Co get_return_object() { return Co(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };

  struct ChildAwaiter {
    Handle child;
    bool await_ready() noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().record = parent.promise().record;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() noexcept {}
  };

  Co() = default;
  Co(Co&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Co& operator=(Co&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Co(const Co&) = delete;
  Co& operator=(const Co&) = delete;
  ~Co() {
    if (h_) h_.destroy();
  }

  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{h_}; }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  explicit Co(Handle h) : h_(h) {}
  Handle h_;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame };

struct WaitSpec {
  WaitKind kind = WaitKind::None;
  double amount = 0;
  std::function<bool()> pred;
};

/// The awaitable of every wait; resolved against the owner's world clock.
struct WaitAwaiter {
  WaitSpec spec;
  bool await_ready() noexcept { return false; }
  void await_suspend(Co::Handle h) noexcept;
  void await_resume() noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitSpec{WaitKind::NextFrame, 0, {}}}; }
inline WaitAwaiter Seconds(double t) { return {WaitSpec{WaitKind::Seconds, t, {}}}; }
inline WaitAwaiter RealSeconds(double t) { return {WaitSpec{WaitKind::RealSeconds, t, {}}}; }
inline WaitAwaiter Until(std::function<bool()> pred) {
  return {WaitSpec{WaitKind::Until, 0, std::move(pred)}};
}
/// Refused: g++ 12 destroys a class temporary made inside a co_await
/// operand twice (a lambda whose captures own something, a braced
/// aggregate), which frees what it holds while the wait still uses it. Name
/// the predicate first (`auto done = [ref] {...}; co_await Until(done);`).
/// Lambdas capturing only `this`, pointers or references are not affected.
template <class F>
  requires(std::is_class_v<F> && !std::is_trivially_destructible_v<F> &&
           !std::is_same_v<std::remove_cv_t<F>, std::function<bool()>>)
WaitAwaiter Until(F&& pred) = delete;
inline WaitAwaiter EndOfFrame() { return {WaitSpec{WaitKind::EndOfFrame, 0, {}}}; }

/// Names a started sequence so that it can be stopped.
struct CoHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoHandle&) const = default;
};

}  // namespace engine
