/*
 * Runs a zombie as a chain of coroutine states: create, idle, walk to the car, hit, die. While the
 * idle routine is paused in its standing loop, Update plays those frames through RestFrame and may
 * then hand the zombie to ZombieSleep. A sprite turn may be stored instead of made, so code here
 * calls SettleFacing before it reads the sprite's rotation. A hit, OnWake, disabling or the end of
 * the idle routine ends a sleep, and WakeFromSleep then catches up on the last missed turn.
 */
#include "vantor/Game/Enemy/Zombie/ZombieSmall.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Enemy/Zombie/PoseUnderParent.h"
#include "vantor/Game/Enemy/Zombie/ZombieSleep.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Enemy::Zombie {

void ZombieSmall::Awake() {
  ZombieEnemy::Awake();
  sprite = transform()->Find("sprite");
  if (sprite) {
    sprite->SetLocalRotation(engine::Math::Identity);
    anims = sprite->gameObject()->GetComponent<engine::Animation>();
  }
  // Compares the type itself, so a derived class gets false here and turns its sprite at once.
  facingMayWait_ = &type() == &engine::TypeOf<ZombieSmall>();
}

void ZombieSmall::OnEnable() {
  // Replaces any earlier state machine, so a zombie enabled again starts from StCreate. rest_ is
  // reset after this, once the RestHold of a dropped idle routine has written to it.
  states.emplace(St(&ZombieSmall::StCreate));
  rest_ = {};
  currentSpeed = 0;
}

void ZombieSmall::OnDisable() {
  // Waking comes first: it may leave a waiting turn, which SettleFacing then makes.
  WakeFromSleep();
  rest_.on = false;
  SettleFacing();
}

void ZombieSmall::OnWake() { WakeFromSleep(); }

ZombieSmall::~ZombieSmall() {
  // The routines' rest holds end while this part of the zombie still exists.
  states.reset();
}

void ZombieSmall::Update() {
  if (rest_.on && RestFrame()) {
    MaySleep();
    return;
  }
  // Both flags are cleared before the routine runs, so a set `asked` afterwards comes from this
  // very update. If idle hands over to walking instead, it stays false and the rest stays off.
  rest_.on = rest_.asked = false;
  ZombieEnemy::Update();
  // The routine paused in its standing loop (it yielded true right after asking).
  if (rest_.asked) rest_.on = true;
}

// Only notes the request. Update switches the rest on later, when the routine has really paused.
void ZombieSmall::MayRest(bool looks) {
  rest_.asked = true;
  rest_.looks = looks;
}

bool ZombieSmall::RestFrame() {
  // The loop's checks, each answered without its query (their order does
  // not matter: only the car-contact query changes anything, and it is
  // made here exactly when the loop would make it).
  if (msgGunHit) return false;
  Car::Car* car = _guy.get();
  if (!car) return false;  // Guy() would look for it by tag
  // LookToCarLazily's waiting turn, or it turns the sprite at once.
  if (rest_.looks && (!facingMayWait_ || !anim_ || anim_->posing())) return false;
  const engine::Vec3 p = tme->position();
  const engine::Vec3 carPos = car->transform()->position();
  // A dead car does not end the rest, however near it is. A living one ends it when closer than
  // eyeRadius or when a touch cannot be ruled out. Each `return false` stands before the first
  // write, so the routine can still play this same frame.
  if (!car->IsDie() && (engine::Math::Distance(carPos, p) < eyeRadius || !SurelyUntouched(p))) return false;
  if (rest_.looks) {
    engine::Vec3 c = carPos;
    c.y = 0;
    SetDirection(c - p);
    if (const engine::Transform* s = sprite.get()) {
      const PoseUnderParent sp = PoseUnder(*s);
      engine::Vec3 d = c - sp.position;
      // The squared length 1e-12 stands for a distance of 1e-6. Nearer than that there is no
      // usable heading, and a turn already waiting is kept.
      if (engine::Math::SqrMagnitude(d) >= 1e-12f) {
        facingDir_ = d;
        facingParent_ = sp.parentRotation;
        facingWaits_ = true;
      }
    }
  }
  currentSpeed = 0;
  return true;
}

