#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Vantor::Game::MyCamera {

/// Follows the car on the ground plane at the camera's own starting offset;
/// the camera keeps its height and orientation.
class CameraMove : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  engine::Ref<engine::Transform> car;
  /// The camera's starting position with its height set to 0.
  engine::Vec3 firstPosition{0};
};

}  // namespace Vantor::Game::MyCamera
