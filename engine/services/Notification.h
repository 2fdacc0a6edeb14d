#pragma once
// Notifications of the platform services (stats answers, advert events).
// A subscriber holds a Subscription; dropping it unsubscribes. Either side
// may go first: the notification keeps only weak links to its handlers.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Keeps one handler subscribed while it lives (move-only).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<void> slot) : slot_(std::move(slot)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&&) noexcept = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  /// Unsubscribes now.
  void Reset() { slot_.reset(); }
  explicit operator bool() const { return static_cast<bool>(slot_); }

 private:
  std::shared_ptr<void> slot_;
};

template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(const Args&...)>;

  [[nodiscard]] Subscription Subscribe(Handler h) {
    auto slot = std::make_shared<Handler>(std::move(h));
    Prune();
    slots_.push_back(slot);
    return Subscription(std::move(slot));
  }

  /// Calls every live handler in subscription order. A handler may
  /// unsubscribe itself or others meanwhile; removed ones are not called.
  void Dispatch(const Args&... args) {
    auto calls = slots_;
    for (auto& w : calls)
      if (auto h = w.lock()) (*h)(args...);
    Prune();
  }

  size_t SubscriberCount() const {
    size_t n = 0;
    for (auto& w : slots_) n += w.expired() ? 0 : 1;
    return n;
  }

 private:
  void Prune() {
    std::erase_if(slots_, [](const std::weak_ptr<Handler>& w) { return w.expired(); });
  }
  std::vector<std::weak_ptr<Handler>> slots_;
};

}  // namespace engine
