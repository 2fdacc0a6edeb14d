#include "vantor/Game/Car/Wheel.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vantor/Game/Car/Car.h"

namespace Vantor::Game::Car {

using engine::Math::Lerp;

void Wheel::Awake() {
  tme = transform();
  engine::Transform* parent = tme->parent();
  engine::Transform* grand = parent ? parent->parent() : nullptr;
  car = grand ? grand->gameObject()->GetComponent<Car>() : nullptr;
  wheelColli_ = GetComponent<engine::WheelCollider>();
  if (wheelColli_) {
    myForwardFriction = wheelColli_->forwardFriction.stiffness;
    mySidewayFriction = wheelColli_->sidewaysFriction.stiffness;
  }
  slipSidewayFriction = 0.085f;
  slipForwardFriction = 0.05f;
}

void Wheel::PlaceMesh() {
  if (!wheelMesh || !wheelColli_) return;
  // The collider probes the ground along the wheel's down axis over radius +
  // suspension every physics step (solid ground only, never the car itself):
  // its pose is the hit point lifted by the radius, or the fully extended
  // suspension in the air. Taking it spares a second ray per wheel and frame.
  wheelMesh->SetPosition(wheelColli_->WorldCenter());
}

void Wheel::Update() {
  if (!car || !wheelColli_) return;
  if (car->CurrentSpeed() < 0)
    SetFrontSlip(slipForwardFriction, slipSidewayFriction);
  else
    SetFrontSlip(myForwardFriction, mySidewayFriction);
  // The visible wheel is only looked at where the world is posed (drawn):
  // there its place and steering are set afresh every frame, and where it
  // stands in its spin nobody can tell.
  if (!anim_) anim_ = world()->FindSystem<engine::AnimationSystem>();
  if (anim_ && !anim_->posing()) return;
  PlaceMesh();
  if (!wheelMesh) return;
  wheelMesh->Rotate(engine::Vec3(wheelColli_->rpm() / 60.0f * 360.0f * time().deltaTime, 0, 0),
                    engine::Space::Self);
  if (IsSteer()) {
    engine::Vec3 e = wheelMesh->localEulerAngles();
    wheelMesh->SetLocalEulerAngles(engine::Vec3(e.x, wheelColli_->steerAngle - e.z, e.z));
  }
}

void Wheel::FixedUpdate() {
  if (!car || !wheelColli_ || !car->isWheelActive()) return;
  Car& c = *car;
  if (IsMotor()) {
    float speed = c.CurrentSpeed();
    bool drive = speed < c.topSpeed && speed > -c.maxReverseSpeed && !c.Braked();
    float torque = drive ? c.maxTorque * c.VerticalAxis() : 0.0f;
    wheelColli_->motorTorque = torque * time().fixedDeltaTime * PHYSICS_MOTOR_TORQUE;
  }
  if (IsSteer()) {
    float bodySpeed = c.body() ? engine::Math::Magnitude(c.body()->Velocity()) : 0.0f;
    speedFactor = bodySpeed / c.lowestSteerAtSpeed;
    float angle = Lerp(c.lowSpeedSteerAngel, c.highSpeedSteerAngel, speedFactor) * c.HorizontalAxis();
    wheelColli_->steerAngle = invertSteer ? -angle : angle;
  }
  if (handBreakable) {
    if (c.Braked()) {
      if (c.CurrentSpeed() > 1)
        SetRearSlip(slipForwardFriction, slipSidewayFriction);
      else if (c.CurrentSpeed() < 0)
        SetRearSlip(1, 1);
      wheelColli_->sidewaysFriction.extremumValue = 0.5f;
      wheelColli_->brakeTorque = c.maxBrakeTorque;
      wheelColli_->motorTorque = 0;
    } else {
      wheelColli_->sidewaysFriction.extremumValue = 1;
      wheelColli_->brakeTorque = 0;
      SetRearSlip(myForwardFriction, mySidewayFriction);
    }
  }
  if (!c.Braked() || c.StopHeld())
    wheelColli_->brakeTorque = 0;
}

void Wheel::SetSlip(float forward, float sideway) {
  wheelColli_->forwardFriction.stiffness = forward;
  wheelColli_->sidewaysFriction.stiffness = sideway;
}

void Wheel::SetFrontSlip(float forward, float sideway) {
  if (!wheelColli_ || !car) return;
  if (wheelType == WheelType::Steer || (wheelType == WheelType::SteerAndMotor && !car->Braked()))
    SetSlip(forward, sideway);
}

void Wheel::SetRearSlip(float forward, float sideway) {
  if (!wheelColli_ || !car) return;
  if (wheelType == WheelType::Motor || (wheelType == WheelType::SteerAndMotor && !car->Braked()))
    SetSlip(forward, sideway);
}

namespace {
const auto& kWheelType = engine::RegisterEnum<Wheel::WheelType>(
    "Wheel.WheelType", {{"Steer", 0}, {"SteerAndMotor", 1}, {"Motor", 2}, {"JustAWheel", 3}});
const auto kReg = engine::Register<Wheel, engine::Behaviour>("Wheel")
                      .Field("wheelType", &Wheel::wheelType)
                      .Field("handBreakable", &Wheel::handBreakable)
                      .Field("invertSteer", &Wheel::invertSteer)
                      .Field("wheelMesh", &Wheel::wheelMesh);
}  // namespace

}  // namespace Vantor::Game::Car
