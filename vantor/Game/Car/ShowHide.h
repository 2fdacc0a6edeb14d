#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Preferences {
class PrefDatasSGuns;
class PrefDatasSItems;
}  // namespace Vantor::Game::Preferences

namespace Vantor::Game::Car {

/// Shows the bought equipment on the car: a cover while no gun is owned, and
/// the three ammunition boxes.
class ShowHide : public engine::Behaviour {
 public:
  void Start() override;

  engine::Ref<Preferences::PrefDatasSGuns> _prefGuns;
  engine::Ref<Preferences::PrefDatasSItems> _prefItems;
  engine::Ref<engine::GameObject> _cover;
  engine::Ref<engine::GameObject> _ammoSmall;
  engine::Ref<engine::GameObject> _ammoMedium;
  engine::Ref<engine::GameObject> _ammoLarge;
};

}  // namespace Vantor::Game::Car
