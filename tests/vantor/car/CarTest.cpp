/*
 * Checks the car's speed reading, throttle, endings, run record and pushes on scenery by stepping
 * a world frame by frame. The tests mostly bypass real collisions: they set sensor flags or call
 * kill methods on the rig's car, run one frame for the moving state to react, and then compare the
 * current state. An ending takes several frames, since a state hands over in one frame and the
 * next state takes its first step in the following one. The expected frame counts depend on that
 * delay and on the step of 0.02 s.
 */
#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/ColliderHit.h"
#include "vantor/Game/Car/Wheel.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

using namespace engine;
using Vantor::Game::UnitBase;
using Vantor::Game::Car::Car;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::Preferences::PrefDatasSocialCenter;
using Vantor::State::StateMethod;

namespace {

/// Scenery that records the hits it receives.
class HitRecorder : public UnitBase {
 public:
  int plainHits = 0;
  std::vector<Vec3> pushes;
  void OnHit(BulletType) override { ++plainHits; }
  void OnHit(const Vec3& force, BulletType) override { pushes.push_back(force); }
  using UnitBase::OnHit;
};
const auto kRegRecorder = Register<HitRecorder, UnitBase>("TestHitRecorder");

// False while states is unset; otherwise true only if the current state is this method on this
// very car.
bool InState(Car& car, BoolRoutine (Car::*m)()) { return car.states && *car.states == StateMethod(&car, m); }

TEST(CarSpeed, RoundsEachFrontWheelHalfToEven) {
  // A circumference of about 3.14 m times 250 turns a minute times 60 / 1000 is about 47.1 km/h,
  // which rounds to 47.
  EXPECT_EQ(Car::WheelSpeed(0.5f, 250), 47);  // 47.14...
  struct Case {
    float in, out;
  };
  // Ties go to the even neighbour, so 46.5 falls to 46 and 47.5 rises to 48; negative values
  // mirror this. Other fractions go to the nearest whole number.
  for (Case c :
       {Case{46.5f, 46}, {47.5f, 48}, {45.5f, 46}, {46.4f, 46}, {46.6f, 47}, {-46.5f, -46}, {-47.5f, -48}})
    EXPECT_EQ(Car::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(CarSpeed, CurrentSpeedIsTheMeanOfTheFrontWheels) {
  World w;
  cartest::CarRig rig(w, Vec3(0, 5, 0), false);  // in the air: the wheels spin freely
  w.Frame(0.02f);
  for (WheelCollider* wc : rig.colliders) wc->radius = 0.5f;
  rig.colliders[0]->SetRpm(250);
  rig.colliders[1]->SetRpm(250);
  w.Frame(0.02f);
  EXPECT_EQ(rig.car->CurrentSpeed(), 47);
  rig.colliders[0]->SetRpm(250);
  rig.colliders[1]->SetRpm(0);
  w.Frame(0.02f);
  // Each wheel is rounded before averaging and the mean is not rounded again: (47 + 0) / 2 stays
  // 23.5.
  EXPECT_EQ(rig.car->CurrentSpeed(), 23.5f);
}

TEST(CarAxes, ThrottleDropsAFifthWhileSteering) {
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  // Even -0.001 counts as steering: the drop depends on the axis being non-zero, not on its size.
  // No frame is needed, because the reading follows the axis at once.
  for (float axis : {-1.f, -0.001f, 0.4f, 1.f}) {
    car.SetHorizontalAxis(axis);
    EXPECT_FLOAT_EQ(car.VerticalAxis(), 0.8f) << axis;
  }
  car.SetHorizontalAxis(0);
  EXPECT_EQ(car.VerticalAxis(), 1);
}

TEST(CarLife, SecondCarDestroysItselfAndTheFirstStaysRegistered) {
  World w;
  cartest::CarRig first(w);
  cartest::CarRig other(w, Vec3(10, 0.7f, 0), false);
  // A Ref turns false once its object is destroyed, whereas the raw pointer other.root would be
  // left dangling.
  Ref<GameObject> second = other.root;
  w.Frame(0.02f);
  EXPECT_EQ(Car::instance(), first.car);
  EXPECT_FALSE(second);
}

TEST(CarLife, IsDieFromTheHandOverOnAndForGood) {
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  w.Frame(0.02f);
  EXPECT_FALSE(car.IsDie());
  EXPECT_TRUE(car.IsMove());
  car.OnTriggerKill();
  w.Frame(0.02f);  // the moving state hands over in this frame
  EXPECT_TRUE(car.IsDie());
  EXPECT_FALSE(car.IsMove());
  EXPECT_TRUE(InState(car, &Car::StKillTirgger));
  rig.Run(2);
  EXPECT_TRUE(car.IsDie());
  EXPECT_TRUE(InState(car, &Car::StDestroyDefinitively));
}

TEST(CarLife, StaticHitWinsOverATriggerKillInTheSameFrame) {
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  w.Frame(0.02f);
  // Both causes are pending before the frame. The moving state takes the static hit first and
  // leaves, so the kill flag stays set through the later states.
  rig.destroySensor->SetIsHit(true);
  car.OnTriggerKill();
  w.Frame(0.02f);
  EXPECT_TRUE(InState(car, &Car::StDestroy));
  EXPECT_TRUE(car.msgTriggerKill);  // never consumed
  rig.Run(1);
  EXPECT_TRUE(car.msgTriggerKill);
}

TEST(CarLife, EndingsHideOrKeepTheBodyAndShowTheWreckOnlyWhenWrecked) {
  // The end function triggers the ending, state is the one expected after one frame, and wrecks is
  // the number of wreck copies found two seconds later.
  struct Case {
    const char* name;
    void (*end)(cartest::CarRig&);
    BoolRoutine (Car::*state)();
    bool hidden;
    int wrecks;
  };
  const Case cases[] = {
      {"static hit", [](cartest::CarRig& r) { r.destroySensor->SetIsHit(true); }, &Car::StDestroy, true, 1},
      {"trigger kill", [](cartest::CarRig& r) { r.car->OnTriggerKill(); }, &Car::StKillTirgger, true, 0},
      {"blow", [](cartest::CarRig& r) { r.car->OnKillSomething(); }, &Car::StKillMeSomething, true, 1},
      {"named message", [](cartest::CarRig& r) { r.root->SendMessage("OnKillSomething"); },
       &Car::StKillMeSomething, true, 1},
  };
  for (const Case& c : cases) {
    // Each case needs its own world, because a second car destroys itself while the first is
    // registered.
    World w;
    cartest::CarRig rig(w);
    GameObject* wreck = w.CreateTemplate("wreck");
    rig.car->destroyShowPrefab = wreck;
    w.Frame(0.02f);
    c.end(rig);
    w.Frame(0.02f);
    EXPECT_TRUE(InState(*rig.car, c.state)) << c.name;
    w.Frame(0.02f);  // the ending state's first step
    EXPECT_EQ(rig.Child("car")->activeSelf(), !c.hidden) << c.name;
    EXPECT_EQ(rig.Child("WheelTransform")->activeSelf(), !c.hidden) << c.name;
    for (const char* p :
         {"Collider Friction", "ColliderTop", "ColliderBottom", "Collider To Destroy", "WheelColliders"})
      EXPECT_FALSE(rig.Child(p)->activeSelf()) << c.name << " " << p;
    EXPECT_FALSE(rig.car->isWheelActive()) << c.name;
    EXPECT_TRUE(rig.body->isKinematic) << c.name;
    rig.Run(2);
    // The trigger kill expects 0 copies, so the count relies on the template itself not being
    // listed among the world's objects.
    size_t copies = 0;
    for (GameObject* go : w.AllGameObjects())
      if (go->name() == "wreck") ++copies;
    EXPECT_EQ(copies, static_cast<size_t>(c.wrecks)) << c.name;
  }
}

TEST(CarLife, GameOverMessagesOneSecondLaterAndHitSaveInTheFinalState) {
  World w;
  cartest::CarRig rig(w);
  w.Frame(0.02f);
  rig.car->OnTriggerKill();
  w.Frame(0.02f);  // hand-over
  w.Frame(0.02f);  // StKillTirgger's first step starts the sequence
  uint64_t started = w.time().frameCount;
  double startedAt = w.time().time;
  w.Frame(0.02f);  // its second step hands over
  EXPECT_TRUE(rig.messages.names.empty());
  w.Frame(0.02f);  // StDestroyDefinitively's first step
  ASSERT_EQ(rig.messages.names, std::vector<std::string>{"hitSave"});
  EXPECT_EQ(rig.messages.frames[0], started + 2);
  // 50 frames of 0.02 s after the start: the messages come in the 50th.
  for (int i = 0; i < 47; ++i) {
    // Two frames have passed since the start, so these 47 reach started + 49 and the next one is
    // the 50th.
    w.Frame(0.02f);
    ASSERT_EQ(rig.messages.names.size(), 1u) << "at " << w.time().time - startedAt;
  }
  w.Frame(0.02f);
  EXPECT_EQ(rig.messages.names,
            (std::vector<std::string>{"hitSave", "hitZoom", "gameOverShow", "pauseHide"}));
  EXPECT_EQ(rig.messages.frames[1], started + 50);
  EXPECT_EQ(rig.messages.frames[1], rig.messages.frames[3]);  // one after the other, in one frame
  rig.Run(3);
  EXPECT_EQ(rig.messages.names.size(), 4u);
  EXPECT_EQ(rig.car->CurrentSpeed(), 0);
}

TEST(CarLife, StuckAfterMoreThanThreeSecondsBelowThreeUnitsPerSecond) {
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  w.Frame(0.02f);
  // The rule alone: one reading per frame of 0.5 s.
  rig.body->SetVelocity(Vec3(0, 0, 2.9f));
  car.stackTime = 0;
  // Set by hand because no frame runs here; each isStack call below 3 units per second adds this
  // step itself: 6 * 0.5 = 3.0.
  w.time().deltaTime = 0.5f;
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(car.isStack()) << i;  // 3.0 s is not more than 3
  // Exactly 3 is not below the limit, so one reading at that speed resets the timer.
  rig.body->SetVelocity(Vec3(0, 0, 3));
  EXPECT_FALSE(car.isStack());
  EXPECT_EQ(car.stackTime, 0);
  rig.body->SetVelocity(Vec3(0));
  for (int i = 0; i < 6; ++i) car.isStack();
  EXPECT_TRUE(car.isStack());
}

// The local achievements hear the run from the car: its start, each strike,
// every frame of the moving state and its end.
TEST(CarLife, TheRunRecordHearsTheStartTheStrikesEveryFrameAndTheEnd) {
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  std::unique_ptr<PrefDatasGameStats> stats(
      static_cast<PrefDatasGameStats*>(TypeOf<PrefDatasGameStats>().factory()));
  std::unique_ptr<PrefDatasSocialCenter> social(
      static_cast<PrefDatasSocialCenter*>(TypeOf<PrefDatasSocialCenter>().factory()));
  social->prefStats = stats.get();
  car._prefSocial = social.get();
  social->countHitNoDie = 7;  // left over from a run before
  rig.Run(0.5f);
  EXPECT_EQ(social->countHitNoDie, 0);  // the moving state started the run
  EXPECT_NEAR(social->timeStartRide, 0.02f, 1e-4f);
  for (int i = 0; i < 3; ++i) car.OnZombieHit();
  EXPECT_EQ(social->countHitNoDie, 3);
  stats->SetCountHits(500);
  w.Frame(0.02f);
  EXPECT_TRUE(social->Hit500Zombies());  // checked in a frame of the moving state
  rig.Run(1.5f);
  car.OnTriggerKill();
  w.Frame(0.02f);
  // The frames so far add up to 0.5 + 0.02 + 1.5 + 0.02 = 2.04 s, less the start at 0.02.
  EXPECT_NEAR(stats->AllTime(), 2.02f, 0.03f);  // the run's end added its time
  rig.Run(1);
  EXPECT_NEAR(stats->AllTime(), 2.02f, 0.03f);  // once
}

// Holding K stops the car (its velocity is zeroed every physics step), and
// with invertControl the axles swap roles at start.
TEST(CarDrive, HoldingKStopsTheCarAndInvertControlSwapsTheAxles) {
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  car.invertControl = true;
  rig.Run(1);
  EXPECT_GT(Math::Magnitude(rig.body->Velocity()), 0.5f);
  w.System<InputSystem>().PressKey(KeyCode::K);
  rig.Run(0.1f);
  EXPECT_LT(Math::Magnitude(rig.body->Velocity()), 0.2f);
  w.System<InputSystem>().ReleaseKey(KeyCode::K);

  using WheelType = Vantor::Game::Car::Wheel::WheelType;
  // The wheel types still read as the rig set them. What changes is the hand brake, which moves
  // from the rear axle to the front, and invertSteer, which is on for the front wheels alone.
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    EXPECT_EQ(rig.wheels[i]->wheelType, front ? WheelType::Steer : WheelType::Motor) << i;
    EXPECT_EQ(rig.wheels[i]->handBreakable, front) << i;
    EXPECT_EQ(rig.wheels[i]->invertSteer, front) << i;
  }
}

TEST(CarPush, CrashableSceneryIsPushedWithTheCarsVelocity) {
  World w;
  cartest::CarRig rig(w);
  Car& car = *rig.car;
  // Placed off to the side, where the car's own triggers do not reach it, so that only the hits
  // injected below count.
  GameObject* block = rig.AddBlock(Vec3(3, 0.5f, 4), Vec3(1), 13);
  auto* unit = block->AddComponent<HitRecorder>();
  w.Frame(0.02f);
  rig.body->SetVelocity(Vec3(0, 0, 10));
  rig.destroySensor->SetIsHitCrash(true);
  rig.destroySensor->SetCurrentHitCrashObject(block);
  // The moving state turns the flag and object into one push; the count of 2 after the next frame
  // shows that this hit is not repeated.
  w.Frame(0.02f);
  ASSERT_EQ(unit->pushes.size(), 1u);
  Vec3 v = rig.body->Velocity();
  EXPECT_NEAR(unit->pushes[0].z, v.z, 1e-3f);

  // The friction sensor pushes away from the car with 0.4 of its speed.
  rig.frictionSensor->SetIsHitCrash(true);
  rig.frictionSensor->SetCurrentHitCrashObject(block);
  w.Frame(0.02f);
  ASSERT_EQ(unit->pushes.size(), 2u);
  Vec3 away = Math::Normalized(block->transform()->position() - rig.root->transform()->position());
  float speed = Math::Magnitude(rig.body->Velocity());
  // The speed is read after the frame while the push was computed during it, hence the wide
  // tolerance; at 10 units per second the push is about 4.
  EXPECT_NEAR(Math::Magnitude(unit->pushes[1]), speed * 0.4f, 0.2f);
  EXPECT_GT(Math::Dot(Math::Normalized(unit->pushes[1]), away), 0.99f);
  EXPECT_TRUE(InState(car, &Car::StMove));
  // Scenery without a UnitBase is not hit and does nothing.
  rig.destroySensor->SetIsHitCrash(true);
  rig.destroySensor->SetCurrentHitCrashObject(rig.ground);
  w.Frame(0.02f);
  EXPECT_EQ(unit->pushes.size(), 2u);
}

}  // namespace
