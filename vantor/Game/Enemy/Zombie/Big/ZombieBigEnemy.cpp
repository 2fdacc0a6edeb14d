/*
 * Drives a large robot enemy through state routines: it idles until the car is near, turns until a
 * ray straight ahead meets the car, walks up to it and attacks in three clips, with the lasers on
 * from the end of the first to the start of the last. Contact with the car and gun hits are polled
 * at each step, contact first, since it kills the robot whatever its energy. Gun hits wait in
 * msgGunHit until DestroyWhenGunHit takes them, and ShowHit subtracts their power. The ways to die
 * all meet in StDie.
 */
#include "vantor/Game/Enemy/Zombie/Big/ZombieBigEnemy.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Enemy/Zombie/Big/LaserManager.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Enemy::Zombie::Big {

// False with no car or a dead one, so callers need no check of their own; the distance must be
// strictly below attackRay.
bool ZombieBigEnemy::IsAttackZone() {
  Car::Car* car = Guy();
  if (!car || car->IsDie()) return false;
  return engine::Math::Distance(car->transform()->position(), transform()->position()) < attackRay;
}

// The flash doubles as a short immunity: while the hit material is on, another hit costs no
// energy. Of two hits 0.1 s apart only the first counts; 0.3 s apart, both normally do. The energy
// is taken before the first wait because DestroyWhenGunHit reads it right after starting this
// coroutine.
engine::Co ZombieBigEnemy::ShowHit(GunHit hit) {
  if (skinn && hitMaterial && skinn->material() == hitMaterial.get()) co_return;
  energyHits -= hit.power;
  // A robot without its body still loses energy; only the flash is skipped.
  if (!skinn) co_return;
  skinn->SetMaterial(hitMaterial.get());
  co_await engine::Seconds(0.25f);
  // Checked again because the renderer may have gone during the wait.
  if (skinn) skinn->SetMaterial(saveMaterial.get());
}

// Uses up the pending hit and tells whether the energy is now empty. The message is cleared so
// that the same hit is not taken again at the next step.
bool ZombieBigEnemy::DestroyWhenGunHit() {
  if (!msgGunHit) return false;
  StartCoroutine(ShowHit(*msgGunHit));
  msgGunHit.reset();
  return isEmptyEnergy();
}

// Puts the lasers to sleep and wakes them along with the robot. Lasers in the middle of a burst
// stay awake, since their states advance only in Update and could not finish it asleep.
void ZombieBigEnemy::Slept(bool asleep) {
  LaserManager* l = laser.get();
  if (!l) return;
  if (asleep && l->idleAndOff())
    world()->Sleep(l);
  else if (!asleep && l->asleep())
    world()->Wake(l);
}

// --- state routines -------------------------------------------------------------

engine::BoolRoutine ZombieBigEnemy::StCreate() {
  if (engine::Transform* body = transform()->Find("sprite/robot1")) {
    skinn = body->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    // Remembered before any flash, so that ShowHit has the normal look to put back.
    if (skinn) saveMaterial = skinn->material();
  }
  if (engine::Transform* head = transform()->Find("sprite/Bone_hips/Bone_torso/Bone_head"))
    laser = head->gameObject()->GetComponent<LaserManager>();
  if (anims) {
    // A clip the robot lacks is skipped, and a negative weight leaves the clip's own weight alone,
    // as for the first two attack clips.
    auto set = [&](const char* name, bool blend, float speed, float weight) {
      engine::AnimationState* s = (*anims)[name];
      if (!s) return;
      if (blend) s->SetBlendMode(engine::AnimationBlendMode::Blend);
      s->SetSpeed(speed);
      if (weight >= 0) s->SetWeight(weight);
    };
    set(ANIMATION_ROBOT_IDLE, true, animSpeedIdle, 0.5f);
    set(ANIMATION_ROBOT_WALK, true, animSpeedWalk, 0.5f);
    set(ANIMATION_ROBOT_ATTACK_IN, true, attackAnimSpeed.speedIn, -1);
    set(ANIMATION_ROBOT_ATTACK_ON, false, attackAnimSpeed.speedOn, -1);
    set(ANIMATION_ROBOT_ATTACK_OUT, true, attackAnimSpeed.speedOut, 0.5f);
    set(ANIMATION_ROBOT_TURN, true, TURN_ANIM_SPEED, 0.5f);
  }
  co_yield true;
  GoBig(&ZombieBigEnemy::StIdle);
}

engine::BoolRoutine ZombieBigEnemy::StIdle() {
  RestHold hold{this};
  if (anims) anims->CrossFade(ANIMATION_ROBOT_IDLE, 0.5f);
  for (;;) {
    if (IsHitMe()) {
      GoBig(&ZombieBigEnemy::StCarHit);
      co_return;
    }
    // The message is only looked at here; StGunHit consumes it.
    if (msgGunHit) {
      GoBig(&ZombieBigEnemy::StGunHit);
      co_return;
    }
    if (!IsNearCar()) {
      currentSpeed = 0;
      MayRest(false);
      co_yield true;
      continue;
    }
    GoBig(&ZombieBigEnemy::StTurnToCar);
    co_return;
  }
}