// Called right after a successful rest frame. Each early return leaves the zombie awake, to try
// RestFrame again in its next Update.
void ZombieSmall::MaySleep() {
  if (clock().frameCount < sleepNotBefore_) return;  // too near the car a moment ago
  Car::Car* car = _guy.get();
  engine::Vec3 lo, hi;
  const engine::Vec3 p = tme->position();
  if (!car || !ContactBox(p, lo, hi)) return;
  if (!sleeper_) sleeper_ = &world()->System<ZombieSleep>();
  if (!sleeper_->TrySleep(*this, *car, p, eyeRadius, lo, hi)) return;
  Slept(true);
  // Snapshot of what RestFrame has just read. WakeFromSleep works out the missed turn from these
  // values and not from the transforms, which may have been moved by the time it runs.
  sleep_.on = true;
  sleep_.frame = clock().frameCount;
  sleep_.p = p;
  sleep_.sprite = false;
  if (engine::Transform* s = sprite.get(); s && rest_.looks) {
    sleep_.sprite = true;
    const PoseUnderParent sp = PoseUnder(*s);
    sleep_.spritePos = sp.position;
    sleep_.spriteParent = sp.parentRotation;
  }
}

void ZombieSmall::WakeFromSleep() {
  if (!sleep_.on) return;
  // Cleared before the world is told, so a nested call through OnWake returns at once.
  sleep_.on = false;
  if (world()) world()->Wake(this);
  Slept(false);
  // RestFrame's turn, as the last missed frame made it.
  if (!rest_.looks || sleeper_->frame() <= sleep_.frame) return;
  engine::Vec3 c = sleeper_->carPosition();
  c.y = 0;
  SetDirection(c - sleep_.p);
  if (sleep_.sprite) {
    engine::Vec3 d = c - sleep_.spritePos;
    if (engine::Math::SqrMagnitude(d) >= 1e-12f) {
      facingDir_ = d;
      facingParent_ = sleep_.spriteParent;
      facingWaits_ = true;
    }
  }
}

// Stores the hit for the state routine to act on; a second hit before that replaces the first. The
// pending hit also makes RestFrame refuse, so the idle routine resumes and sees it.
void ZombieSmall::OnHit(const engine::Vec3& direction, float force, int power, BulletType type) {
  msgGunHit.emplace(direction, force, power, type);
  WakeFromSleep();
}

engine::Quat ZombieSmall::MakeRandomRotation() {
  engine::Quat q = ZombieEnemy::MakeRandomRotation();
  facingWaits_ = false;  // replaced by this turn
  if (sprite) sprite->SetLocalRotation(q);
  return q;
}

// Sets the zombie's own direction at once, even when the caller lets the sprite's turn wait.
bool ZombieSmall::HeadForCar(engine::Vec3& target) {
  Car::Car* car = Guy();
  if (!car) return false;
  target = car->transform()->position();
  target.y = 0;
  SetDirection(target - self()->position());
  return true;
}

void ZombieSmall::LookToCar() {
  engine::Vec3 c;
  if (!HeadForCar(c)) return;
  SettleFacing();  // LookAt keeps the rotation for a target on the sprite
  if (sprite) sprite->LookAt(c);
}

