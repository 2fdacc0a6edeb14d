#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace Vantor::Game::Enemy {

/// Marks a patch of ground (on the Environment_Emit layer) with the name of
/// the particle effect the car's sides throw up over it.
class StaticEmit : public engine::Behaviour {
 public:
  std::string emitName;
};

}  // namespace Vantor::Game::Enemy
