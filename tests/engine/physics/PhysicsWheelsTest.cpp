// A car body on four wheel colliders: it accelerates, brakes to a stop,
// turns, slides on slippery tyres, and its rpm matches the rolling speed.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"

namespace physics_test {
namespace {

constexpr float kRadius = 0.35f;

class PhysicsWheels : public PhysicsTest {
 public:
  Rigidbody* car = nullptr;
  WheelCollider* wheels[4] = {};  // FL, FR, RL, RR

  void BuildCar(const Vec3& at = Vec3(0, 1, 0)) {
    GameObject* root = Object("Car", at, 9);
    auto* body = root->AddComponent<BoxCollider>();
    body->SetSize(Vec3(1.8f, 0.5f, 4.f));
    body->SetCenter(Vec3(0, 0.4f, 0));
    car = root->AddComponent<Rigidbody>();
    car->mass = 1000;
    car->SetCenterOfMass(Vec3(0, -0.2f, 0));
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 places[] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = Object(names[i], at + places[i], 12, root->transform());
      wheels[i] = w->AddComponent<WheelCollider>();
      wheels[i]->radius = kRadius;
      wheels[i]->suspensionDistance = 0.3f;
    }
  }
  void Drive(float torque) { wheels[2]->motorTorque = wheels[3]->motorTorque = torque; }
  void Brake(float torque) {
    for (auto* w : wheels) w->brakeTorque = torque;
  }
  void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
  float ForwardSpeed() const { return Math::Dot(car->Velocity(), car->transform()->forward()); }
  float SidewaysSpeed() const { return Math::Dot(car->Velocity(), car->transform()->right()); }
  /// Heading about +Y in degrees (positive turns +Z towards +X).
  float Heading() const {
    Vec3 f = car->transform()->forward();
    return std::atan2(f.x, f.z) * Math::Rad2Deg;
  }
  void Settle() {
    Ground(1000);
    BuildCar();
    Steps(100);
  }
};

TEST_F(PhysicsWheels, TheCarRestsOnItsSuspension) {
  Settle();
  for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_NEAR(car->Velocity().y, 0.f, 0.02f);
  // Load per wheel m g / 4 = 2452 N compresses the 35000 N/m spring by 0.07.
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_NEAR(hit.force, 2452.f, 60.f);
  Vec3 pos;
  Quat rot;
  wheels[0]->GetWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, kRadius, 0.01f) << "the wheel centre sits one radius above the ground";
  EXPECT_NEAR(Math::Angle(car->transform()->up(), Math::Up), 0.f, 0.5f);
}

TEST_F(PhysicsWheels, MotorTorqueAcceleratesTheCarStraightAhead) {
  Settle();
  Drive(400);
  Steps(50);
  float after1 = ForwardSpeed();
  Steps(100);
  float after3 = ForwardSpeed();
  EXPECT_GT(after1, 2.f);
  EXPECT_GT(after3, after1 + 4.f) << "keeps accelerating";
  EXPECT_LT(std::fabs(SidewaysSpeed()), 0.05f);
  EXPECT_LT(std::fabs(Heading()), 0.5f);
  EXPECT_GT(car->transform()->position().z, 8.f);
  Drive(-600);
  Steps(400);
  EXPECT_LT(ForwardSpeed(), -2.f) << "negative torque drives backwards";
}

TEST_F(PhysicsWheels, RpmMatchesTheRollingSpeed) {
  Settle();
  Drive(400);
  Steps(150);
  Drive(0);
  Steps(25);
  float speed = ForwardSpeed();
  ASSERT_GT(speed, 5.f);
  for (auto* w : wheels) {
    float rolling = w->rpm() * 2.f * Math::PI * kRadius / 60.f;
    EXPECT_NEAR(rolling, speed, 0.02f * speed) << w->name();
  }
  // The car's speedometer formula: r x 44/7 x rpm x 60 / 1000 km/h.
  float kmh = kRadius * 6.285714f * wheels[0]->rpm() * 60.f / 1000.f;
  EXPECT_NEAR(kmh, speed * 3.6f, 0.03f * speed * 3.6f);
}

