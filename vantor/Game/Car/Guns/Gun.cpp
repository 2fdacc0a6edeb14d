/*
 * Runs one car gun as a state machine advanced from Update, while FixedUpdate turns the barrel.
 * Start fills the ammunition and enters StHide; a show request leads through StShowWaitForAnim to
 * StIdle, which finds a target and goes on to StTrackTarget and StShot, or to StFire for the fire
 * type. Overheating leads to StSmoke and back to StIdle. The states and FixedUpdate share
 * _currentEnemy, which both may clear. A state hands over by calling Go and then ending its
 * routine; show and hide requests are flags that the states clear once taken.
 */
#include "vantor/Game/Car/Guns/Gun.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "vantor/Game/Car/Guns/GunManager.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/SoundVolume.h"

namespace Vantor::Game::Car::Guns {

using engine::BoolRoutine;
using engine::Vec3;
namespace M = engine::Math;

namespace {
Vec3 Flat(Vec3 v) {
  v.y = 0;
  return v;
}
// These must match the state names on animator layer 0, or the waits in StHideWaitForAnim and
// StShowWaitForAnim do not end.
const char* const kHideIdle = "Switch_gun_hide_idle";
const char* const kShowIdle = "Switch_gun_show_idle";
}  // namespace

void Gun::Awake() {
  barrel = transform()->Find("Barrel");
  if (!barrel) {
    engine::Log::Error(engine::Format("[Gun] {0}: the child \"Barrel\" is missing", name()));
  } else {
    shotPoint = barrel->Find("ShotPoint");
    // A missing part is logged and left null; the code that uses these parts checks for null, so
    // the gun still runs without them.
    auto child = [this](const char* n) -> engine::GameObject* {
      engine::Transform* t = barrel->Find(n);
      if (!t) engine::Log::Error(engine::Format("[Gun] {0}: the child \"Barrel/{1}\" is missing", name(), n));
      return t ? t->gameObject() : nullptr;
    };
    if (!shotPoint)
      engine::Log::Error(engine::Format("[Gun] {0}: the child \"Barrel/ShotPoint\" is missing", name()));
    barrelIdle = child("Barrel_Idle");
    barrelShot = child("Barrel_Shot");
    smoke = child("Smoke");
  }
  if (smoke)
    if (auto* ps = smoke->GetComponent<engine::ParticleSystem>()) ps->SetEmissionEnabled(false);
  sound = GetComponent<SoundVolume>();
  audio_ = GetComponent<engine::AudioSource>();
}

void Gun::Start() {
  SetCurrentAmmo(MaxAmmo());
  isStack = false;
  // The gun starts by hiding, so it does not look for targets until a show request has been taken.
  state = std::make_unique<State::States>(St(&Gun::StHide));
}

void Gun::Update() {
  if (state) state->Update();
}

bool Gun::InState(BoolRoutine (Gun::*m)()) const {
  // The state is recognised by comparing it with one built from this object and the method. The
  // const_cast only serves that comparison.
  return state && *state == State::StateMethod(const_cast<Gun*>(this), m);
}

void Gun::SetCurrentAmmo(int value) {
  // Clamped before the message is raised, so listeners do not see a negative count.
  _currentAmmo = value < 0 ? 0 : value;
  if (_msgAmmoCount) _msgAmmoCount->Raise(_currentAmmo);
}

// Each bonus is taken from the base maxAmmo and cut to a whole number by itself. A base of 100
// with all three boxes gives 100 + 75 + 50 + 25 = 250; a base of 10 gives 10 + 7 + 5 + 2 = 24.
int Gun::MaxAmmo() const {
  int result = maxAmmo;
  if (prefItems) {
    if (prefItems->IsBuyLargeAmmoBox()) result += static_cast<int>(maxAmmo * 0.75f);
    if (prefItems->IsBuyMediumAmmoBox()) result += static_cast<int>(maxAmmo * 0.5f);
    if (prefItems->IsBuySmallAmmoBox()) result += static_cast<int>(maxAmmo * 0.25f);
  }
  return result;
}

// Picks the enemy collider whose transform is nearest, height included, or null when none overlaps
// the range. On equal distances the first one found stays.
engine::Transform* Gun::FindZoombieToKill() const {
  Vec3 at = transform()->position();
  engine::Transform* best = nullptr;
  float bestDistance = 0;
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(*world(), at, range, LayersManager::LAYER_MASK_ENEMY)) {
    float d = M::Distance(c->transform()->position(), at);
    if (!best || d < bestDistance) {
      best = c->transform();
      bestDistance = d;
    }
  }
  return best;
}

