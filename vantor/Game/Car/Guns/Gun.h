#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/Car/CarWeapons.h"
#include "vantor/Game/Car/Guns/Bullet.h"
#include "vantor/Game/Preferences/GunsType.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/State/States.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
}  // namespace engine
namespace Vantor::Game {
class SoundVolume;
}
namespace Vantor::Game::Preferences {
class PrefDatasSItems;
}

namespace Vantor::Game::Car::Guns {

using Preferences::GunsType;
class GunManager;

/// One self-aiming gun on the car. Shown by its manager, it comes out of its
/// hatch, turns its barrel to the nearest zombie (in the physics step) and
/// fires at its own rate; the barrel heats with every shot and smokes while
/// it cools. When the car dies the shown gun is thrown off as a wreck.
class Gun : public engine::Behaviour, public ICarGun {
 public:
  /// Seconds a turret or rocket barrel holds still after a shot.
  static constexpr float LOOK_LOCK_TIME = 0.3f;
  /// Seconds between two flamethrower puffs.
  static constexpr float TIME_LOCK_FOR_FIRE = 0.03f;
  /// Ammunition one puff uses.
  static constexpr float AMMO_SUB_FOR_FIRE = 0.1f;
  /// Widest angle between barrel and target at which a gun fires.
  static constexpr float SHOT_CONE_DEGREES = 30;

  // --- scene data ------------------------------------------------------------
  engine::Ref<Bullet> bullet;
  float shotUnitTime = 0.05f;
  float timeToCooling = 2;
  float shotRepeat = 0.4f;
  float timeAnimateShot = 0.1f;
  int maxAmmo = 20;
  GunsType _type = GunsType::turret;
  float range = 16;
  float outRange = 4;
  engine::Ref<MsgEvtSend> _msgOverheatSecondReset;
  engine::Ref<MsgEvtSend> _msgOverheatReset;
  engine::Ref<MsgEvtSend> _msgOverheatSetValue;
  engine::Ref<MsgEvtSend> msgOverheatShowLockSwich;
  engine::Ref<MsgEvtSend> _msgAmmoCount;
  engine::Ref<engine::Animator> _anim;
  engine::Ref<GunManager> _manager;
  engine::Ref<engine::GameObject> _destroyGunModel;
  engine::Ref<Preferences::PrefDatasSItems> prefItems;

  // --- runtime -----------------------------------------------------------------
  std::unique_ptr<State::States> state;
  engine::Ref<engine::Transform> barrel, shotPoint;
  engine::Ref<engine::GameObject> barrelIdle, barrelShot, smoke;
  engine::Ref<engine::Transform> _currentEnemy;
  float usedTime = 1;
  bool isStack = false;
  float lockOfLook = 0;
  bool _stMsgShow = false;
  bool _stMsgHide = false;
  engine::Ref<SoundVolume> sound;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // --- properties --------------------------------------------------------------
  GunsType GunType() const { return _type; }
  int currentAmmo() const { return _currentAmmo; }
  /// Clamped to 0 or more; the HUD is told every value.
  void SetCurrentAmmo(int value);
  /// maxAmmo raised by the bought ammunition boxes.
  int MaxAmmo() const;
  /// The nearest zombie collider within range (ties to the first found).
  engine::Transform* FindZoombieToKill() const;
  bool iCanShot() const;
  /// The barrel is cooling.
  bool IsSmoke() const;
  bool IsHide() const { return isHide_; }
  void SetIsHide(bool v) { isHide_ = v; }
  float TimeToCollingGun() const { return timeToCooling; }

  // --- handlers ----------------------------------------------------------------
  void OnShow() { _stMsgShow = true; }
  void OnHide() { _stMsgHide = true; }
  void OnStack() { isStack = true; }
  void OnCompleteAmmo() override;
  void ShowInfoNoChange();

  /// Heats the barrel by one shot times `scale`; true when it was already overheated.
  bool OverheatBarrel(float scale);
  void ResetOveheatBarrel();

  // --- state routines ------------------------------------------------------
  engine::BoolRoutine StHide();
  engine::BoolRoutine StHideWaitForAnim();
  engine::BoolRoutine StHideInside();
  engine::BoolRoutine StShowWaitForAnim();
  engine::BoolRoutine StIdle();
  engine::BoolRoutine StTrackTarget();
  engine::BoolRoutine StShot();
  engine::BoolRoutine StFire();
  engine::BoolRoutine StSmoke();
  engine::BoolRoutine StStack();
  engine::BoolRoutine StDie();

  /// Whether the machine is in the given state (for tests and tools).
  bool InState(engine::BoolRoutine (Gun::*m)()) const;

 private:
  State::StateMethod St(engine::BoolRoutine (Gun::*m)()) { return State::StateMethod(this, m); }
  void Go(engine::BoolRoutine (Gun::*m)()) { state->SetState(St(m)); }
  bool CarIsDie() const;
  double Now() const { return time().time; }
  engine::Vec3 BarrelDirection() const;
  engine::Vec3 CarForward() const;
  /// Creates a bullet at the muzzle aimed at the current enemy.
  void SpawnBullet();
  void Shot();
  bool AnimIn(const char* stateName) const;
  engine::Co AnimateShot();
  engine::Co SmokeEffect();

  int _currentAmmo = 0;
  bool isHide_ = false;
  engine::Ref<engine::AudioSource> audio_;
};

}  // namespace Vantor::Game::Car::Guns
