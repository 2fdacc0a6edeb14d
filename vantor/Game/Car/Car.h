#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/UnitBase.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/State/States.h"

#include <memory>

namespace engine {
class Rigidbody;
}
namespace Vantor::Game::Preferences {
class PrefDatasControls;
class PrefDatasSocialCenter;
}

namespace Vantor::Game::Car {

class Wheel;
class ColliderHit;
class SoundsHit;
class ICarGunManager;
class ICarCrushingWeight;

/// The player's vehicle and its run. It measures its speed from the front
/// wheels, tilts the body into curves, watches its two contact sensors and
/// decides through its state machine when and how the run ends. It drives
/// nothing itself: the wheels read its steering, throttle, brake and speed.
class Car : public UnitBase {
 public:
  /// Wheel radius to circumference (44/7).
  static constexpr float PHYSICS_SPEED_RADIUS_RATE = 6.285714f;

  /// The registered car, or nullptr.
  static Car* instance() { return instance_.get(); }
  static void SetInstance(Car* value) { instance_ = value; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  // --- driving values --------------------------------------------------------
  float HorizontalAxis() const { return horizontalAxis_; }
  void SetHorizontalAxis(float v) { horizontalAxis_ = v; }
  /// The throttle: the car always drives forward; steering takes a fifth away.
  float VerticalAxis() const { return horizontalAxis_ == 0 ? 1.0f : 0.8f; }
  /// km/h from the front wheels, negative backwards.
  float CurrentSpeed() const { return currentSpeed_; }
  void SetCurrentSpeed(float v) { currentSpeed_ = v; }
  bool Braked() const { return braked_; }
  /// K or the player's down key held: the car is held still.
  bool StopHeld() const;
  void SetBraked(bool v) { braked_ = v; }
  bool IsMove() const { return isMove_; }
  void SetIsMove(bool v) { isMove_ = v; }
  /// The machine has left StMove (for good).
  bool IsDie() const;
  bool IsGunActive() const;
  bool isWheelActive() const { return wheelsActive; }
  /// Counts the time below 3 units per second; true after more than 3 s in a
  /// row. Read once per frame by the moving state.
  bool isStack();

  /// A wheel's speed in km/h from its radius and rpm, rounded half to even.
  static float WheelSpeed(float radius, float rpm);
  /// Rounds to the nearest integer, halves to the even neighbour.
  static float RoundHalfEven(float v);

  engine::Rigidbody* body() const;

  // --- handlers ----------------------------------------------------------------
  /// A small zombie was struck by the car body.
  void OnZombieHit();
  void OnTriggerKill() { msgTriggerKill = true; }
  void OnKillSomething() { msgKillSomething = true; }
  void OnCompleteAmmunition();
  void OnChangeGun();
  void OnCurshingBullet(ICarCrushingWeight* cb);
  /// Turns the physical parts off; with hideCar the body and wheels vanish and
  /// the guns hide, otherwise the current gun is stacked.
  void TurnOffMe(bool hideCar);

  // --- state routines ------------------------------------------------------
  engine::BoolRoutine StMove();
  engine::BoolRoutine StDestroy();
  engine::BoolRoutine StKillMeSomething();
  engine::BoolRoutine StKillTirgger();
  engine::BoolRoutine StStack();
  engine::BoolRoutine StDestroyDefinitively();

  // --- scene data ------------------------------------------------------------
  engine::Vec3 centerOfMass{0};
  float lowestSteerAtSpeed = 50;
  float lowSpeedSteerAngel = 10;
  float highSpeedSteerAngel = 1;
  float maxTorque = 50;
  float topSpeed = 150;
  float maxReverseSpeed = 50;
  float maxBrakeTorque = 100;
  engine::Ref<engine::GameObject> destroyShowPrefab;
  bool invertControl = false;
  float maxTiltCar = 7.5f;
  engine::Ref<Preferences::PrefDatasSocialCenter> _prefSocial;
  engine::Ref<Preferences::PrefDatasControls> _prefControls;
  engine::Ref<MsgEvtSend> _msgHitSave;
  engine::Ref<MsgEvtSend> _msgHitZoom;
  engine::Ref<MsgEvtSend> _msgGameOverShow;
  engine::Ref<MsgEvtSend> _msgButtonPauseHide;

  // --- set by the car itself -----------------------------------------------------
  engine::Ref<Wheel> wheelFL, wheelFR, wheelRL, wheelRR;
  engine::Ref<ColliderHit> colliDestroy, colliFriction;
  std::unique_ptr<State::States> states;
  bool wheelsActive = false;
  /// The gun manager's component (an ICarGunManager); may be missing.
  engine::Ref<engine::Component> _guns;
  engine::Ref<SoundsHit> soundHits;
  float stackTime = 0;
  engine::Ref<engine::Transform> carMesh;
  float currentAngleTilt = 0;
  /// The crushing weight's component (an ICarCrushingWeight).
  engine::Ref<engine::Component> curshingBullet;
  /// The knife manager's transform: the knives roll with the body.
  engine::Ref<engine::Transform> knifes;
  bool isShowDestroy = false;
  bool msgTriggerKill = false;
  bool msgKillSomething = false;

 private:
  ICarGunManager* guns() const;
  engine::Transform* Child(const char* path) const;
  void SetChildActive(const char* path, bool value) const;
  void ShowWreck();
  engine::Co GameOverSequence();
  State::StateMethod St(engine::BoolRoutine (Car::*m)()) { return State::StateMethod(this, m); }

  inline static engine::Ref<Car> instance_;
  engine::Ref<engine::Rigidbody> body_;
  float horizontalAxis_ = 0;
  float currentSpeed_ = 0;
  bool braked_ = false;
  bool isMove_ = false;
};

}  // namespace Vantor::Game::Car