void ZombieSmall::LookToCarLazily() {
  // Posing off means nothing draws the world (headless runs); the game reads
  // a sprite's turn only through SettleFacing.
  if (!anim_) anim_ = world()->FindSystem<engine::AnimationSystem>();
  const auto* anim = anim_;
  // Without an animation system the turn is made at once too. RestFrame repeats this test for a
  // looking rest, so the two must stay in step.
  if (!facingMayWait_ || !anim || anim->posing()) {
    LookToCar();
    return;
  }
  engine::Vec3 c;
  if (!HeadForCar(c) || !sprite) return;
  // As Transform::LookAt: no turn for a target on the sprite.
  const PoseUnderParent sp = PoseUnder(*sprite);
  engine::Vec3 d = c - sp.position;
  if (engine::Math::SqrMagnitude(d) < 1e-12f) return;
  facingDir_ = d;
  facingParent_ = sp.parentRotation;
  facingWaits_ = true;
}

void ZombieSmall::SettleFacing() {
  if (!facingWaits_) return;
  facingWaits_ = false;
  if (!sprite) return;
  // Transform::SetRotation with the parent's rotation of that frame.
  engine::Quat q = engine::Math::LookRotation(facingDir_, engine::Math::Up);
  // The world rotation is brought into the parent's space: with the parent turned 90 degrees and
  // 120 wanted about the same axis, the local turn is 30.
  sprite->SetLocalRotation(sprite->parent() ? glm::normalize(engine::Math::Inverse(facingParent_) * q) : q);
}

// The dot product gives the sign but also scales the result. With the sprite facing along
// Direction() and the car 30 degrees to its right, this returns 30 x 0.5 = 15, and -15 on the
// left. The sprite's turn must be settled first, since right() depends on it.
float ZombieSmall::angleToCar() {
  Car::Car* car = Guy();
  if (!car || !sprite) return 0;
  SettleFacing();
  engine::Vec3 t = car->transform()->position() - transform()->position();
  t.y = 0;
  t = engine::Math::Normalized(t);
  return engine::Math::Angle(Direction(), t) * engine::Math::Dot(t, sprite->right());
}

void ZombieSmall::CrossFade(engine::AnimationState* s, float seconds) {
  if (anims && s) anims->CrossFade(s->name(), seconds);
}

engine::GameObject* ZombieSmall::SpawnDoll(const engine::Ref<engine::GameObject>& tmpl, bool pelvisBody,
                                           float waitFactor) {
  if (!tmpl) return nullptr;
  engine::Vec3 pos = transform()->position();
  pos.y = 0;
  SettleFacing();
  engine::Quat rot = sprite ? sprite->rotation() : engine::Math::Identity;
  engine::GameObject* doll = world()->Instantiate(*tmpl, pos, rot);
  world()->Destroy(doll, dollLiveTime);
  engine::Transform* body = pelvisBody ? doll->transform()->Find("Bip01 Pelvis") : doll->transform();
  // The coroutine is started on the car, not on this zombie, which ReportDeath destroys. With the
  // default dollLiveTime of 5, its last argument is 1 for a die doll (factor 0.2) and 0.5 for the
  // others.
  if (engine::GameObject* player = world()->FindWithTag("Player"))
    if (auto* car = player->GetComponent<Car::Car>())
      car->StartCoroutine(CalculateCountHitCoin(throwedCoin, body, dollLiveTime * waitFactor));
  return doll;
}

void ZombieSmall::ShowDieDoll(const engine::Vec3& hitDir, float hitPower) {
  // Lets `doll` be used below without another test, as SpawnDoll gives nullptr for an empty
  // template.
  if (!dieDoll) return;
  engine::Vec3 up = engine::Math::Up * (hitPower * 0.6f);
  // The angle is 0 when the hit drives the zombie straight backwards, and grows as it comes from
  // the side or behind. A hitPower of 10 keeps 10 at 20 degrees, 4 at 45, 2 at 70 and 0.5 at 100.
  // The upward part is taken from the full hitPower, so it is 6 in each case.
  float a = engine::Math::Angle(-Direction(), engine::Vec3(hitDir.x, 0, hitDir.z));
  float power = hitPower;
  if (a >= 95)
    power *= 0.05f;
  else if (a >= 65)
    power *= 0.2f;
  else if (a >= 30)
    power *= 0.4f;
  engine::Vec3 v = -Direction() * (power * Utils::RandomRange(0.98f, 1.2f));
  engine::GameObject* doll = SpawnDoll(dieDoll, true, 0.2f);
  if (engine::Transform* pelvis = doll->transform()->Find("Bip01 Pelvis"))
    if (auto* rb = pelvis->gameObject()->GetComponent<engine::Rigidbody>()) rb->SetVelocity(v + up);
}

