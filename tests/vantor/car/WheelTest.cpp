#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/ColliderHit.h"
#include "vantor/Game/Car/Wheel.h"

using namespace engine;
using Vantor::Game::Car::Car;
using Vantor::Game::Car::Wheel;
using WheelType = Wheel::WheelType;

namespace {

// The wheel rules on one wheel of a car that stands on the ground, with the
// car's values set directly and one physics-step hook called by hand.
class WheelRules : public ::testing::Test {
 protected:
  void SetUp() override { w.Frame(0.02f); }
  World w;
  cartest::CarRig rig{w};
  Wheel& wheel = *rig.wheels[2];
  WheelCollider& wc = *rig.colliders[2];
  Car& car = *rig.car;

  void Step(float speed, bool braked = false) {
    car.SetCurrentSpeed(speed);
    car.SetBraked(braked);
    wheel.FixedUpdate();
  }
};

TEST_F(WheelRules, MotorTorqueOnlyBelowTopSpeedAndAboveReverseLimit) {
  car.topSpeed = 150;
  car.maxReverseSpeed = 50;
  car.maxTorque = 50;
  wheel.wheelType = WheelType::Motor;
  struct Case {
    float speed;
    float axis;
    float torque;
  };
  // maxTorque x throttle x 0.02 s x PHYSICS_MOTOR_TORQUE
  const Case cases[] = {{149, 0, 10000}, {150, 0, 0},   {-49, 0, 10000},
                        {-50, 0, 0},     {20, 1, 8000}, {20, -0.3f, 8000}};
  for (const Case& c : cases) {
    car.SetHorizontalAxis(c.axis);
    Step(c.speed);
    EXPECT_FLOAT_EQ(wc.motorTorque, c.torque) << "speed " << c.speed << " axis " << c.axis;
  }
}

TEST_F(WheelRules, SteeringNarrowsWithSpeedAndCanBeInverted) {
  wheel.wheelType = WheelType::Steer;
  wheel.handBreakable = false;
  car.lowSpeedSteerAngel = 10;
  car.highSpeedSteerAngel = 1;
  car.lowestSteerAtSpeed = 50;
  car.SetHorizontalAxis(-0.5f);
  rig.body->SetVelocity(Vec3(0));
  Step(0);
  EXPECT_FLOAT_EQ(wc.steerAngle, -5);
  rig.body->SetVelocity(Vec3(0, 0, 25));
  Step(0);
  EXPECT_FLOAT_EQ(wc.steerAngle, -2.75f);
  rig.body->SetVelocity(Vec3(0, 0, 80));
  Step(0);
  EXPECT_FLOAT_EQ(wc.steerAngle, -0.5f);
  wheel.invertSteer = true;
  Step(0);
  EXPECT_FLOAT_EQ(wc.steerAngle, 0.5f);
  // A motor wheel does not steer.
  wheel.wheelType = WheelType::Motor;
  wc.steerAngle = 0;
  Step(0);
  EXPECT_EQ(wc.steerAngle, 0);
}

TEST_F(WheelRules, HandBrakeGripAndTorque) {
  wheel.handBreakable = true;
  car.maxBrakeTorque = 100;
  wheel.myForwardFriction = 1;
  wheel.mySidewayFriction = 1;
  struct Case {
    WheelType type;
    float speed;
    bool braked;
    float forwardStiffness;  // expected; -1: left as it was (0.7)
    float sidewaysStiffness;
    float extremum;
    float brake;
    float motor;  // expected motor torque; -1: not checked
    bool handBrake = true;
  };
  const Case cases[] = {
      {WheelType::Motor, 20, true, 0.05f, 0.085f, 0.5f, 100, 0},
      {WheelType::Motor, 0.5f, true, -1, -1, 0.5f, 100, 0},  // between 0 and 1 the grip stays
      {WheelType::Motor, -3, true, 1, 1, 0.5f, 100, 0},
      {WheelType::Motor, 20, false, 1, 1, 1, 0, -1},
      // Braked, a SteerAndMotor wheel keeps its grip and gets no motor torque.
      {WheelType::SteerAndMotor, 20, true, -1, -1, 0.5f, 100, 0},
      {WheelType::Steer, 20, true, -1, -1, 0.5f, 100, 0},
      // Released, it takes its normal grip back like a Motor wheel.
      {WheelType::SteerAndMotor, 20, false, 1, 1, 1, 0, -1},
      // A wheel the hand brake does not act on: no brake torque, grip and extremum left alone.
      {WheelType::Motor, 20, true, -1, -1, 0.8f, 0, 0, false},
  };
  for (const Case& c : cases) {
    wheel.wheelType = c.type;
    wheel.handBreakable = c.handBrake;
    wc.forwardFriction.stiffness = 0.7f;
    wc.sidewaysFriction.stiffness = 0.7f;
    wc.sidewaysFriction.extremumValue = 0.8f;
    wc.brakeTorque = 0;
    Step(c.speed, c.braked);
    const char* what = c.braked ? "braked" : "free";
    EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, c.forwardStiffness < 0 ? 0.7f : c.forwardStiffness)
        << what << " speed " << c.speed;
    EXPECT_FLOAT_EQ(wc.sidewaysFriction.stiffness, c.sidewaysStiffness < 0 ? 0.7f : c.sidewaysStiffness)
        << what << " speed " << c.speed;
    EXPECT_FLOAT_EQ(wc.sidewaysFriction.extremumValue, c.extremum) << what << " speed " << c.speed;
    EXPECT_FLOAT_EQ(wc.brakeTorque, c.brake) << what << " speed " << c.speed;
    if (c.motor >= 0) {
      EXPECT_FLOAT_EQ(wc.motorTorque, c.motor) << what << " speed " << c.speed;
    }
  }
}