engine::BoolRoutine ZombieBigEnemy::StTurnToCar() {
  if (anims) anims->CrossFade(ANIMATION_ROBOT_TURN, 0.5f);
  float a = angleToCar();
  // The sign of the angle picks the way round. An angle of exactly 0 still gets a step of 1, so
  // the robot goes on turning if the ray below misses.
  float step = a > 0 ? TURN_SPEED : (a < 0 ? -TURN_SPEED : 1.f);
  // Fixed for the whole turn: the robot keeps its way even if the car
  // crosses to its other side.
  const engine::Quat r = engine::Math::AngleAxis(step, engine::Math::Up);
  auto& physics = world()->System<engine::PhysicsWorld>();
  for (;;) {
    if (IsHitMe()) {
      GoBig(&ZombieBigEnemy::StCarHit);
      co_return;
    }
    if (msgGunHit) {
      GoBig(&ZombieBigEnemy::StGunHit);
      co_return;
    }
    // The ray starts half a unit above the robot's position. The physics ray is cast only when
    // RayMayReachPlayer does not already rule it out.
    const engine::Vec3 eye = transform()->position() + engine::Vec3(0, 0.5f, 0);
    if (RayMayReachPlayer(eye, Direction(), 9999.f) &&
        physics.Raycast(eye, Direction(), 9999.f, LayersManager::LAYER_MASK_PLAYER)) {
      GoBig(&ZombieBigEnemy::StGotoTheCar);
      co_return;
    }
    Car::Car* car = Guy();
    if (!car || car->IsDie()) {
      GoBig(&ZombieBigEnemy::StIdle);
      co_return;
    }
    // The heading and the sprite turn by the same step, so the look stays in line with the ray.
    SetDirection(r * Direction());
    if (sprite) sprite->SetLocalRotation(sprite->localRotation() * r);
    currentSpeed = 0;
    co_yield true;
  }
}

engine::BoolRoutine ZombieBigEnemy::StGotoTheCar() {
  Car::Car* first = Guy();
  if (!first || first->IsDie()) {
    GoBig(&ZombieBigEnemy::StIdle);
    co_return;
  }
  // Each frame near the car pushes the deadline on, so the chase ends 5 s after the car was last
  // near: last near at 12 s, the robot gives up on the first frame past 17 s.
  double deadline = time().time + 5;
  if (anims) anims->CrossFade(ANIMATION_ROBOT_WALK, 0.5f);
  for (;;) {
    if (IsHitMe()) {
      GoBig(&ZombieBigEnemy::StCarHit);
      co_return;
    }
    // Goes to the walking variant, which returns to the chase; StGunHit would send the robot back
    // to StIdle.
    if (msgGunHit) {
      GoBig(&ZombieBigEnemy::StGunHitWalk);
      co_return;
    }
    Car::Car* car = Guy();
    if (!car || car->IsDie() || isObstacle()) {
      GoBig(&ZombieBigEnemy::StIdle);
      co_return;
    }
    if (IsAttackZone()) {
      GoBig(&ZombieBigEnemy::StAttackIn);
      co_return;
    }
    if (IsNearCar()) {
      deadline = time().time + 5;
    } else if (time().time > deadline) {
      GoBig(&ZombieBigEnemy::StIdle);
      co_return;
    }
    LookToCar();
    currentSpeed = moveSpeed;
    co_yield true;
  }
}

// The car is told first, and the robot dies a step later without any look at its energy.
engine::BoolRoutine ZombieBigEnemy::StCarHit() {
  if (Car::Car* car = Guy()) car->OnKillSomething();
  co_yield true;
  GoBig(&ZombieBigEnemy::StDie);
}

// A robot that survives goes back through StIdle, so it must turn to the car again before it
// walks.
engine::BoolRoutine ZombieBigEnemy::StGunHit() {
  if (DestroyWhenGunHit()) {
    GoBig(&ZombieBigEnemy::StDie);
    co_return;
  }
  co_yield true;
  GoBig(&ZombieBigEnemy::StIdle);
}

engine::BoolRoutine ZombieBigEnemy::StGunHitWalk() {
  if (DestroyWhenGunHit()) {
    GoBig(&ZombieBigEnemy::StDie);
    co_return;
  }
  co_yield true;
  // Entering the chase anew also gives it a fresh 5 s deadline.
  GoBig(&ZombieBigEnemy::StGotoTheCar);
}