void ZombieSmall::ShowExploDoll() { SpawnDoll(exploDoll, false, 0.1f); }
void ZombieSmall::ShowCutDoll() { SpawnDoll(cutDoll, false, 0.1f); }
void ZombieSmall::ShowFireDoll() { SpawnDoll(fireDoll, false, 0.1f); }

void ZombieSmall::ReportDeath() {
  // The spawner is told before Destroy because the message carries this object. Clearing the
  // reference keeps a repeated call from telling it twice.
  if (engine::GameObject* spawner = whoCallToLive_.get()) {
    spawner->SendMessage("OnZombieHasDeath", engine::Variant(static_cast<engine::Object*>(this)));
    whoCallToLive_ = nullptr;
  }
  if (_msgHitCount) _msgHitCount->Raise(hitCountValue);
  world()->Destroy(gameObject());
}

// --- state routines -------------------------------------------------------------

engine::BoolRoutine ZombieSmall::StCreate() {
  if (anims)
    for (engine::AnimationState& s : *anims) {
      // Matches by substring: a name holding both words counts as idle, and of several matches the
      // last one is kept. Without a match the pointer keeps its value, and CrossFade ignores a
      // null one.
      if (s.name().find(ANIMATION_IDLE) != std::string::npos) {
        _idle = &s;
        s.SetBlendMode(engine::AnimationBlendMode::Blend);
        s.SetSpeed(animSpeedIdle);
        s.SetWeight(0.5f);
      } else if (s.name().find(ANIMATION_MOVE) != std::string::npos) {
        _walk = &s;
        s.SetBlendMode(engine::AnimationBlendMode::Blend);
        s.SetSpeed(animSpeedWalk);
        s.SetWeight(0.5f);
      }
    }
  co_yield true;
  Go(&ZombieSmall::StIdle);
}

engine::BoolRoutine ZombieSmall::StIdle() {
  RestHold hold{this};
  currentSpeed = 0;
  CrossFade(_idle, 0.5f);
  for (;;) {
    // Contact with the car is tested before a pending shot, so when both fall in one frame the
    // car's hit decides the doll.
    if (IsHitMe()) {
      Go(&ZombieSmall::StHitMe);
      co_return;
    }
    if (msgGunHit) {
      Go(&ZombieSmall::StGunHit);
      co_return;
    }
    // An obstacle keeps the zombie standing even with the car in sight. RestFrame refuses while a
    // living car is within eyeRadius, so this loop then resumes and asks again.
    if (!IsNearCar() || isObstacle()) {
      LookToCarLazily();
      currentSpeed = 0;
      MayRest(true);
      co_yield true;
      continue;
    }
    Go(&ZombieSmall::StGotoTheCar);
    co_return;
  }
}

engine::BoolRoutine ZombieSmall::StGotoTheCar() {
  // One factor scales both the walking speed and the animation speed, so the steps keep pace with
  // the ground covered.
  float r = Utils::RandomRange(0.75f, 1.25f);
  currentSpeed = r * moveSpeed;
  if (_walk) _walk->SetSpeed(r * animSpeedWalk);
  CrossFade(_walk, 0.5f);
  // Seconds out of sight before giving up. Any frame in sight refills it: after 1.5 seconds
  // without the car, one glimpse gives the full 2 again.
  float lostSight = 2;
  for (;;) {
    if (IsHitMe()) {
      Go(&ZombieSmall::StHitMe);
      co_return;
    }
    if (msgGunHit) {
      Go(&ZombieSmall::StGunHit);
      co_return;
    }
    Car::Car* car = Guy();
    if (!car || car->IsDie() || isObstacle()) {
      Go(&ZombieSmall::StIdle);
      co_return;
    }
    if (IsNearCar()) {
      lostSight = 2;
    } else {
      lostSight -= clock().deltaTime;
      if (lostSight <= 0) {
        Go(&ZombieSmall::StIdle);
        co_return;
      }
    }
    LookToCarLazily();
    co_yield true;
  }
}

