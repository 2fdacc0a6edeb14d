#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Enemy/Zombie/ZombieSmall.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

namespace Vantor::Game::Enemy::Zombie::Big {

class LaserManager;

/// The big robot: survives hits until its energy is gone (each counted hit
/// flashes its body), turns on the spot to find the car, walks at it and
/// fires its head lasers in a three-clip attack. Keeps the small zombie's hit
/// intake, dolls and LookToCar, and replaces its state routines.
class ZombieBigEnemy : public ZombieSmall {
 public:
  struct AttacAnimationSpeed {
    float speedIn = 1;
    float speedOn = 1;
    float speedOut = 1;
  };

  static constexpr const char* ANIMATION_ROBOT_IDLE = "robot_idle";
  static constexpr const char* ANIMATION_ROBOT_WALK = "robot_walk";
  static constexpr const char* ANIMATION_ROBOT_ATTACK_IN = "robot_attack_in";
  static constexpr const char* ANIMATION_ROBOT_ATTACK_ON = "robot_attack_on";
  static constexpr const char* ANIMATION_ROBOT_ATTACK_OUT = "robot_attack_out";
  static constexpr const char* ANIMATION_ROBOT_TURN = "robot_turn";
  static constexpr float TURN_SPEED = 1.9f;
  static constexpr float TURN_ANIM_SPEED = 1.36f;

  virtual bool isEmptyEnergy() const { return energyHits <= 0; }
  bool IsAttackZone();

  /// Shows and counts one hit; a hit during a flash is ignored.
  engine::Co ShowHit(GunHit hit);
  /// Consumes the pending hit; true when it used up the energy.
  bool DestroyWhenGunHit();

  /// The idle lasers sleep with the robot (they would only return each
  /// frame): sleeping alone, every move of the robot would wake them.
  void Slept(bool asleep) override;

  engine::BoolRoutine StCreate() override;
  engine::BoolRoutine StIdle() override;
  engine::BoolRoutine StGotoTheCar() override;
  engine::BoolRoutine StGunHit() override;
  engine::BoolRoutine StDie() override;
  virtual engine::BoolRoutine StTurnToCar();
  virtual engine::BoolRoutine StCarHit();
  virtual engine::BoolRoutine StGunHitWalk();
  virtual engine::BoolRoutine StAttackIn();
  virtual engine::BoolRoutine StAttackOn();
  virtual engine::BoolRoutine StAttackOut();

  int energyHits = 10;
  AttacAnimationSpeed attackAnimSpeed;
  engine::Ref<engine::Material> hitMaterial;
  float attackRay = 2;
  engine::Ref<engine::Material> saveMaterial;
  engine::Ref<engine::SkinnedMeshRenderer> skinn;
  engine::Ref<LaserManager> laser;

 private:
  void GoBig(engine::BoolRoutine (ZombieBigEnemy::*m)()) { states->SetState(State::StateMethod(this, m)); }
  /// One attack clip: shared by the three attack states.
  engine::BoolRoutine AttackClip(const char* clip, engine::BoolRoutine (ZombieBigEnemy::*next)());
};

}  // namespace Vantor::Game::Enemy::Zombie::Big
