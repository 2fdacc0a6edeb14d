#pragma once
// Small reactive streams: a stream delivers values (OnNext) to each
// subscriber and may complete once (OnCompleted), after which nothing more
// is delivered. Everything runs on the frame thread, synchronously.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/rx/Subscription.h"

namespace engine::rx {

/// The payload of streams that only say "now" (clicks, a finished sequence).
struct Unit {
  bool operator==(const Unit&) const = default;
};

/// The receiving end handed to a stream's source.
template <class T>
class Observer {
 public:
  Observer(std::shared_ptr<SubscriptionState> state, std::function<void(const T&)> next,
           std::function<void()> completed)
      : state_(std::move(state)), next_(std::move(next)), completed_(std::move(completed)) {}

  void OnNext(const T& value) const {
    if (state_->Alive() && next_) next_(value);
  }
  /// Delivers the completion once, then ends the subscription.
  void OnCompleted() const {
    if (!state_->Alive()) return;
    auto completed = completed_;
    state_->Dispose();
    if (completed) completed();
  }
  const std::shared_ptr<SubscriptionState>& state() const { return state_; }

 private:
  std::shared_ptr<SubscriptionState> state_;
  std::function<void(const T&)> next_;
  std::function<void()> completed_;
};

template <class T>
class Observable {
 public:
  /// The source: called once per subscriber; it keeps the observer and adds
  /// a teardown to its state that lets go of it.
  using Source = std::function<void(const Observer<T>&)>;

  Observable() = default;
  explicit Observable(Source source) : source_(std::move(source)) {}

  Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
    auto state = std::make_shared<SubscriptionState>();
    if (source_) source_(Observer<T>(state, std::move(onNext), std::move(onCompleted)));
    return Subscription(state);
  }

  /// Passes on the values for which `pred` holds.
  Observable<T> Where(std::function<bool(const T&)> pred) const {
    Observable<T> src = *this;
    return Observable<T>([src, pred](const Observer<T>& down) {
      Subscription up = src.Subscribe(
          [down, pred](const T& v) {
            if (pred(v)) down.OnNext(v);
          },
          [down] { down.OnCompleted(); });
      down.state()->AddTeardown([up]() mutable { up.Dispose(); });
    });
  }

  /// Passes on f(value).
  template <class F, class U = std::invoke_result_t<F, const T&>>
  Observable<U> Select(F f) const {
    Observable<T> src = *this;
    return Observable<U>([src, f](const Observer<U>& down) {
      Subscription up =
          src.Subscribe([down, f](const T& v) { down.OnNext(f(v)); }, [down] { down.OnCompleted(); });
      down.state()->AddTeardown([up]() mutable { up.Dispose(); });
    });
  }

  /// The first `count` values, then completes.
  Observable<T> Take(int count) const {
    Observable<T> src = *this;
    return Observable<T>([src, count](const Observer<T>& down) {
      if (count <= 0) {
        down.OnCompleted();
        return;
      }
      auto left = std::make_shared<int>(count);
      Subscription up = src.Subscribe(
          [down, left](const T& v) {
            if (*left <= 0) return;
            --*left;
            down.OnNext(v);
            if (*left == 0) down.OnCompleted();
          },
          [down] { down.OnCompleted(); });
      down.state()->AddTeardown([up]() mutable { up.Dispose(); });
    });
  }

  explicit operator bool() const { return static_cast<bool>(source_); }

 private:
  Source source_;
};

}  // namespace engine::rx