// Plays one attack clip and then enters `next`. A gun hit that leaves energy does not interrupt
// the clip, while contact with the car or an emptied energy does. Without animations it moves on
// at once instead of waiting for a clip that cannot play.
engine::BoolRoutine ZombieBigEnemy::AttackClip(const char* clip,
                                               engine::BoolRoutine (ZombieBigEnemy::*next)()) {
  if (anims) {
    anims->Rewind(clip);
    anims->Play(clip);
    while (!anims->IsPlaying(clip)) co_yield true;
  }
  for (;;) {
    if (IsHitMe()) {
      GoBig(&ZombieBigEnemy::StCarHit);
      co_return;
    }
    // Tested before the gun hit, so a hit that arrives as the clip ends stays pending for the next
    // state.
    if (!anims || !anims->IsPlaying(clip)) {
      GoBig(next);
      co_return;
    }
    if (msgGunHit && DestroyWhenGunHit()) {
      GoBig(&ZombieBigEnemy::StDie);
      co_return;
    }
    currentSpeed = 0;
    co_yield true;
  }
}

engine::BoolRoutine ZombieBigEnemy::StAttackIn() {
  // Stepped by hand rather than returned, so that code can follow its end; by then AttackClip has
  // already chosen the next state.
  engine::BoolRoutine clip = AttackClip(ANIMATION_ROBOT_ATTACK_IN, &ZombieBigEnemy::StAttackOn);
  while (clip.MoveNext()) co_yield true;
  // The lasers fire from the end of the wind-up, whichever way it ended.
  if (laser) laser->SetShowLaser(true);
}

// The switch is not touched here, so the lasers stay on through the whole clip.
engine::BoolRoutine ZombieBigEnemy::StAttackOn() {
  return AttackClip(ANIMATION_ROBOT_ATTACK_ON, &ZombieBigEnemy::StAttackOut);
}

engine::BoolRoutine ZombieBigEnemy::StAttackOut() {
  // Part of the first step, not of creating the routine: the lasers keep
  // firing through the frame of the hand-over.
  if (laser) laser->SetShowLaser(false);
  engine::BoolRoutine clip = AttackClip(ANIMATION_ROBOT_ATTACK_OUT, &ZombieBigEnemy::StTurnToCar);
  while (clip.MoveNext()) co_yield true;
}

// Tells the spawner first, while this object is still whole, and drops the reference so that it is
// told once. The doll is shown before the object is destroyed, and the hit count is raised only
// when there is a message to raise.
engine::BoolRoutine ZombieBigEnemy::StDie() {
  if (engine::GameObject* spawner = whoCallToLive_.get()) {
    spawner->SendMessage("OnZombieHasDeath", engine::Variant(static_cast<engine::Object*>(this)));
    whoCallToLive_ = nullptr;
  }
  ShowExploDoll();
  world()->Destroy(gameObject());
  if (_msgHitCount) _msgHitCount->Raise(hitCountValue);
  // No state follows death; yielding on keeps the machine here until the object is gone.
  for (;;) co_yield true;
}

namespace {
// Registered as a type of its own so that the attackAnimSpeed field below can be filled from data.
const auto kRegSpeed = engine::Register<ZombieBigEnemy::AttacAnimationSpeed>("AttacAnimationSpeed")
                           .Field("speedIn", &ZombieBigEnemy::AttacAnimationSpeed::speedIn)
                           .Field("speedOn", &ZombieBigEnemy::AttacAnimationSpeed::speedOn)
                           .Field("speedOut", &ZombieBigEnemy::AttacAnimationSpeed::speedOut);
const auto kReg = engine::Register<ZombieBigEnemy, ZombieSmall>("ZombieBigEnemy")
                      .Field("energyHits", &ZombieBigEnemy::energyHits)
                      .Field("attackAnimSpeed", &ZombieBigEnemy::attackAnimSpeed)
                      .Field("hitMaterial", &ZombieBigEnemy::hitMaterial)
                      .Field("attackRay", &ZombieBigEnemy::attackRay)
                      .Property("isEmptyEnergy", &ZombieBigEnemy::isEmptyEnergy)
                      .Property("IsAttackZone", &ZombieBigEnemy::IsAttackZone)
                      .Method("DestroyWhenGunHit", &ZombieBigEnemy::DestroyWhenGunHit)
                      .Method("StTurnToCar", &ZombieBigEnemy::StTurnToCar)
                      .Method("StCarHit", &ZombieBigEnemy::StCarHit)
                      .Method("StGunHitWalk", &ZombieBigEnemy::StGunHitWalk)
                      .Method("StAttackIn", &ZombieBigEnemy::StAttackIn)
                      .Method("StAttackOn", &ZombieBigEnemy::StAttackOn)
                      .Method("StAttackOut", &ZombieBigEnemy::StAttackOut)
                      .Method("StCreate", &ZombieBigEnemy::StCreate)
                      .Method("StIdle", &ZombieBigEnemy::StIdle)
                      .Method("StGotoTheCar", &ZombieBigEnemy::StGotoTheCar)
                      .Method("StGunHit", &ZombieBigEnemy::StGunHit)
                      .Method("StDie", &ZombieBigEnemy::StDie);
}  // namespace

}  // namespace Vantor::Game::Enemy::Zombie::Big
