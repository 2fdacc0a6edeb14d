#pragma once
// Subscriptions of reactive streams. A subscription lasts until it is
// disposed, its stream completes, or a scene object it was tied to with
// AddTo is destroyed; dropping the handle does not end it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::rx {

/// The shared state of one subscription.
class SubscriptionState {
 public:
  bool disposed() const { return disposed_; }
  /// Not disposed and every tied object alive; a dead tie disposes it.
  bool Alive();
  /// Ends it: runs the teardowns once (the source lets go of the subscriber).
  void Dispose();
  /// Runs at disposal, or at once when already disposed.
  void AddTeardown(std::function<void()> f);
  void TieTo(Object* owner);

 private:
  bool disposed_ = false;
  std::vector<RefBase> ties_;
  std::vector<std::function<void()>> teardowns_;
};

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<SubscriptionState> s) : s_(std::move(s)) {}

  void Dispose();
  bool IsDisposed() const { return !s_ || s_->disposed(); }
  /// Ends the subscription when the scene object is destroyed: nothing is
  /// delivered to it after that, and its source lets go of it.
  Subscription& AddTo(GameObject* owner);
  /// The same, with the component's scene object.
  Subscription& AddTo(Component* owner);

 private:
  std::shared_ptr<SubscriptionState> s_;
};

/// A running stream's way to see that its subscriber has gone.
struct CancelToken {
  std::shared_ptr<SubscriptionState> state;
  bool IsCancellationRequested() const { return !state || state->disposed(); }
};

}  // namespace engine::rx
