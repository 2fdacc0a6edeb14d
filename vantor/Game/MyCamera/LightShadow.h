#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Preferences {
class PrefDatasView;
}

namespace Vantor::Game::MyCamera {

/// The scene light's shadow switch, from the view record.
class LightShadow : public engine::Behaviour {
 public:
  void Start() override;

  engine::Ref<Preferences::PrefDatasView> _prefView;
};

}  // namespace Vantor::Game::MyCamera
