#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace engine {

namespace detail {
struct TweenCore;
}

/// Steps every running tween after Update (frame step 6).
class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& w);
  void PostUpdate() override;

  void Add(std::shared_ptr<detail::TweenCore> core);
  int KillTarget(const Object* target, bool complete);
  /// Running top-level tweens and sequences.
  size_t activeCount() const;

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
