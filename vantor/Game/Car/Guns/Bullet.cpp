/*
 * Flies a shot without a collider and decides in each physics step whether it expires, strikes or
 * moves on. The gun calls SetShot first, which fixes the start, the direction and the expiry time.
 * FixedUpdate then looks ahead with two rays, has HitAndDestroy show the effect at the stored hit,
 * and passes damage to the UnitBase of a struck enemy.
 */
#include "vantor/Game/Car/Guns/Bullet.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "vantor/Game/Car/Guns/Gun.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/UnitBase.h"

namespace Vantor::Game::Car::Guns {

using engine::Vec3;
namespace M = engine::Math;

const engine::Quat Bullet::RAY_LEFT = M::AngleAxis(90, M::Up);
const engine::Quat Bullet::RAY_RIGHT = M::AngleAxis(-90, M::Up);

void Bullet::SetShot(const Vec3& p, const Vec3& d, engine::GameObject* tu, Gun* g) {
  _targetUnit = tu;
  _gun = g;
  transform()->SetPosition(p);
  // Kept as given, so its length scales the step in FixedUpdate; Gun passes a flat vector of
  // length 1.
  _direction = d;
  _time = time().time + live;
  // Only the picture turns: the root keeps no rotation, so the flight is in world axes.
  if (engine::Transform* sprite = transform()->Find("sprite"))
    sprite->SetLocalRotation(M::FromToRotation(Vec3(0, 0, -1), d));
}

Vec3 Bullet::Direcion() {
  if (!_targetUnit) return _lastTargetDirection;
  Vec3 to = _targetUnit->transform()->position() - transform()->position();
  to.y = 0;
  _lastTargetDirection = M::Normalized(to);
  return _lastTargetDirection;
}

void Bullet::HitAndDestroy(engine::GameObject* hitUnit, const Vec3& direction) {
  if (!hitUnit) return;
  engine::GameObject* fx = world()->Instantiate(*hitUnit, _hitInfo.point, M::Identity);
  if (!fx) return;
  // The direction is still zero if the target was gone before Direcion could compute one, and a
  // zero vector gives no facing.
  if (M::SqrMagnitude(direction) > 0) fx->transform()->SetForward(direction);
  world()->Destroy(fx, HIT_LIVE_TIME);
}

bool Bullet::IsHoming() const {
  if (!_gun) return false;
  GunsType kind = _gun->GunType();
  return kind != GunsType::minigun && kind != GunsType::fire;
}

void Bullet::FixedUpdate() {
  engine::World& w = *world();
  if (time().time > _time) {
    HitAndDestroy(showHitVoid, Direcion());
    w.Destroy(gameObject());
    return;
  }
  Vec3 step = _direction * speed * time().deltaTime;

  const int mask = LayersManager::LAYER_MASK_ENEMY | LayersManager::LAYER_MASK_ENVIRONMENT_CRASH |
                   LayersManager::LAYER_MASK_ENVIRONMENT_STATIC;
  Vec3 pos = transform()->position();
  Vec3 base(pos.x, FEELER_HEIGHT, pos.z);
  Vec3 left = base + radius * M::Normalized(RAY_LEFT * _direction);
  Vec3 right = base + radius * M::Normalized(RAY_RIGHT * _direction);
  engine::RaycastHit hit;
  // The second ray is cast only when the first finds nothing, so hit belongs to the feeler that
  // answered.
  bool felt = engine::Physics::Raycast(w, left, _direction, hit, 99999, mask) ||
              engine::Physics::Raycast(w, right, _direction, hit, 99999, mask);
  if (felt) {
    // Stored even when too far off to strike, because an expiring bullet shows its effect at the
    // last point felt.
    _hitInfo = hit;
    Vec3 gap = hit.point - pos;
    gap.y = 0;
    // At speed 20 and a step of 0.02 s the bullet moves 0.4, so a hit nearer than 0.56 strikes.
    // One at 0.6 waits: after the move it is 0.2 away and still ahead.
    if (M::Magnitude(gap) < STRIKE_STEPS * M::Magnitude(step)) {
      engine::Collider* c = hit.collider.get();
      engine::GameObject* target = c ? c->gameObject() : nullptr;
      if (target && target->layer() == LayersManager::LAYER_INDEX_ENEMY) {
        HitAndDestroy(showHitZombie, Direcion());
        if (auto* unit = target->GetComponent<UnitBase>()) unit->OnHit(_direction, 0.5f, power, type);
      } else {
        HitAndDestroy(showHitUnit, Direcion());
      }
      w.Destroy(gameObject());
      return;
    }
  }
  transform()->SetPosition(pos + step);
  // Turned after the move, so the new direction counts from the next step. Without a target the
  // bullet keeps its last course.
  if (IsHoming() && _targetUnit) _direction = Direcion();
}

namespace {
const auto kReg = engine::Register<Bullet, engine::Behaviour>("Bullet")
                      .Field("speed", &Bullet::speed)
                      .Field("live", &Bullet::live)
                      .Field("showHitZombie", &Bullet::showHitZombie)
                      .Field("showHitUnit", &Bullet::showHitUnit)
                      .Field("showHitVoid", &Bullet::showHitVoid)
                      .Field("radius", &Bullet::radius)
                      .Field("type", &Bullet::type)
                      .Field("power", &Bullet::power);
}  // namespace

}  // namespace Vantor::Game::Car::Guns
