#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Vantor::Game {

/// Spins its object about the vertical axis at 100 degrees per second.
class Rotate : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  /// The current Euler angles.
  engine::Vec3 angle{0};
};

}  // namespace Vantor::Game
