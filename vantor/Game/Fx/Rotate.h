#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class AnimationSystem;
}

namespace Vantor::Game {

/// Spins its object about the vertical axis at 100 degrees per second
/// (where nothing is drawn, only if the spin moves a collider).
class Rotate : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  /// The current Euler angles.
  engine::Vec3 angle{0};

 private:
  // The turns about X and Z of the last frame (only Y moves each frame), by
  // their angles' bits.
  uint32_t tiltBits_[2] = {0, 0};
  bool tiltKnown_ = false;
  engine::Quat tiltX_{1, 0, 0, 0}, tiltZ_{1, 0, 0, 0};
  bool movesColliders_ = false;  // its object or one below has a collider (at Start)
  const engine::AnimationSystem* anim_ = nullptr;
};

}  // namespace Vantor::Game
