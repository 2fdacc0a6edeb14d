#pragma once
#include <optional>

#include "engine/anim/Animation.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/MsgEvtSend.h"

namespace Vantor::Game::Enemy::Zombie {

class ZombieSleep;

/// The ordinary zombie: stands and stares at the car, walks at it when it
/// comes within sight, and dies into a rag doll chosen by the kind of hit the
/// moment the car runs into it or a weapon hits it.
class ZombieSmall : public ZombieEnemy {
 public:
  static constexpr const char* ANIMATION_IDLE = "idle";
  static constexpr const char* ANIMATION_MOVE = "walk";

  ~ZombieSmall() override;
  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  using UnitBase::OnHit;
  void OnHit(const engine::Vec3& direction, float force, int power, BulletType type) override;
  engine::Quat MakeRandomRotation() override;
  void LookToCar();
  /// Signed angle to the car: positive when it lies to the sprite's right.
  float angleToCar();

  void ShowDieDoll(const engine::Vec3& hitDir, float hitPower);
  void ShowExploDoll();
  void ShowCutDoll();
  void ShowFireDoll();

  virtual engine::BoolRoutine StCreate();
  virtual engine::BoolRoutine StIdle();
  virtual engine::BoolRoutine StGotoTheCar();
  virtual engine::BoolRoutine StHitMe();
  virtual engine::BoolRoutine StGunHit();
  virtual engine::BoolRoutine StDie();

  bool hasPendingHit() const { return msgGunHit.has_value(); }
  /// Update plays the idle routine's standing frames itself (the car far).
  bool isResting() const { return rest_.on; }

  engine::Ref<engine::GameObject> dieDoll;
  engine::Ref<engine::GameObject> exploDoll;
  engine::Ref<engine::GameObject> cutDoll;
  engine::Ref<engine::GameObject> fireDoll;
  float dollLiveTime = 5;
  engine::Ref<MsgEvtSend> _msgHitCount;

  engine::Ref<engine::Transform> sprite;
  engine::Ref<engine::Animation> anims;
  std::optional<GunHit> msgGunHit;
  engine::AnimationState* _idle = nullptr;
  engine::AnimationState* _walk = nullptr;

 protected:
  void OnWake() override;
  /// Told when the zombie falls asleep (ZombieSleep) and when it wakes.
  virtual void Slept(bool /*asleep*/) {}
  State::StateMethod St(engine::BoolRoutine (ZombieSmall::*m)()) { return State::StateMethod(this, m); }
  void Go(engine::BoolRoutine (ZombieSmall::*m)()) { states->SetState(St(m)); }
  /// Creates a doll at the zombie's foot with the sprite's turn, schedules
  /// its end and counts the kill towards the next coin. Nullptr without template.
  engine::GameObject* SpawnDoll(const engine::Ref<engine::GameObject>& tmpl, bool pelvisBody,
                                float waitFactor);
  void CrossFade(engine::AnimationState* s, float seconds);
  /// Direction towards the car's foot point (`target`); false without a car.
  bool HeadForCar(engine::Vec3& target);
  /// LookToCar where nothing is drawn: the sprite's turn waits until the
  /// game reads the sprite (SettleFacing). The idle and the walking loops
  /// turn to the car every frame; only the last turn before a read counts.
  void LookToCarLazily();
  /// Makes the sprite's waiting turn, if any: the rotation LookToCar would
  /// have given it in the frame the turn was asked for.
  void SettleFacing();
  /// The death report: spawner, hit counter, and the zombie goes.
  void ReportDeath();
  /// Said by an idle routine just before it pauses to stand (turned to the
  /// car when `looks`): while the car is far, Update plays those frames
  /// itself instead of resuming the routine (RestFrame).
  void MayRest(bool looks);
  /// Held by an idle routine for its life: dropping the routine (a hand-over,
  /// by whoever advanced it) ends the rest. The routine's one pause is its
  /// standing loop's, so while it lives and the rest is on it waits there.
  struct RestHold {
    ZombieSmall* z;
    ~RestHold() {
      z->rest_.on = false;
      z->WakeFromSleep();
    }
  };

 private:
  // The turn a standing zombie's sprite waits to make: the direction to the
  // car and the parent's rotation in the frame it was asked for, which is
  // all LookAt reads.
  bool facingWaits_ = false;
  engine::Vec3 facingDir_{0};
  engine::Quat facingParent_{1, 0, 0, 0};
  // Robots carry their lasers under the sprite: they always turn at once.
  bool facingMayWait_ = false;

  /// One frame of the idle routine's standing loop, as resuming it would
  /// play it, when nothing can make it leave: no pending hit, the car dead,
  /// or alive but out of sight and surely not touching. False (and nothing
  /// changed) when the routine must run.
  bool RestFrame();
  /// After a rest frame: sleeps (no hook calls) while the car surely stays
  /// out of reach (ZombieSleep).
  void MaySleep();
  /// Ends a sleep, with the rest frames it missed played (only the last
  /// one's turn counts): the car as the last missed Update saw it.
  void WakeFromSleep();
  friend class ZombieSleep;
  // The standing wait Update plays while the idle routine is paused in it.
  struct Rest {
    bool asked = false, on = false, looks = false;
  } rest_;
  const engine::AnimationSystem* anim_ = nullptr;
  // While asleep: where it and its sprite stood, as its rest frames read them.
  struct Sleep {
    bool on = false;
    uint64_t frame = 0;  // the frame it fell asleep in
    engine::Vec3 p{0}, spritePos{0};
    engine::Quat spriteParent{1, 0, 0, 0};
    bool sprite = false;
  } sleep_;
  uint32_t sleepSerial_ = 0;
  uint64_t sleepNotBefore_ = 0;  // a frame: until then, too near the car to sleep
  ZombieSleep* sleeper_ = nullptr;
};

}  // namespace Vantor::Game::Enemy::Zombie
