#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace Vantor::Game::Fx {

/// Loads a scene through the loader view after a delay (a start-up scene).
class FxChoiceSceneLoad : public engine::Behaviour {
 public:
  void Start() override;

  std::string sceneName;
  float time = 0;  ///< seconds of game time

 private:
  engine::Co LoadLater();
};

}  // namespace Vantor::Game::Fx