// Flat vector from the barrel's pivot to the muzzle. It is not normalized, and it is zero when
// either part is missing.
Vec3 Gun::BarrelDirection() const {
  if (!barrel || !shotPoint) return Vec3(0);
  return Flat(shotPoint->position() - barrel->position());
}

// The car is taken to be two levels up the hierarchy; without such a parent the gun's own forward
// is used.
Vec3 Gun::CarForward() const {
  engine::Transform* p = transform()->parent();
  engine::Transform* car = p ? p->parent() : nullptr;
  return Flat(car ? car->forward() : transform()->forward());
}

// The minigun needs neither a target nor aim here. The other types must have the barrel within
// SHOT_CONE_DEGREES of the enemy, measured on the horizontal plane.
bool Gun::iCanShot() const {
  if (_type == GunsType::minigun) return true;
  if (!_currentEnemy || !barrel) return false;
  Vec3 to = Flat(_currentEnemy->position() - barrel->position());
  return M::Angle(BarrelDirection(), to) <= SHOT_CONE_DEGREES;
}

bool Gun::IsSmoke() const { return InState(&Gun::StSmoke); }

// A gun without a manager counts its car as alive.
bool Gun::CarIsDie() const { return _manager && _manager->IsCarDestroy(); }

void Gun::OnCompleteAmmo() { SetCurrentAmmo(MaxAmmo()); }

void Gun::ShowInfoNoChange() {
  if (msgOverheatShowLockSwich) msgOverheatShowLockSwich->Raise();
}

// Spends heat budget from usedTime and returns true once less than one shotUnitTime is left. With
// a unit of 0.25 and scale 1, a budget of 1 falls to 0.75, 0.5, 0.25 and 0, and the fifth call
// reports overheating. That call takes nothing off; ResetOveheatBarrel refills the budget after
// cooling.
bool Gun::OverheatBarrel(float scale) {
  if (usedTime < shotUnitTime) {
    if (_msgOverheatReset) _msgOverheatReset->Raise(timeToCooling);
    return true;
  }
  usedTime -= shotUnitTime * scale;
  if (_msgOverheatSetValue) _msgOverheatSetValue->Raise(usedTime);
  return false;
}

void Gun::ResetOveheatBarrel() {
  usedTime = 1;
  if (_msgOverheatSetValue) _msgOverheatSetValue->Raise(1.0f);
}

void Gun::FixedUpdate() {
  // While the lock set by Shot runs, the barrel stands still and the range check below is skipped
  // too.
  if (lockOfLook > 0) {
    lockOfLook -= time().deltaTime;
    return;
  }
  if (!barrel) return;
  Vec3 d = BarrelDirection();
  bool aimed = static_cast<bool>(_currentEnemy);
  Vec3 t = aimed ? Flat(_currentEnemy->position() - barrel->position()) : CarForward();
  // The turn is a share of the remaining angle, so the barrel slows as it lines up. At 40 degrees
  // off and a 0.02 s step it turns 6.8 degrees towards an enemy, but 1.6 back towards the car's
  // forward.
  float turn = M::SignedAngle(d, t, M::Up) * time().deltaTime * (aimed ? 8.5f : 2.0f);
  // A non-finite angle would spoil the barrel's rotation for good, so it is dropped.
  if (turn != 0 && std::isfinite(turn)) barrel->Rotate(M::Up, turn, engine::Space::Self);
  // Targets are found within range but let go only beyond range times outRange. The tracking
  // states notice the null on their next pass.
  if (M::Magnitude(t) > range * outRange) _currentEnemy = nullptr;
}

void Gun::SpawnBullet() {
  if (!bullet || !shotPoint || !_currentEnemy) return;
  Vec3 muzzle = shotPoint->position();
  Bullet* b = world()->Instantiate(*bullet, muzzle, M::Identity);
  if (!b) return;
  // Aimed from the barrel's pivot, not the muzzle. The barrel needs no check of its own, since
  // Awake looks for shotPoint only beneath it.
  Vec3 dir = M::Normalized(Flat(_currentEnemy->position() - barrel->position()));
  b->SetShot(muzzle, dir, _currentEnemy->gameObject(), this);
}