engine::BoolRoutine ZombieSmall::StHitMe() {
  currentSpeed = 0;
  if (Car::Car* car = Guy()) {
    car->OnZombieHit();
    // Stays 0 for a car without a rigid body; the doll then appears but gets no push.
    float speed = 0;
    if (auto* rb = car->GetComponent<engine::Rigidbody>()) speed = engine::Math::Magnitude(rb->Velocity());
    ShowDieDoll(car->transform()->forward(), speed * FORCE_HIT_NORMAL_VAL_CAR);
  }
  co_yield true;
  Go(&ZombieSmall::StDie);
}

engine::BoolRoutine ZombieSmall::StGunHit() {
  currentSpeed = 0;
  if (msgGunHit) {
    GunHit hit = *msgGunHit;
    // Facing against the shot makes the angle in ShowDieDoll 0 for a level shot, so the doll flies
    // along it with full power.
    SetDirection(-hit.direction);
    switch (hit.type) {
      case BulletType::normal:
        ShowDieDoll(hit.direction, hit.force * FORCE_HIT_NORMAL_VAL_CANNON);
        break;
      case BulletType::explo:
        ShowExploDoll();
        break;
      case BulletType::fire:
        ShowFireDoll();
        break;
      case BulletType::knife:
        ShowCutDoll();
        break;
      // No doll is made here, but the zombie still goes on to StDie and is reported dead.
      case BulletType::laser:
        break;
    }
    msgGunHit.reset();
  }
  co_yield true;
  Go(&ZombieSmall::StDie);
}

engine::BoolRoutine ZombieSmall::StDie() {
  ReportDeath();
  // Keeps the routine alive until the object is gone, so ReportDeath is not run again.
  for (;;) co_yield true;
}

namespace {
const auto kReg = engine::Register<ZombieSmall, ZombieEnemy>("ZombieSmall")
                      .Field("dieDoll", &ZombieSmall::dieDoll)
                      .Field("exploDoll", &ZombieSmall::exploDoll)
                      .Field("cutDoll", &ZombieSmall::cutDoll)
                      .Field("fireDoll", &ZombieSmall::fireDoll)
                      .Field("dollLiveTime", &ZombieSmall::dollLiveTime)
                      .Field("_msgHitCount", &ZombieSmall::_msgHitCount)
                      .Method("LookToCar", &ZombieSmall::LookToCar)
                      .Method("StIdle", &ZombieSmall::StIdle)
                      .Method("StGotoTheCar", &ZombieSmall::StGotoTheCar)
                      .Property("hasPendingHit", &ZombieSmall::hasPendingHit)
                      .Property("isResting", &ZombieSmall::isResting)
                      .Method("ShowExploDoll", &ZombieSmall::ShowExploDoll)
                      .Method("ShowCutDoll", &ZombieSmall::ShowCutDoll)
                      .Method("ShowFireDoll", &ZombieSmall::ShowFireDoll)
                      .Method("StCreate", &ZombieSmall::StCreate)
                      .Method("StHitMe", &ZombieSmall::StHitMe)
                      .Method("StGunHit", &ZombieSmall::StGunHit)
                      .Method("StDie", &ZombieSmall::StDie);
}  // namespace

}  // namespace Vantor::Game::Enemy::Zombie
