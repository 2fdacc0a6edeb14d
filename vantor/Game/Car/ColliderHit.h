#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <utility>

namespace Vantor::Game::Car {

/// A contact sensor on a trigger collider of the car: it records touching
/// static (layer 10) and crashable (layer 13) scenery. The flags stay set
/// until read, and reading clears them.
class ColliderHit : public engine::Behaviour {
 public:
  void OnTriggerStay(engine::Collider* other) override;

  /// Consuming read of the static-hit flag.
  bool IsHit() { return std::exchange(_isHit, false); }
  void SetIsHit(bool v) { _isHit = v; }
  /// Consuming read of the crash flag.
  bool IsHitCrash() { return std::exchange(_isHitCrash, false); }
  void SetIsHitCrash(bool v) { _isHitCrash = v; }
  engine::GameObject* CurrentHitObject() const { return currentHitObject_.get(); }
  void SetCurrentHitObject(engine::GameObject* g) { currentHitObject_ = g; }
  engine::GameObject* CurrentHitCrashObject() const { return currentHitCrashObject_.get(); }
  void SetCurrentHitCrashObject(engine::GameObject* g) { currentHitCrashObject_ = g; }

  bool _isHit = false;
  bool _isHitCrash = false;

 private:
  engine::Ref<engine::GameObject> currentHitObject_;
  engine::Ref<engine::GameObject> currentHitCrashObject_;
};

}  // namespace Vantor::Game::Car