TEST_F(WheelRules, KeyKReleasesTheBrake) {
  wheel.wheelType = WheelType::Motor;
  wheel.handBreakable = true;
  w.System<InputSystem>().PressKey(KeyCode::K);
  w.Frame(0.02f);
  Step(20, true);
  EXPECT_EQ(wc.brakeTorque, 0);
}

TEST_F(WheelRules, FrontGripSlipsWhileDrivingBackwards) {
  Wheel& front = *rig.wheels[0];
  WheelCollider& fc = *rig.colliders[0];
  front.myForwardFriction = 1;
  front.mySidewayFriction = 1;
  w.Frame(0.02f);
  struct Case {
    WheelType type;
    bool braked;
    bool changes;  // the front grip operation acts on this wheel
  };
  const Case cases[] = {{WheelType::Steer, false, true},         {WheelType::Steer, true, true},
                        {WheelType::SteerAndMotor, false, true}, {WheelType::SteerAndMotor, true, false},
                        {WheelType::Motor, false, false},        {WheelType::JustAWheel, false, false}};
  for (const Case& c : cases) {
    front.wheelType = c.type;
    car.SetBraked(c.braked);
    fc.forwardFriction.stiffness = fc.sidewaysFriction.stiffness = 0.7f;
    car.SetCurrentSpeed(-2);
    front.Update();
    EXPECT_FLOAT_EQ(fc.forwardFriction.stiffness, c.changes ? 0.05f : 0.7f) << int(c.type) << c.braked;
    EXPECT_FLOAT_EQ(fc.sidewaysFriction.stiffness, c.changes ? 0.085f : 0.7f) << int(c.type) << c.braked;
    car.SetCurrentSpeed(0);
    front.Update();
    EXPECT_FLOAT_EQ(fc.forwardFriction.stiffness, c.changes ? 1 : 0.7f) << int(c.type) << c.braked;
    EXPECT_FLOAT_EQ(fc.sidewaysFriction.stiffness, c.changes ? 1 : 0.7f) << int(c.type) << c.braked;
  }
}

