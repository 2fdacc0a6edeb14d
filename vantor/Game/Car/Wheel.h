#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class AnimationSystem;
class WheelCollider;
}

namespace Vantor::Game::Car {

class Car;

/// Turns the car's steering, throttle and brake values into wheel-collider
/// settings and moves the visible wheel.
class Wheel : public engine::Behaviour {
 public:
  enum class WheelType { Steer = 0, SteerAndMotor = 1, Motor = 2, JustAWheel = 3 };

  /// Scales the car's torque into the collider's motor torque.
  static constexpr float PHYSICS_MOTOR_TORQUE = 10000;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  engine::WheelCollider* WheelColli() const { return wheelColli_.get(); }

  /// Grip of the front wheels (acts on Steer, and SteerAndMotor while not braked).
  void SetFrontSlip(float forward, float sideway);
  /// Grip of the rear wheels (acts on Motor, and SteerAndMotor while not braked).
  void SetRearSlip(float forward, float sideway);

  WheelType wheelType = WheelType::JustAWheel;
  bool handBreakable = false;
  bool invertSteer = false;
  engine::Ref<engine::Transform> wheelMesh;
  engine::Transform* tme = nullptr;
  engine::Ref<Car> car;
  /// The collider's stiffness at creation: the normal grip.
  float mySidewayFriction = 1;
  float myForwardFriction = 1;
  /// The slipping grip.
  float slipSidewayFriction = 0.085f;
  float slipForwardFriction = 0.05f;
  float speedFactor = 0;

 private:
  bool IsSteer() const { return wheelType == WheelType::Steer || wheelType == WheelType::SteerAndMotor; }
  bool IsMotor() const { return wheelType == WheelType::Motor || wheelType == WheelType::SteerAndMotor; }
  void SetSlip(float forward, float sideway);
  void PlaceMesh();

  engine::Ref<engine::WheelCollider> wheelColli_;
  const engine::AnimationSystem* anim_ = nullptr;  // found at the first frame that has one
};

}  // namespace Vantor::Game::Car