void Gun::Shot() {
  if (audio_) audio_->Play();
  SetCurrentAmmo(_currentAmmo - 1);
  if (_type == GunsType::turret || _type == GunsType::rocket) lockOfLook = LOOK_LOCK_TIME;
  SpawnBullet();
  // Runs beside the state machine, so the barrel picture can outlast StShot without holding up the
  // next state.
  StartCoroutine(AnimateShot());
}

engine::Co Gun::AnimateShot() {
  if (barrelIdle) barrelIdle->SetActive(false);
  if (barrelShot) barrelShot->SetActive(true);
  co_await engine::Seconds(timeAnimateShot);
  if (barrelIdle) barrelIdle->SetActive(true);
  if (barrelShot) barrelShot->SetActive(false);
}

engine::Co Gun::SmokeEffect() {
  engine::ParticleSystem* ps = smoke ? smoke->GetComponent<engine::ParticleSystem>() : nullptr;
  if (ps) ps->SetEmissionEnabled(true);
  if (smoke)
    if (auto* sv = smoke->GetComponent<SoundVolume>()) sv->Play();
  // The smoke lasts a fixed time, independent of the cooling time counted in StSmoke.
  co_await engine::Seconds(1.25);
  if (ps) ps->SetEmissionEnabled(false);
}

bool Gun::AnimIn(const char* stateName) const {
  // Without an animator there is no hatch to wait for.
  return !_anim || _anim->GetCurrentStateName(0) == stateName;
}

// --- state routines ----------------------------------------------------------

BoolRoutine Gun::StHide() {
  // Without a target FixedUpdate swings the barrel back to the car's forward, and clearing the
  // lock lets that begin at once.
  _currentEnemy = nullptr;
  lockOfLook = 0;
  bool first = true;
  Vec3 lastD(0), lastForward(0);
  while (true) {
    // Compares the directions stored on the pass before, so the first pass, which has none yet, is
    // skipped. The hatch animation starts only when the barrel is within one degree of the car's
    // forward.
    if (!first && M::Angle(lastD, lastForward) <= 1) {
      Go(&Gun::StHideWaitForAnim);
      co_return;
    }
    first = false;
    if (CarIsDie()) {
      Go(&Gun::StDie);
      co_return;
    }
    lastD = BarrelDirection();
    lastForward = CarForward();
    co_yield true;
  }
}

BoolRoutine Gun::StHideWaitForAnim() {
  if (_anim) _anim->SetBool("show", false);
  // Gives up one pass before the first look at the animator, so that it can react to the changed
  // flag.
  co_yield true;
  while (!AnimIn(kHideIdle)) co_yield true;
  Go(&Gun::StHideInside);
}

BoolRoutine Gun::StHideInside() {
  isHide_ = true;
  while (!_stMsgShow) co_yield true;
  // Cleared here so that one request opens the gun once.
  _stMsgShow = false;
  Go(&Gun::StShowWaitForAnim);
  isHide_ = false;
}

BoolRoutine Gun::StShowWaitForAnim() {
  if (_anim) _anim->SetBool("show", true);
  // Ammunition and heat are sent again on showing, so that listeners have this gun's values.
  if (_msgAmmoCount) _msgAmmoCount->Raise(_currentAmmo);
  if (_msgOverheatSetValue) _msgOverheatSetValue->Raise(usedTime);
  if (_manager) _manager->ShowOverheat(true);
  co_yield true;
  while (!AnimIn(kShowIdle)) co_yield true;
  Go(&Gun::StIdle);
}

// The order of the tests sets the priority: a dead car, then hiding, then a held target, then
// stacking. The search comes last, so an enemy found now is acted on in the next pass.
BoolRoutine Gun::StIdle() {
  if (_currentAmmo <= 0 && _msgOverheatSecondReset) _msgOverheatSecondReset->Raise(timeToCooling);
  while (true) {
    if (CarIsDie()) {
      Go(&Gun::StDie);
      co_return;
    }
    if (_stMsgHide) {
      _stMsgHide = false;
      Go(&Gun::StHide);
      co_return;
    }
    if (_currentEnemy) {
      Go(_type == GunsType::fire ? &Gun::StFire : &Gun::StTrackTarget);
      co_return;
    }
    if (isStack) {
      Go(&Gun::StStack);
      co_return;
    }
    // Ammunition gates only the search: a target already held is kept.
    if (_currentAmmo > 0) _currentEnemy = FindZoombieToKill();
    co_yield true;
  }
}