// One frame of 0.02 s: the mesh spins about its own x axis by rpm / 60 x 360
// degrees per second, and a steering wheel's mesh takes the collider's angle.
TEST_F(WheelRules, TheMeshSpinsWithTheRpmAndTurnsWithTheSteerAngle) {
  Transform* mesh = wheel.wheelMesh;
  ASSERT_NE(mesh, nullptr);
  struct Case {
    WheelType type;
    float rpm;
    float steer;
    Vec3 start;     // the mesh's local Euler angles before the frame
    Vec3 expected;  // and after it
  };
  const Case cases[] = {
      {WheelType::Motor, 60, 20, Vec3(0), Vec3(7.2f, 0, 0)},  // no steering on a motor wheel
      {WheelType::JustAWheel, -150, 0, Vec3(0), Vec3(-18, 0, 0)},
      {WheelType::Steer, 0, 20, Vec3(0, 0, 10), Vec3(0, 10, 10)},  // y = steer angle - z
      {WheelType::SteerAndMotor, 30, -15, Vec3(0), Vec3(3.6f, -15, 0)},
  };
  for (const Case& c : cases) {
    wheel.wheelType = c.type;
    wc.SetRpm(c.rpm);
    wc.steerAngle = c.steer;
    mesh->SetLocalEulerAngles(c.start);
    wheel.Update();
    EXPECT_LT(Math::Angle(mesh->localRotation(), Math::Euler(c.expected)), 0.05f)
        << "type " << int(c.type) << " rpm " << c.rpm << ": " << Math::EulerAngles(mesh->localRotation()).x
        << ", " << Math::EulerAngles(mesh->localRotation()).y << ", "
        << Math::EulerAngles(mesh->localRotation()).z;
  }
}

// Where the world is not posed (nothing draws it), the visible wheel is left
// where it stands; the grip is set all the same.
TEST_F(WheelRules, WhereNothingIsPosedTheMeshStaysAndTheGripIsSet) {
  Transform* mesh = wheel.wheelMesh;
  ASSERT_NE(mesh, nullptr);
  wheel.wheelType = WheelType::Steer;
  wc.SetRpm(60);
  wc.steerAngle = 20;
  mesh->SetLocalEulerAngles(Vec3(0, 0, 10));
  const Vec3 at = mesh->position() + Vec3(0, 1, 0);
  mesh->SetPosition(at);
  car.SetCurrentSpeed(-1);
  w.System<engine::AnimationSystem>().SetPosing(false);
  wheel.Update();
  EXPECT_EQ(mesh->position(), at);
  EXPECT_LT(Math::Angle(mesh->localRotation(), Math::Euler(0, 0, 10)), 1e-3f);
  EXPECT_FLOAT_EQ(wc.forwardFriction.stiffness, 0.05f) << "driving backwards: the front grip slips";
  w.System<engine::AnimationSystem>().SetPosing(true);
  wheel.Update();
  EXPECT_NE(mesh->position(), at);
  EXPECT_LT(Math::Angle(mesh->localRotation(), Math::Euler(7.2f, 10, 10)), 0.05f);
}

TEST_F(WheelRules, TurnedOffWheelsDoNothing) {
  car.wheelsActive = false;
  wheel.wheelType = WheelType::Motor;
  wc.motorTorque = 123;
  Step(10);
  EXPECT_EQ(wc.motorTorque, 123);
}

}  // namespace

namespace {

TEST(WheelMesh, RestsOnTheGroundOrHangsAtFullTravel) {
  for (bool ground : {true, false}) {
    World w;  // one car per world and at a time: the car is a singleton
    cartest::CarRig rig(w, Vec3(0, ground ? 0.7f : 20.f, 0), ground);
    for (int i = 0; i < 10; ++i) w.Frame(0.02f);
    for (int i = 0; i < 4; ++i) {
      Transform* mesh = rig.wheels[i]->wheelMesh;
      Transform* holder = rig.wheels[i]->transform();
      if (ground) {
        EXPECT_NEAR(mesh->position().y, 0.4f, 0.03f) << i;  // the radius above the ground
      } else {
        Vec3 expected = holder->position() - holder->up() * 0.3f;  // full suspension travel
        EXPECT_LT(Math::Distance(mesh->position(), expected), 1e-3f) << i;
      }
    }
  }
}

}  // namespace
