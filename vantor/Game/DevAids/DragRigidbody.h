#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace Vantor::Game::DevAids {

/// A developer's hand in the scene: while modifierKey is held, pressing the
/// mouse over a rigid body picks it through a ray from the camera, and the
/// body is pulled by a damped spring towards the point under the pointer at
/// the depth it was picked. The pull is a force applied in the physics step,
/// capped at maxAcceleration, so the body still collides and a hard knock
/// tears it loose. Releasing the button or the key lets go.
class DragRigidbody : public engine::Behaviour {
 public:
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;

  /// True while a body is held.
  bool IsDragging() const;
  /// Lets go of the held body (nothing when none is held).
  void Release();

  engine::Rigidbody* Dragged() const { return body_.get(); }

  engine::KeyCode modifierKey = engine::KeyCode::LeftControl;
  int mouseButton = 0;
  /// Pull per metre between the grabbed point and the pointer (1/s^2).
  float spring = 60;
  /// Braking of the grabbed point's velocity (1/s).
  float damper = 10;
  /// The pull never accelerates the body more than this (m/s^2).
  float maxAcceleration = 100;
  /// Layers whose bodies can be picked.
  int pickLayers = engine::kAllLayers;
  float maxDistance = 300;
  /// Kinematic bodies follow the pointer directly when allowed.
  bool dragKinematic = false;
  /// The player's car (tagged "Player") may be picked when allowed.
  bool dragPlayer = false;
  /// The camera whose view picks; empty: this object's camera, else the main camera.
  engine::Ref<engine::Camera> camera;

 private:
  engine::Camera* ViewCamera() const;
  void TryPick(const engine::Camera& cam);
  bool MayDrag(const engine::Rigidbody& body) const;

  engine::Ref<engine::Rigidbody> body_;
  engine::Vec3 grabLocal_{0};  // the grabbed point in the body's local axes
  float grabDistance_ = 0;     // along the pointer's ray
  engine::Vec3 target_{0};     // the point under the pointer at that distance
};

}  // namespace Vantor::Game::DevAids