BoolRoutine Gun::StTrackTarget() {
  // The interval restarts on each entry, and StShot comes back here, so shotRepeat is the least
  // time between shots even when the aim is already good.
  double shotTime = Now() + shotRepeat;
  while (true) {
    if (CarIsDie()) {
      Go(&Gun::StDie);
      co_return;
    }
    if (_stMsgHide) {
      _stMsgHide = false;
      Go(&Gun::StHide);
      co_return;
    }
    if (!_currentEnemy) {
      Go(&Gun::StIdle);
      co_return;
    }
    if (isStack) {
      Go(&Gun::StStack);
      co_return;
    }
    if (Now() > shotTime && iCanShot()) {
      Go(&Gun::StShot);
      co_return;
    }
    co_yield true;
  }
}

BoolRoutine Gun::StShot() {
  if (sound) sound->Play();
  // The enemy may have vanished since StTrackTarget chose to shoot.
  if (!_currentEnemy) {
    Go(&Gun::StIdle);
    co_return;
  }
  if (bullet) {
    Shot();
    // Overheating is tested after the shot, so the shot that uses up the budget is still fired.
    // The target is kept through StSmoke.
    if (OverheatBarrel(1)) {
      Go(&Gun::StSmoke);
      co_return;
    }
  }
  co_yield true;
  Go(&Gun::StTrackTarget);
  // This still runs after Go. The nearest enemy is chosen anew after each shot, so the gun may
  // change targets; if none is found, StTrackTarget falls back to StIdle.
  _currentEnemy = FindZoombieToKill();
}

BoolRoutine Gun::StFire() {
  float puffTimer = 0;
  float noEnemyTime = 1;
  // Kept as a float so that fractions of a round add up between puffs. If a puff cost 0.5, 10
  // rounds would show as 9, 9, 8, 8.
  float ammo = static_cast<float>(_currentAmmo);
  while (true) {
    if (CarIsDie()) {
      Go(&Gun::StDie);
      co_return;
    }
    // The state outlives its target by about a second. The count runs only while there is no
    // enemy, and a puff at one sets it back to 1.
    if (noEnemyTime < 0) {
      Go(&Gun::StIdle);
      co_return;
    }
    // Heat is spent on each pass, not for each puff, at 0.7 of the shot rate.
    if (OverheatBarrel(0.7f)) {
      Go(&Gun::StSmoke);
      co_return;
    }
    // The timer starts at 0, so the first puff comes on the first pass. A pass without an enemy
    // stops the sound instead.
    if (puffTimer <= 0.01f) {
      puffTimer = TIME_LOCK_FOR_FIRE;
      if (_currentEnemy) {
        if (audio_ && !audio_->isPlaying()) audio_->Play();
        ammo -= AMMO_SUB_FOR_FIRE;
        SetCurrentAmmo(static_cast<int>(std::trunc(ammo)));
        SpawnBullet();
        noEnemyTime = 1;
      } else if (audio_ && audio_->isPlaying()) {
        audio_->Stop();
      }
    } else {
      puffTimer -= time().deltaTime;
    }
    if (!_currentEnemy) {
      noEnemyTime -= time().deltaTime;
      _currentEnemy = FindZoombieToKill();
    }
    co_yield true;
  }
}

BoolRoutine Gun::StSmoke() {
  StartCoroutine(SmokeEffect());
  float cooling = timeToCooling;
  while (true) {
    // Read on each pass, so a heatsink bought during cooling counts at once. It halves the wait: 3
    // seconds become 1.5.
    bool heatsink = prefItems && prefItems->IsBuyBarrelHeatsink();
    cooling -= time().deltaTime * (heatsink ? 2.0f : 1.0f);
    if (CarIsDie()) {
      // Both ways out refill the heat budget first, otherwise the next firing state would overheat
      // again at once.
      ResetOveheatBarrel();
      Go(&Gun::StDie);
      co_return;
    }
    if (cooling <= 0) {
      ResetOveheatBarrel();
      Go(&Gun::StIdle);
      co_return;
    }
    co_yield true;
  }
}

