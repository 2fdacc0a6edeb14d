#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

/// A damped chase camera behind the car whose field of view widens with speed.
class CameraCar : public engine::Behaviour {
 public:
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  engine::Ref<engine::Transform> car;
  float distance = 6.4f;
  float height = 1.4f;
  float rotationDamping = 3;
  float heightDamping = 2;
  /// Field-of-view degrees added per unit of speed.
  float zoomRacio = 0.5f;
  float DefaultFOV = 60;
  /// Look forward when the car drives backwards.
  bool rotate = true;
  engine::Ref<engine::Transform> camTransform;
  engine::Ref<engine::Camera> cameraMain;
  /// Only its vertical-axis angle is used: the heading to follow.
  engine::Vec3 rotationVector{0};
  engine::Ref<engine::Rigidbody> carBody;
};
