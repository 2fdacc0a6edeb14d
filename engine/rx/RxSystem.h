#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace engine::rx {

class SubscriptionState;

/// Ends, once per frame after Update, the subscriptions whose scene objects
/// are gone, so that their sources let go of them even if they never fire
/// again. (Delivery checks the ties itself; this only frees early.)
class RxSystem : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int Order() const override { return 100; }
  void PostUpdate() override;
  void Track(const std::shared_ptr<SubscriptionState>& s) { tracked_.push_back(s); }
  size_t trackedCount() const { return tracked_.size(); }

 private:
  std::vector<std::weak_ptr<SubscriptionState>> tracked_;
};

}  // namespace engine::rx