// Holds fire until isStack is cleared. The target is not dropped here, so StIdle can take it up
// again directly.
BoolRoutine Gun::StStack() {
  while (true) {
    if (CarIsDie()) {
      Go(&Gun::StDie);
      co_return;
    }
    if (!isStack) {
      Go(&Gun::StIdle);
      co_return;
    }
    co_yield true;
  }
}

BoolRoutine Gun::StDie() {
  if (_destroyGunModel) {
    if (engine::GameObject* wreck =
            world()->Instantiate(*_destroyGunModel, transform()->position(), M::Identity)) {
      // The wreck faces the way the manager's object does, while its velocity follows the gun's
      // own forward.
      Vec3 heading = _manager ? _manager->transform()->forward() : transform()->forward();
      wreck->transform()->SetForward(heading);
      if (auto* rb = wreck->GetComponent<engine::Rigidbody>()) {
        rb->SetAngularVelocity(Vec3(0, 12, 0));
        rb->SetVelocity(transform()->forward() * 8.0f);
      }
    }
  }
  // The wreck is a separate object, so it stays when the gun is switched off. The endless yield
  // below keeps this the final state.
  gameObject()->SetActive(false);
  while (true) co_yield true;
}

namespace {
// The state routines are registered by name beside the fields, so a renamed method needs its
// string here checked too.
const auto kReg = engine::Register<Gun, engine::Behaviour>("Gun")
                      .Field("bullet", &Gun::bullet)
                      .Field("shotUnitTime", &Gun::shotUnitTime)
                      .Field("timeToCooling", &Gun::timeToCooling)
                      .Field("shotRepeat", &Gun::shotRepeat)
                      .Field("timeAnimateShot", &Gun::timeAnimateShot)
                      .Field("maxAmmo", &Gun::maxAmmo)
                      .Field("_type", &Gun::_type)
                      .Field("range", &Gun::range)
                      .Field("outRange", &Gun::outRange)
                      .Field("_msgOverheatSecondReset", &Gun::_msgOverheatSecondReset)
                      .Field("_msgOverheatReset", &Gun::_msgOverheatReset)
                      .Field("_msgOverheatSetValue", &Gun::_msgOverheatSetValue)
                      .Field("msgOverheatShowLockSwich", &Gun::msgOverheatShowLockSwich)
                      .Field("_msgAmmoCount", &Gun::_msgAmmoCount)
                      .Field("_anim", &Gun::_anim)
                      .Field("_manager", &Gun::_manager)
                      .Field("_destroyGunModel", &Gun::_destroyGunModel)
                      .Field("prefItems", &Gun::prefItems)
                      .Method("OnShow", &Gun::OnShow)
                      .Method("OnHide", &Gun::OnHide)
                      .Method("OnStack", &Gun::OnStack)
                      .Method("OnCompleteAmmo", &Gun::OnCompleteAmmo)
                      .Method("ShowInfoNoChange", &Gun::ShowInfoNoChange)
                      .Method("ResetOveheatBarrel", &Gun::ResetOveheatBarrel)
                      .Property("iCanShot", &Gun::iCanShot)
                      .Property("IsSmoke", &Gun::IsSmoke)
                      .Property("IsHide", &Gun::IsHide)
                      .Method("StHide", &Gun::StHide)
                      .Method("StHideWaitForAnim", &Gun::StHideWaitForAnim)
                      .Method("StHideInside", &Gun::StHideInside)
                      .Method("StShowWaitForAnim", &Gun::StShowWaitForAnim)
                      .Method("StIdle", &Gun::StIdle)
                      .Method("StTrackTarget", &Gun::StTrackTarget)
                      .Method("StShot", &Gun::StShot)
                      .Method("StFire", &Gun::StFire)
                      .Method("StSmoke", &Gun::StSmoke)
                      .Method("StStack", &Gun::StStack)
                      .Method("StDie", &Gun::StDie);
}  // namespace

}  // namespace Vantor::Game::Car::Guns
