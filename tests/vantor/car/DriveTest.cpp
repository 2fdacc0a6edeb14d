/*
 * Drives the car with real physics instead of injected hits, so sensors, steering, states and
 * messages are exercised together. Each test builds a fresh world and rig and steps it until a
 * state or a time is reached, then reads the car, the scenery spy or the message log. Loops that
 * wait for the car to die have a frame limit, so a car that never dies fails the state check
 * instead of hanging the run.
 */
#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/InputWheel/InputManager.h"

using namespace engine;
using Vantor::Game::UnitBase;
using Vantor::Game::Car::Car;
using Vantor::State::StateMethod;

namespace {

class ScenerySpy : public UnitBase {
 public:
  int plainHits = 0;
  int pushes = 0;
  void OnHit(BulletType) override { ++plainHits; }
  void OnHit(const Vec3&, BulletType) override { ++pushes; }
  using UnitBase::OnHit;
};
const auto kRegSpy = Register<ScenerySpy, UnitBase>("TestScenerySpy");

bool InState(Car& car, BoolRoutine (Car::*m)()) { return car.states && *car.states == StateMethod(&car, m); }
// DeltaAngle makes the heading signed, so a slight left turn reads as -1 rather than 359.
float Yaw(const cartest::CarRig& rig) { return Math::DeltaAngle(0, rig.root->transform()->eulerAngles().y); }

TEST(Driving, StraightAheadAtASteadySpeed) {
  World w;
  cartest::CarRig rig(w);
  // Twelve seconds cover the acceleration; the 150 frames after it are 3 s of sampling at steady
  // speed.
  rig.Run(12);
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 150; ++i) {
    w.Frame(0.02f);
    low = std::min(low, rig.car->CurrentSpeed());
    high = std::max(high, rig.car->CurrentSpeed());
  }
  EXPECT_GT(low, 36);  // topSpeed 40 km/h in the rig
  EXPECT_LT(high, 44);
  EXPECT_LT(std::abs(Yaw(rig)), 5.0f);
  EXPECT_GT(rig.root->transform()->position().z, 100);
  EXPECT_TRUE(InState(*rig.car, &Car::StMove));
}

TEST(Driving, HoldingTheLeftHalfSteersLeft) {
  LogCapture quiet;
  World w;
  cartest::CarRig rig(w);
  w.CreateGameObject("input")->AddComponent<Vantor::Game::Car::InputWheel::InputManager>();
  rig.Run(3);
  float yaw0 = Yaw(rig);
  InputSystem& input = w.System<InputSystem>();
  input.InjectMousePosition({200, 300});
  input.InjectMouseButton(0, true);
  // Holding for 10 * 0.025 = 0.25 s gives -0.5, a ramp of 2 per second; the full -1 is reached
  // early in the run below.
  for (int i = 0; i < 10; ++i) w.Frame(0.025f);
  EXPECT_NEAR(rig.car->HorizontalAxis(), -0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(rig.car->VerticalAxis(), 0.8f);
  rig.Run(1.5f);
  EXPECT_EQ(rig.car->HorizontalAxis(), -1);
  EXPECT_LT(Yaw(rig) - yaw0, -15) << "a positive turn about Y is to the right";
  // The body rolls into the curve and the knives roll with it.
  Quat roll = rig.Child("car")->transform()->localRotation();
  EXPECT_GT(Math::Angle(roll, Math::Identity), 1.0f);
  EXPECT_LT(Math::Angle(rig.Child("knifes")->transform()->localRotation(), roll), 1e-3f);

  input.InjectMouseButton(0, false);
  rig.Run(1);
  EXPECT_EQ(rig.car->HorizontalAxis(), 0);
}

TEST(Driving, AWallWrecksTheCarOnceAndTheGameIsOverOneSecondLater) {
  World w;
  cartest::CarRig rig(w);
  GameObject* wreck = w.CreateTemplate("wreck");
  rig.car->destroyShowPrefab = wreck;
  // Layer 10 is the solid scenery that wrecks the car; the near face is at z = 29.5.
  GameObject* wall = rig.AddBlock(Vec3(0, 1, 30), Vec3(10, 2, 1), 10);
  auto* spy = wall->AddComponent<ScenerySpy>();
  w.Frame(0.02f);
  int frames = 0;
  while (!rig.car->IsDie() && frames < 1000) {
    w.Frame(0.02f);
    ++frames;
  }
  ASSERT_TRUE(InState(*rig.car, &Car::StDestroy));
  uint64_t handOver = w.time().frameCount;
  rig.Run(3);
  EXPECT_TRUE(InState(*rig.car, &Car::StDestroyDefinitively));
  EXPECT_EQ(spy->plainHits, 1);
  EXPECT_FALSE(rig.Child("car")->activeSelf());
  size_t wrecks = 0;
  for (GameObject* go : w.AllGameObjects()) wrecks += go->name() == "wreck";
  EXPECT_EQ(wrecks, 1u);
  ASSERT_EQ(rig.messages.names,
            (std::vector<std::string>{"hitSave", "hitZoom", "gameOverShow", "pauseHide"}));
  // The sequence starts in the frame after the hand-over and waits 1 s (50 frames).
  EXPECT_EQ(rig.messages.frames[1], handOver + 1 + 50);
  EXPECT_EQ(rig.messages.frames[0], handOver + 3);  // the final state starts after two steps of StDestroy
}

TEST(Driving, PinnedAgainstABlockTheCarIsStuckButStaysVisible) {
  World w;
  cartest::CarRig rig(w);
  // A block on the default layer: neither sensor reacts to it.
  rig.AddBlock(Vec3(0, 1, 12), Vec3(10, 2, 1), 0);
  w.Frame(0.02f);
  int frames = 0;
  while (!rig.car->IsDie() && frames < 1500) {
    w.Frame(0.02f);
    ++frames;
  }
  ASSERT_TRUE(InState(*rig.car, &Car::StStack));
  // The stuck rule ended this run, not a sensor: its timer has passed 3 s.
  EXPECT_GT(rig.car->stackTime, 3);
  rig.Run(2);
  // This ending leaves the body and wheel meshes shown, although the wheel colliders are switched
  // off as in the others.
  EXPECT_TRUE(rig.Child("car")->activeSelf());
  EXPECT_TRUE(rig.Child("WheelTransform")->activeSelf());
  EXPECT_FALSE(rig.Child("WheelColliders")->activeSelf());
  EXPECT_EQ(rig.messages.Count("gameOverShow"), 1u);
}

TEST(Driving, CrashableSceneryIsPushedAndTheRunGoesOn) {
  World w;
  cartest::CarRig rig(w);
  // Layer 13 sends the hit down the push overload, so the car drives on and plainHits stays 0.
  GameObject* box = rig.AddBlock(Vec3(0, 0.5f, 20), Vec3(1), 13);
  auto* spy = box->AddComponent<ScenerySpy>();
  rig.Run(6);
  EXPECT_GT(spy->pushes, 0);
  EXPECT_EQ(spy->plainHits, 0);
}

}  // namespace
