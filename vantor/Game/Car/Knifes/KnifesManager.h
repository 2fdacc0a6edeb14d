#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Car/Knifes/Knifes.h"

namespace Vantor::Game::Car::Knifes {

/// On the car's child "knifes": the blade sets of the two sides.
class KnifesManager : public engine::Behaviour {
 public:
  engine::Ref<Knifes> knifeLeft, knifeRight;

  void Awake() override;
};

}  // namespace Vantor::Game::Car::Knifes
