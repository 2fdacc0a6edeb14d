#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::Fx {

/// A kill zone: the first car that drives into its trigger is killed, with a
/// look shown where it entered. One car, once.
class FxKillTriger : public engine::Behaviour {
 public:
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;

  engine::Ref<engine::GameObject> pref;
  float showPrefTime = 5;
  /// Give the shown look the rotation of the collider that entered.
  bool prefRotate = true;
  engine::Ref<Car::Car> car;
};

}  // namespace Vantor::Game::Fx