TEST_F(PhysicsWheels, BrakeTorqueStopsTheCarAndHoldsIt) {
  Settle();
  Drive(400);
  Steps(150);
  ASSERT_GT(ForwardSpeed(), 5.f);
  Drive(0);
  Brake(3000);
  int steps = 0;
  while (ForwardSpeed() > 0.02f && steps < 500) {
    Steps(1);
    ++steps;
  }
  EXPECT_LT(steps, 250) << "stops within 5 s";
  float z = car->transform()->position().z;
  Steps(100);
  EXPECT_NEAR(car->transform()->position().z, z, 0.05f) << "and stays stopped";
  for (auto* w : wheels) EXPECT_NEAR(w->rpm(), 0.f, 1.f);
}

TEST_F(PhysicsWheels, SteeringTurnsTheCarAndSlipperyTyresSlide) {
  struct Turn {
    float heading;  // where the car points, degrees
    float path;     // where it goes, degrees
    float slide;    // largest sideways speed of the body, m/s
  };
  // Into a turn with grip, then on with the given sideways stiffness.
  auto turn = [&](float sideStiffness) {
    Settle();
    Drive(400);
    Steps(150);
    Drive(100);
    Steer(15);
    Steps(25);
    for (auto* w : wheels) w->sidewaysFriction.stiffness = sideStiffness;
    float slide = 0;
    for (int i = 0; i < 50; ++i) {
      Steps(1);
      slide = std::max(slide, std::fabs(SidewaysSpeed()));
    }
    Vec3 v = car->Velocity();
    Turn t{Heading(), std::atan2(v.x, v.z) * Math::Rad2Deg, slide};
    for (auto* w : wheels) world.DestroyImmediate(w->gameObject());
    world.DestroyImmediate(car->gameObject());
    world.DestroyImmediate(world.Find("Ground"));
    return t;
  };
  Turn grip = turn(1.f);
  EXPECT_GT(grip.heading, 20.f) << "a positive steer angle turns towards +X";
  EXPECT_NEAR(grip.path, grip.heading, 5.f) << "with grip the car goes where it points";
  Turn ice = turn(0.05f);
  EXPECT_LT(ice.path, grip.path * 0.6f) << "slippery tyres slide on instead of turning";
  EXPECT_GT(ice.slide, grip.slide * 2.f) << "the body slides sideways";
  EXPECT_GT(ice.heading - ice.path, 5.f) << "it points further round than it goes";
}

TEST_F(PhysicsWheels, AirborneWheelsSpinFreelyAndTestsMaySetRpm) {
  BuildCar(Vec3(0, 50, 0));
  car->useGravity = false;
  Steps(2);
  for (auto* w : wheels) EXPECT_FALSE(w->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
  Vec3 pos;
  Quat rot;
  wheels[0]->GetWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, 50.f - 0.3f, 1e-3f) << "hangs at full suspension";
  wheels[0]->SetRpm(250);
  EXPECT_FLOAT_EQ(wheels[0]->rpm(), 250.f);
  wheels[2]->motorTorque = 100;
  Steps(10);
  EXPECT_GT(wheels[2]->rpm(), 100.f);
  EXPECT_NEAR(car->Velocity().z, 0.f, 1e-4f) << "no ground, no drive";
}

TEST_F(PhysicsWheels, FrictionCurveRisesToTheExtremumAndFallsToTheAsymptote) {
  WheelFrictionCurve c{0.4f, 1.f, 0.8f, 0.5f, 2.f};
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 2.f);
  EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 2.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 1.f);
  EXPECT_FLOAT_EQ(c.Evaluate(5.f), 1.f);
  EXPECT_GT(c.Evaluate(0.2f), 1.f);
  EXPECT_LT(c.Evaluate(0.6f), 2.f);
  EXPECT_GT(c.Evaluate(0.6f), 1.f);
}

}  // namespace
}  // namespace physics_test
