#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace Vantor::Game::Fx {

/// Keeps its children switched on: every 2 s it reactivates any that went off.
class FxShowAchievement : public engine::Behaviour {
 public:
  void Start() override;
  engine::Co ShowChildren();
};

}  // namespace Vantor::Game::Fx
