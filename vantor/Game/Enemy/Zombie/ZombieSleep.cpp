#include "vantor/Game/Enemy/Zombie/ZombieSleep.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Enemy/Zombie/ZombieSmall.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Enemy::Zombie {

namespace {
bool Later(const auto& a, const auto& b) { return a.key > b.key; }

// How far the faces of `to` lie outside those of `from`, the largest.
float Outgrowth(const engine::Vec3& fromMin, const engine::Vec3& fromMax, const engine::Vec3& toMin,
                const engine::Vec3& toMax) {
  const engine::Vec3 out = glm::max(fromMin - toMin, toMax - fromMax);
  return std::max({0.f, out.x, out.y, out.z});
}
}  // namespace

bool ZombieSleep::Sample(Box& out) {
  Car::Car* car = car_.get();
  if (!car) return false;
  const engine::Vec3 p = car->transform()->position();
  engine::Vec3 lo, hi;
  bool empty = true;
  if (!world().System<engine::PhysicsWorld>().LayerBounds(LayersManager::LAYER_MASK_PLAYER, lo, hi, empty))
    return false;
  out.min = empty ? p : glm::min(lo, p);
  out.max = empty ? p : glm::max(hi, p);
  return engine::Math::IsFinite(out.min) && engine::Math::IsFinite(out.max);
}

void ZombieSleep::Grow(const Box& now) {
  if (sampled_) travel_ += Outgrowth(reach_.min, reach_.max, now.min, now.max);
  reach_ = now;
  sampled_ = true;
}

void ZombieSleep::WakeAll() {
  std::vector<Sleeper> all;
  all.swap(heap_);
  for (Sleeper& s : all)
    if (ZombieSmall* z = s.z.get(); z && z->sleepSerial_ == s.serial) z->WakeFromSleep();
  sampled_ = false;
}

void ZombieSleep::WakeDue() {
  while (!heap_.empty() && heap_.front().key <= travel_) {
    std::pop_heap(heap_.begin(), heap_.end(), Later<Sleeper, Sleeper>);
    Sleeper s = std::move(heap_.back());
    heap_.pop_back();
    if (ZombieSmall* z = s.z.get(); z && z->sleepSerial_ == s.serial) z->WakeFromSleep();
  }
}

void ZombieSleep::BeginFrame() {
  if (off_ || !car_) {
    if (!heap_.empty()) WakeAll();
    return;
  }
  Box now;
  if (!Sample(now) || anim()->posing()) {
    // Sleepers missed the last Update as it saw the car, and wake to it.
    WakeAll();
    frame_ = 0;
    return;
  }
  Grow(now);
  WakeDue();
  carPos_ = car_->transform()->position();
  carVersion_ = car_->transform()->poseVersion();
  frame_ = world().time().frameCount;
}

void ZombieSleep::PostUpdate() {
  if (off_ || !car_ || frame_ != world().time().frameCount) return;
  Box now;
  if (!Sample(now)) {
    WakeAll();
    frame_ = 0;
    return;
  }
  // Sleepers took the car where it stood before Update, and a reach that
  // moves in Update by no more than the margin.
  if (car_->transform()->poseVersion() != carVersion_ ||
      Outgrowth(reach_.min, reach_.max, now.min, now.max) > kMargin) {
    off_ = true;
    WakeAll();
    return;
  }
  Grow(now);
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
  const engine::Vec3 gap = glm::max(glm::max(reach_.min - p, p - reach_.max), engine::Vec3(0));
  const float sight = (engine::Math::Magnitude(gap) - eyeRadius) / std::sqrt(3.f);
  const engine::Vec3 apart = glm::max(reach_.min - boxMax, boxMin - reach_.max);
  const float touch = std::max({apart.x, apart.y, apart.z});
  const float clearance = std::min(sight, touch) - kMargin;
  if (!(clearance > kMargin)) {
    // Near: sleep would not last. The car rarely leaves within a few frames.
    z.sleepNotBefore_ = world().time().frameCount + kNearRetry;
    return false;
  }
  if (!world().Sleep(&z)) return false;
  heap_.push_back({travel_ + clearance, engine::Ref<ZombieSmall>(&z), ++z.sleepSerial_});
  std::push_heap(heap_.begin(), heap_.end(), Later<Sleeper, Sleeper>);
  ++sleeps_;
  return true;
}

}  // namespace Vantor::Game::Enemy::Zombie
