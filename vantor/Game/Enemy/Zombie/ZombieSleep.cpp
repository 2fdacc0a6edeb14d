#include "vantor/Game/Enemy/Zombie/ZombieSleep.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Enemy/Zombie/ZombieSmall.h"

namespace Vantor::Game::Enemy::Zombie {

void ZombieSleep::Wake(engine::Behaviour& z) { static_cast<ZombieSmall&>(z).WakeFromSleep(); }

bool ZombieSleep::Sample(Sleepers::Box& out) {
  Car::Car* car = car_.get();
  if (!car) return false;
  const engine::Vec3 p = car->transform()->position();
  engine::Vec3 lo, hi;
  const LayerReach layer = PlayerLayerBounds(world(), lo, hi);
  if (layer == LayerReach::unbounded) return false;
  const bool empty = layer == LayerReach::empty;
  out.min = empty ? p : glm::min(lo, p);
  out.max = empty ? p : glm::max(hi, p);
  return engine::Math::IsFinite(out.min) && engine::Math::IsFinite(out.max);
}

void ZombieSleep::WakeAll() { sleepers_.WakeAll(Wake); }

void ZombieSleep::BeginFrame() {
  if (off_ || !car_) {
    if (!sleepers_.empty()) WakeAll();
    return;
  }
  Sleepers::Box now;
  if (!Sample(now) || anim()->posing()) {
    // Sleepers missed the last Update as it saw the car, and wake to it.
    WakeAll();
    frame_ = 0;
    return;
  }
  sleepers_.Begin(now, Wake);
  carPos_ = car_->transform()->position();
  carVersion_ = car_->transform()->poseVersion();
  frame_ = world().time().frameCount;
}

void ZombieSleep::PostUpdate() {
  if (off_ || !car_ || frame_ != world().time().frameCount) return;
  Sleepers::Box now;
  if (!Sample(now)) {
    WakeAll();
    frame_ = 0;
    return;
  }
  // Sleepers took the car where it stood before Update, and a reach that
  // moves in Update by no more than the margin (taken when it did).
  if (car_->transform()->poseVersion() != carVersion_ || !sleepers_.End(now, kMargin)) {
    off_ = true;
    WakeAll();
  }
}

const engine::AnimationSystem* ZombieSleep::anim() {
  if (!anim_) anim_ = &world().System<engine::AnimationSystem>();
  return anim_;
}

bool ZombieSleep::TrySleep(ZombieSmall& z, Car::Car& car, const engine::Vec3& p, float eyeRadius,
                           const engine::Vec3& boxMin, const engine::Vec3& boxMax) {
  if (off_) return false;
  if (car_.get() != &car) {
    if (!car_) car_ = &car;  // sampled from the next frame on
    return false;
  }
  if (frame_ != world().time().frameCount) return false;
  // Sight: the car is in the reach box; touch: the layer's bounds are. Both
  // stay out of reach while the box's faces have moved out by less than this.
  const Sleepers::Box& reach = sleepers_.reach();
  const engine::Vec3 gap = glm::max(glm::max(reach.min - p, p - reach.max), engine::Vec3(0));
  const float sight = (engine::Math::Magnitude(gap) - eyeRadius) / std::sqrt(3.f);
  const engine::Vec3 apart = glm::max(reach.min - boxMax, boxMin - reach.max);
  const float touch = std::max({apart.x, apart.y, apart.z});
  const float clearance = std::min(sight, touch) - kMargin;
  if (!(clearance > kMargin)) {
    // Near: sleep would not last. The car rarely leaves within a few frames.
    z.sleepNotBefore_ = world().time().frameCount + kNearRetry;
    return false;
  }
  if (!world().Sleep(&z)) return false;
  sleepers_.Add(z, z.sleepSerial_, clearance);
  return true;
}

}  // namespace Vantor::Game::Enemy::Zombie
