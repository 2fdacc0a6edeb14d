#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Car::CrushBullet {

/// Switches on the first of the weapons mounted at the car's back (its
/// direct children).
class WeaponsBackManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> weapons;

  void Awake() override;
  void Start() override;
};

}  // namespace Vantor::Game::Car::CrushBullet
