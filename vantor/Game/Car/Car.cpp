/*
 * Runs the car from spawn to game over. Start collects wheels, sensors, body parts and guns from
 * named children and opens the state machine in StMove; FixedUpdate derives speed and tilt, and
 * Update steps the machine. StMove polls the crash sensor, the stuck timer and the kill flags, and
 * the first that fires picks an end state. That state turns the car off, starts the delayed
 * game-over messages and hands over to StDestroyDefinitively, which never leaves.
 */
#include "vantor/Game/Car/Car.h"

#include <cfenv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vantor/Game/Car/CarWeapons.h"
#include "vantor/Game/Car/ColliderHit.h"
#include "vantor/Game/Car/FallOutUnder.h"
#include "vantor/Game/Car/SoundsHit.h"
#include "vantor/Game/Car/Wheel.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

namespace Vantor::Game::Car {

using engine::BoolRoutine;
using engine::Vec3;

namespace {
// Same order as the wheel arrays in Start and FixedUpdate: indices 0 and 1 must stay the front
// pair, because the speed is taken from them.
const char* const kWheelPaths[] = {"WheelColliders/WheelFL", "WheelColliders/WheelFR",
                                   "WheelColliders/WheelRL", "WheelColliders/WheelRR"};
}

// The first car to awake becomes the registered instance, and a later one destroys its own game
// object. A car already registered through SetInstance passes both tests untouched.
void Car::Awake() {
  UnitBase::Awake();
  if (!instance_) {
    instance_ = this;
  } else if (instance_.get() != this) {
    world()->Destroy(gameObject());
  }
}

// A missing child is logged and returned as null, so callers must check. Start looks up the
// optional "Guns" with Find directly, which keeps a car without guns out of the error log.
engine::Transform* Car::Child(const char* path) const {
  engine::Transform* t = transform()->Find(path);
  if (!t) engine::Log::Error(engine::Format("[Car] {0}: the child \"{1}\" is missing", name(), path));
  return t;
}

void Car::SetChildActive(const char* path, bool value) const {
  if (engine::Transform* t = Child(path)) t->gameObject()->SetActive(value);
}

// Lets a null transform through as a null component, so a lookup by Child can be nested here
// without a check in between.
template <class T>
static T* ComponentOn(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void Car::Start() {
  // The record has no world of its own: the run is measured on ours.
  if (_prefSocial) _prefSocial->SetClock(&world()->time());
  body_ = GetComponent<engine::Rigidbody>();
  if (body_) body_->SetCenterOfMass(centerOfMass);

  engine::Ref<Wheel>* wheels[] = {&wheelFL, &wheelFR, &wheelRL, &wheelRR};
  for (int i = 0; i < 4; ++i) *wheels[i] = ComponentOn<Wheel>(Child(kWheelPaths[i]));

  // Overrides the roles set on the wheels themselves: the front pair steers, inverted and with the
  // handbrake, while the rear pair drives. Without the flag the wheels keep their own settings.
  if (invertControl) {
    for (Wheel* w : {wheelFL.get(), wheelFR.get()}) {
      if (!w) continue;
      w->wheelType = Wheel::WheelType::Steer;
      w->handBreakable = true;
      w->invertSteer = true;
    }
    for (Wheel* w : {wheelRL.get(), wheelRR.get()}) {
      if (!w) continue;
      w->wheelType = Wheel::WheelType::Motor;
      w->handBreakable = false;
      w->invertSteer = false;
    }
  }

  braked_ = false;
  currentSpeed_ = 0;
  colliDestroy = ComponentOn<ColliderHit>(Child("Collider To Destroy"));
  colliFriction = ComponentOn<ColliderHit>(Child("Collider Friction"));
  // Until this line runs there is no machine, and IsDie answers true.
  states = std::make_unique<State::States>(St(&Car::StMove));
  wheelsActive = true;
  soundHits = ComponentOn<SoundsHit>(Child("sound"));
  carMesh = Child("car");
  knifes = Child("knifes");
  // The gun manager is optional: a car without guns just drives.
  if (engine::Transform* g = transform()->Find("Guns"))
    for (engine::Component* c : g->gameObject()->components())
      if (dynamic_cast<ICarGunManager*>(c)) _guns = c;
}

float Car::RoundHalfEven(float v) {
  // nearbyint follows the rounding mode, which is to-nearest-even by default.
  return std::nearbyint(v);
}

// Example: radius 0.5 at 300 rpm covers 0.5 * 6.285714 = 3.14 m per turn, about 943 m per minute,
// or 56.57 km/h, which is returned as 57.
float Car::WheelSpeed(float radius, float rpm) {
  return RoundHalfEven(radius * PHYSICS_SPEED_RADIUS_RATE * rpm * 60.0f / 1000.0f);
}

void Car::FixedUpdate() {
  float speeds[2] = {0, 0};
  float steerSum = 0;
  Wheel* all[] = {wheelFL.get(), wheelFR.get(), wheelRL.get(), wheelRR.get()};
  for (int i = 0; i < 4; ++i) {
    engine::WheelCollider* wc = all[i] ? all[i]->WheelColli() : nullptr;
    if (!wc) continue;
    // Only the front wheels feed the speed, but all four add to the steering sum. A missing front
    // wheel counts as 0 and so halves the average taken below.
    if (i < 2) speeds[i] = WheelSpeed(wc->radius, wc->rpm());
    steerSum += wc->steerAngle;
  }
  currentSpeed_ = (speeds[0] + speeds[1]) * 0.5f;

  // Example: two wheels steered by 12 degrees and two straight give 24 / 48 = 0.5, so the body
  // settles at half of maxTiltCar, 3.75 degrees by default.
  float target = steerSum / 48.0f;
  // Closes a share of the gap per step instead of jumping: with a step of 0.02 s it is 12 percent.
  currentAngleTilt = engine::Math::Lerp(currentAngleTilt, target, time().deltaTime * 6.0f);
  engine::Quat roll = engine::Math::AngleAxis(currentAngleTilt * maxTiltCar, engine::Math::Forward);
  // Only the visible mesh and the knives roll; the physics body keeps its own rotation.
  if (carMesh) carMesh->SetLocalRotation(roll);
  if (knifes) knifes->SetLocalRotation(roll);

  // Repeated in every physics step while the key is held, because the throttle never drops to zero
  // and would set the car moving again.
  if (body_ && StopHeld()) body_->SetVelocity(Vec3(0));
}

// K works even without a controls record; the player's own key needs one.
bool Car::StopHeld() const {
  const auto& input = world()->System<engine::InputSystem>();
  using Action = Preferences::PrefDatasControls::Action;
  return input.GetKey(engine::KeyCode::K) ||
         (_prefControls && input.GetKey(_prefControls->KeyOf(Action::Down)));
}

void Car::Update() {
  if (states) states->Update();
}

engine::Rigidbody* Car::body() const { return body_.get(); }

// Compares the machine's current state with a freshly built StMove. The const_cast is needed
// because StateMethod binds a non-const Car; the result serves only for the comparison.
bool Car::IsDie() const {
  return !states || *states != State::StateMethod(const_cast<Car*>(this), &Car::StMove);
}

ICarGunManager* Car::guns() const { return dynamic_cast<ICarGunManager*>(_guns.get()); }

bool Car::IsGunActive() const {
  ICarGunManager* g = guns();
  return g && g->CurrentGun();
}

// Each call below the speed limit adds a frame's time, so this is not a plain getter: two calls a
// frame would reach the 3 seconds in half the time. A car without a body counts as standing still.
bool Car::isStack() {
  float speed = body_ ? engine::Math::Magnitude(body_->Velocity()) : 0.0f;
  if (speed >= 3) {
    stackTime = 0;
    return false;
  }
  stackTime += time().deltaTime;
  return stackTime > 3;
}

void Car::OnZombieHit() {
  if (_prefSocial) _prefSocial->AddHit();
  if (soundHits) soundHits->PlaySoundHitMask();
}

void Car::OnCompleteAmmunition() {
  if (ICarGunManager* g = guns())
    if (ICarGun* gun = g->CurrentGun()) gun->OnCompleteAmmo();
}

void Car::OnChangeGun() {
  if (ICarGunManager* g = guns()) g->OnChange();
}

// The interface is no component, so a cross-cast finds the component that the Ref can hold.
// StDestroyDefinitively casts it back; null stays null.
void Car::OnCurshingBullet(ICarCrushingWeight* cb) { curshingBullet = dynamic_cast<engine::Component*>(cb); }

// Shared by the end states. Apart from the sensors and colliders it clears wheelsActive, which
// isWheelActive reports to others.
void Car::TurnOffMe(bool hideCar) {
  if (auto* fall = ComponentOn<FallOutUnder>(Child("FallOutUnder"))) fall->OnStop();
  if (hideCar) {
    SetChildActive("car", false);
    SetChildActive("WheelTransform", false);
  }
  for (const char* path :
       {"Collider Friction", "ColliderTop", "ColliderBottom", "Collider To Destroy", "WheelColliders"})
    SetChildActive(path, false);
  if (ICarGunManager* g = guns()) {
    if (hideCar)
      g->HideAllGun();
    else
      g->StackGun();
  }
  wheelsActive = false;
  if (body_) {
    // A kinematic body no longer answers to forces or gravity, so the car stays where its run
    // ended.
    body_->SetIsKinematic(true);
    body_->Sleep();
  }
}

// The flag allows one wreck per car. With no prefab set, nothing is shown and the flag stays
// false.
void Car::ShowWreck() {
  if (!destroyShowPrefab || isShowDestroy) return;
  isShowDestroy = true;
  world()->Instantiate(*destroyShowPrefab, transform()->position(), transform()->rotation());
}

// Waits a second so that the end of the run can be seen before the messages go out; unset messages
// are skipped.
engine::Co Car::GameOverSequence() {
  co_await engine::Seconds(1);
  for (MsgEvtSend* m : {_msgHitZoom.get(), _msgGameOverShow.get(), _msgButtonPauseHide.get()})
    if (m) m->Raise();
}

static void HitUnit(engine::GameObject* target, const Vec3& force) {
  if (!target) return;
  if (auto* unit = target->GetComponent<UnitBase>()) unit->OnHit(force, UnitBase::BulletType::normal);
}

// Each pass of the loop is one step of the machine. The record's hits and time are reset on entry,
// and the time is rounded off once on leaving.
BoolRoutine Car::StMove() {
  if (_prefSocial) _prefSocial->ResetHitAndTime();
  isMove_ = true;
  while (true) {
    State::StateMethod next;
    // The order sets the priority: static hit, stuck, trigger kill, other kill. A cause further
    // down is not examined when an earlier one fires, so its flag stays set and the stuck timer
    // does not advance.
    if (colliDestroy && colliDestroy->IsHit())
      next = St(&Car::StDestroy);
    else if (isStack())
      next = St(&Car::StStack);
    else if (msgTriggerKill) {
      msgTriggerKill = false;
      next = St(&Car::StKillTirgger);
    } else if (msgKillSomething) {
      msgKillSomething = false;
      next = St(&Car::StKillMeSomething);
    }
    if (next) {
      // The next state is set before the routine returns, and the rest of the pass is skipped, so
      // no crashable object is struck in the step that ends the run.
      states->SetState(next);
      if (_prefSocial) _prefSocial->RoundTimeMove();
      isMove_ = false;
      co_return;
    }

    Vec3 velocity = body_ ? body_->Velocity() : Vec3(0);
    // IsHitCrash clears its flag, so it may be read only once per pass. An object met by this
    // sensor gets the car's full velocity as force.
    if (colliDestroy && colliDestroy->IsHitCrash()) HitUnit(colliDestroy->CurrentHitCrashObject(), velocity);
    if (colliFriction && colliFriction->IsHitCrash()) {
      if (engine::GameObject* target = colliFriction->CurrentHitCrashObject();
          target && target->GetComponent<UnitBase>()) {
        // A scrape pushes the object away from the car's centre, not along the driving direction,
        // with 40 percent of the speed: at 10 units per second the force has length 4.
        Vec3 dir = engine::Math::Normalized(target->transform()->position() - transform()->position());
        HitUnit(target, dir * (engine::Math::Magnitude(velocity) * 0.4f));
      }
    }
    if (_prefSocial) _prefSocial->RoundHits();
    co_yield true;
  }
}

// The object that was run into is told of the hit first, then the car is hidden and replaced by
// its wreck.
BoolRoutine Car::StDestroy() {
  if (colliDestroy)
    if (engine::GameObject* hit = colliDestroy->CurrentHitObject())
      if (auto* unit = hit->GetComponent<UnitBase>()) unit->OnHit(UnitBase::BulletType::normal);
  TurnOffMe(true);
  ShowWreck();
  StartCoroutine(GameOverSequence());
  co_yield true;
  states->SetState(St(&Car::StDestroyDefinitively));
}

// Ends like StDestroy, but there is no struck object to notify.
BoolRoutine Car::StKillMeSomething() {
  TurnOffMe(true);
  ShowWreck();
  StartCoroutine(GameOverSequence());
  co_yield true;
  states->SetState(St(&Car::StDestroyDefinitively));
}

// Hides the car without leaving a wreck.
BoolRoutine Car::StKillTirgger() {
  TurnOffMe(true);
  StartCoroutine(GameOverSequence());
  co_yield true;
  states->SetState(St(&Car::StDestroyDefinitively));
}

// A stuck car stays visible with its current gun out, and no wreck appears.
BoolRoutine Car::StStack() {
  TurnOffMe(false);
  StartCoroutine(GameOverSequence());
  co_yield true;
  states->SetState(St(&Car::StDestroyDefinitively));
}

// The final state. The crushing weight is released once and the save message raised once, both
// before the endless loop; since no other state is set from here, IsDie stays true.
BoolRoutine Car::StDestroyDefinitively() {
  if (auto* cb = dynamic_cast<ICarCrushingWeight*>(curshingBullet.get())) cb->OnDisconnect();
  curshingBullet = nullptr;
  if (_msgHitSave) _msgHitSave->Raise();
  while (true) {
    // FixedUpdate goes on computing a speed from the wheels, so zero is written again in each
    // step.
    currentSpeed_ = 0;
    co_yield true;
  }
}

namespace {
// Registered during static initialisation. The wheels, sensors and guns are not among the fields
// because Start looks them up.
const auto kReg = engine::Register<Car, UnitBase>("Car")
                      .Field("centerOfMass", &Car::centerOfMass)
                      .Field("lowestSteerAtSpeed", &Car::lowestSteerAtSpeed)
                      .Field("lowSpeedSteerAngel", &Car::lowSpeedSteerAngel)
                      .Field("highSpeedSteerAngel", &Car::highSpeedSteerAngel)
                      .Field("maxTorque", &Car::maxTorque)
                      .Field("topSpeed", &Car::topSpeed)
                      .Field("maxReverseSpeed", &Car::maxReverseSpeed)
                      .Field("maxBrakeTorque", &Car::maxBrakeTorque)
                      .Field("destroyShowPrefab", &Car::destroyShowPrefab)
                      .Field("invertControl", &Car::invertControl)
                      .Field("maxTiltCar", &Car::maxTiltCar)
                      .Field("_prefSocial", &Car::_prefSocial)
                      .Field("_prefControls", &Car::_prefControls)
                      .Field("_msgHitSave", &Car::_msgHitSave)
                      .Field("_msgHitZoom", &Car::_msgHitZoom)
                      .Field("_msgGameOverShow", &Car::_msgGameOverShow)
                      .Field("_msgButtonPauseHide", &Car::_msgButtonPauseHide)
                      .Method("OnZombieHit", &Car::OnZombieHit)
                      .Method("OnTriggerKill", &Car::OnTriggerKill)
                      .Method("OnKillSomething", &Car::OnKillSomething)
                      .Method("OnCompleteAmmunition", &Car::OnCompleteAmmunition)
                      .Method("OnChangeGun", &Car::OnChangeGun)
                      .Method("TurnOffMe", &Car::TurnOffMe)
                      .Property("IsDie", &Car::IsDie)
                      .Property("IsGunActive", &Car::IsGunActive)
                      .Property("StopHeld", &Car::StopHeld)
                      .Property("isWheelActive", &Car::isWheelActive)
                      .Property("Braked", &Car::Braked)
                      .Property("IsMove", &Car::IsMove)
                      .Message("OnKillSomething", &Car::OnKillSomething)
                      .Property("isStack", &Car::isStack)
                      .Method("StMove", &Car::StMove)
                      .Method("StDestroy", &Car::StDestroy)
                      .Method("StKillMeSomething", &Car::StKillMeSomething)
                      .Method("StKillTirgger", &Car::StKillTirgger)
                      .Method("StStack", &Car::StStack)
                      .Method("StDestroyDefinitively", &Car::StDestroyDefinitively);
}  // namespace

}  // namespace Vantor::Game::Car
