#pragma once
#include "engine/core/Behaviour.h"
#include "vantor/Game/Car/Side.h"

namespace engine {
class AnimationSystem;
}

namespace Vantor::Game::Car {

/// Switches particle effects on under the car's two sides over ground that
/// names an effect (a StaticEmit on the Environment_Emit layer), where the
/// world is posed (drawn).
class FallOutUnder : public engine::Behaviour {
 public:
  static constexpr float RAY_SIDE_EMIT_DISTANCE = 10;

  void Awake() override;
  void Update() override;
  /// Turns both sides off and disables the component (the car is turned off).
  void OnStop();

  Side sideLeft;
  Side sideRight;

 private:
  void Emit(Side& side);
  const engine::AnimationSystem* anim_ = nullptr;
};

}  // namespace Vantor::Game::Car
