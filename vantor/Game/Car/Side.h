#pragma once
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace Vantor::Game::Car {

/// One side of the car with its particle emitters, by child name; at most
/// one of them emits at a time.
class Side {
 public:
  Side() = default;
  /// Takes every direct child with a particle emitter and switches its emission off.
  explicit Side(engine::Transform* side);

  /// Switches on the emitter of that name; an unknown name changes nothing.
  void EmissiOn(const std::string& name);
  /// Switches the current emitter off and forgets it.
  void TurnOff();

  engine::ParticleSystem* CurrentEmiter() const { return currentEmiter_.get(); }
  engine::Transform* Instance() const { return instance_.get(); }

  std::map<std::string, engine::Ref<engine::ParticleSystem>> elements;

 private:
  engine::Ref<engine::ParticleSystem> currentEmiter_;
  engine::Ref<engine::Transform> instance_;
};

}  // namespace Vantor::Game::Car
