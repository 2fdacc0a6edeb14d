/*
 * Gives zombies their senses, their walking step and the coin thrown after several kills. A state
 * routine run from Update polls the queries here, sets a heading and a speed, and FixedUpdate then
 * moves the zombie by them. The costly physics queries are paired with cheaper box tests that may
 * only answer when the result is certain; in doubt they hand the question back to the real query.
 * Awake has to run first, since it fills the cached clock and colliders. The coin counter and the
 * root container are shared by the zombies.
 */
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Enemy/Zombie/ClearWays.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Enemy::Zombie {

engine::Ref<engine::GameObject> ZombieEnemy::rootContainer;
int ZombieEnemy::countHitForCoin = 3;

void ZombieEnemy::Awake() {
  UnitBase::Awake();
  clock_ = &time();
  if (!rootContainer) rootContainer = world()->CreateGameObject("enemy root container");
  transform()->SetParent(rootContainer->transform());
  // The two lookups can differ: colli is the first capsule, while firstCapsule_ stays null when
  // some other kind of collider comes before it.
  colli = GetComponent<engine::CapsuleCollider>();
  // Components only join at the end of the list: while this capsule lives no
  // collider comes before it, so IsHitMe need not search for it again.
  firstCapsule_ = dynamic_cast<engine::CapsuleCollider*>(GetComponent<engine::Collider>());
}

void ZombieEnemy::Update() {
  if (states) states->Update();
}

// The heading has unit length, so currentSpeed 2 with a step of 0.02 s moves the zombie 0.04.
void ZombieEnemy::FixedUpdate() {
  if (currentSpeed == 0) return;
  self()->Translate(Direction() * currentSpeed * clock().deltaTime, engine::Space::Self);
}

engine::PhysicsWorld& ZombieEnemy::Physics() const {
  if (!physics_) physics_ = &world()->System<engine::PhysicsWorld>();
  return *physics_;
}

// Stays null while no tagged object carries a Car, and the search is then repeated on the next
// call, so callers must check the result.
Car::Car* ZombieEnemy::Guy() {
  if (!_guy)
    if (engine::GameObject* player = world()->FindWithTag("Player")) _guy = player->GetComponent<Car::Car>();
  return _guy.get();
}

bool ZombieEnemy::IsNearCar() {
  Car::Car* car = Guy();
  if (!car || car->IsDie()) return false;
  return engine::Math::Distance(car->transform()->position(), self()->position()) < eyeRadius;
}

bool ZombieEnemy::IsHitMe() {
  Car::Car* car = Guy();
  if (!car || car->IsDie()) return false;
  engine::CapsuleCollider* capsule = firstCapsule_.get();
  // Reached when Awake found no capsule in first place; the collider is then searched for on each
  // call.
  if (!capsule) capsule = dynamic_cast<engine::CapsuleCollider*>(GetComponent<engine::Collider>());
  if (!capsule) return false;
  engine::Vec3 p = self()->position();
  // The radius is added beyond both end points, so the tested shape is taller than the capsule's
  // height. ContactBox must enclose this same shape: change them together.
  return Physics().CheckCapsule(
      p, p + engine::Vec3(0, capsule->height(), 0), capsule->radius(), LayersManager::LAYER_MASK_PLAYER);
}

bool ZombieEnemy::ContactBox(const engine::Vec3& p, engine::Vec3& boxMin, engine::Vec3& boxMax) const {
  engine::CapsuleCollider* capsule = firstCapsule_.get();
  if (!capsule) return false;
  const engine::Vec3 top = p + engine::Vec3(0, capsule->height(), 0);
  const float r = capsule->radius();
  // Bad values go to the query, which reports them.
  if (!engine::Math::IsFinite(p) || !engine::Math::IsFinite(top) || !std::isfinite(r) || r < 0) return false;
  // A box wider than the query's own quick test: a miss here is a miss there.
  const engine::Vec3 pad(r + 0.1f);
  // With p at the origin, height 2 and radius 0.5, the box runs from -0.6 to 0.6 in x and z and
  // from -0.6 to 2.6 in y.
  boxMin = glm::min(p, top) - pad;
  boxMax = glm::max(p, top) + pad;
  return true;
}

bool ZombieEnemy::SurelyUntouched(const engine::Vec3& p) {
  if (!firstCapsule_) return false;
  // Without a physics system nothing is proven, so the answer is false and the caller falls back
  // to the full query.
  if (!physics_ && !(physics_ = world()->FindSystem<engine::PhysicsWorld>())) return false;
  engine::Vec3 lo, hi;
  if (!ContactBox(p, lo, hi)) return false;
  return !physics_->MayOverlapLayers(lo, hi, LayersManager::LAYER_MASK_PLAYER);
}

bool ZombieEnemy::RayMayReachPlayer(const engine::Vec3& from, const engine::Vec3& dir, float length) {
  if (!physics_ && !(physics_ = world()->FindSystem<engine::PhysicsWorld>())) return true;
  if (!engine::Math::IsFinite(from) || !engine::Math::IsFinite(dir) || !std::isfinite(length)) return true;
  engine::Vec3 lo, hi;
  bool empty = true;
  // The quick test the queries use; it applies pending changes as the ray would.
  if (!physics_->LayerBounds(LayersManager::LAYER_MASK_PLAYER, lo, hi, empty)) return true;  // crowded
  if (empty) return false;
  // The segment against the box grown by more than the queries' tolerance
  // (slabs, in double: no rounding decides a miss).
  const double pad = 0.1;
  // t0 to t1 is the stretch of the ray still inside the slabs seen so far. A box starting at x = 5
  // is entered at 4.9 by a ray from 0 along x; with length 4, t0 passes t1 and the ray misses.
  double t0 = 0, t1 = std::max(0.0, static_cast<double>(length));
  for (int a = 0; a < 3; ++a) {
    const double o = from[a], d = dir[a], mn = lo[a] - pad, mx = hi[a] + pad;
    // A ray parallel to this slab would divide by almost zero. It misses if it starts outside, and
    // otherwise this axis sets no limit.
    if (std::abs(d) < 1e-12) {
      if (o < mn || o > mx) return false;
      continue;
    }
    double ta = (mn - o) / d, tb = (mx - o) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

bool ZombieEnemy::isObstacle() const {
  if (!colli) return false;
  float c = colli->center().y;
  // The ray starts at nine tenths of the collider centre's height, and reaches 2.2 radii: 1.1 for
  // a radius of 0.5.
  engine::Vec3 from = self()->position() + engine::Vec3(0, c - 0.1f * c, 0);
  int mask = LayersManager::LAYER_MASK_ENVIRONMENT_STATIC | LayersManager::LAYER_MASK_ENVIRONMENT_CRASH |
             LayersManager::LAYER_MASK_NO_WALK;
  auto& physics = Physics();
  const engine::Vec3 dir = Direction();
  const float length = 2.2f * colli->radius();
  if (world()->System<ClearWays>().SurelyClear(physics, from, dir, length, mask)) return false;
  return physics.Raycast(from, dir, length, mask);
}

// Sets only the walking direction; the caller has to apply the returned rotation for the body to
// face the same way.
engine::Quat ZombieEnemy::MakeRandomRotation() {
  float angle = Utils::RandomRange(-180.f, 180.f);
  engine::Quat q = engine::Math::AngleAxis(angle, engine::Math::Up);
  SetDirection(q * engine::Math::Forward);
  return q;
}

engine::Co ZombieEnemy::CalculateCountHitCoin(ThrowedCoin coin, engine::Ref<engine::Transform> body,
                                              float waitTime) {
  --countHitForCoin;
  co_await engine::Seconds(waitTime);
  // Kills during the wait count too: from 3, three quick kills bring the counter to 0, and the
  // first routine to resume throws the coin. It refills the counter at once, so the others leave
  // here.
  if (countHitForCoin > 0) co_return;
  countHitForCoin = Utils::RandomRange(THROW_COIN_COUNT_MIN, THROW_COIN_COUNT_MAX);
  // Tested after the wait, as the body may be gone by then. The counter is already refilled, so
  // this coin is skipped, not postponed.
  if (!coin.coin || !body) co_return;
  engine::World* w = body->world();
  engine::GameObject* c =
      w->Instantiate(*coin.coin, body->position() + engine::Vec3(0, 1, 0), engine::Math::Identity);
  if (auto* rb = c->GetComponent<engine::Rigidbody>()) {
    rb->AddForce(engine::Vec3(0, Utils::RandomRange(coin.forceUp * 10.f, coin.forceUp * 15.f), 0),
                 engine::ForceMode::VelocityChange);
    rb->AddTorque(engine::Vec3(0, Utils::RandomRange(coin.forceRot * 3.f, coin.forceRot * 10.f), 0),
                  engine::ForceMode::VelocityChange);
  }
  w->Destroy(c, static_cast<float>(THROW_COIN_LIVE_TIME));
}

namespace {
// Initialisers in one source file run from top to bottom, so ThrowedCoin is registered before
// ZombieEnemy, which has a field of that type.
const auto kRegCoin = engine::Register<ZombieEnemy::ThrowedCoin>("ThrowedCoin")
                          .Field("coin", &ZombieEnemy::ThrowedCoin::coin)
                          .Field("forceUp", &ZombieEnemy::ThrowedCoin::forceUp)
                          .Field("forceRot", &ZombieEnemy::ThrowedCoin::forceRot);
const auto kReg = engine::Register<ZombieEnemy, UnitBase>("ZombieEnemy")
                      .Field("eyeRadius", &ZombieEnemy::eyeRadius)
                      .Field("moveSpeed", &ZombieEnemy::moveSpeed)
                      .Field("hitCountValue", &ZombieEnemy::hitCountValue)
                      .Field("animSpeedIdle", &ZombieEnemy::animSpeedIdle)
                      .Field("animSpeedWalk", &ZombieEnemy::animSpeedWalk)
                      .Field("throwedCoin", &ZombieEnemy::throwedCoin)
                      .Property("IsNearCar", &ZombieEnemy::IsNearCar)
                      .Property("IsHitMe", &ZombieEnemy::IsHitMe)
                      .Property("isObstacle", &ZombieEnemy::isObstacle);
}  // namespace

}  // namespace Vantor::Game::Enemy::Zombie
