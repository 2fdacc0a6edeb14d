#include "vantor/Game/GiftPlacer/PickupSleep.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::GiftPlacer {

namespace {
bool Later(const auto& a, const auto& b) { return a.key > b.key; }

// How far the faces of `to` lie outside those of `from`, the largest (in
// double: the differences of the floats the bounds are made of are exact).
double Outgrowth(const glm::dvec3& fromMin, const glm::dvec3& fromMax, const glm::dvec3& toMin,
                 const glm::dvec3& toMax) {
  const glm::dvec3 out = glm::max(fromMin - toMin, toMax - fromMax);
  return std::max({0.0, out.x, out.y, out.z});
}
}  // namespace

PickupSleep::Bounds PickupSleep::Sample(Box& out) {
  engine::Vec3 lo, hi;
  bool empty = true;
  if (!world().System<engine::PhysicsWorld>().LayerBounds(LayersManager::LAYER_MASK_PLAYER, lo, hi, empty))
    return Bounds::unbounded;
  if (empty) return Bounds::empty;
  if (!engine::Math::IsFinite(lo) || !engine::Math::IsFinite(hi)) return Bounds::unbounded;
  out.min = glm::dvec3(lo);
  out.max = glm::dvec3(hi);
  return Bounds::bounded;
}

void PickupSleep::Wake(const Sleeper& s) {
  if (engine::Behaviour* b = s.b.get(); b && *s.serial == s.sleep) world().Wake(b);
}

void PickupSleep::WakeAll() {
  std::vector<Sleeper> all;
  all.swap(heap_);
  for (const Sleeper& s : all) Wake(s);
  sampled_ = false;
}

void PickupSleep::BeginFrame() {
  if (off_) return;
  Box now;
  if (Sample(now) != Bounds::bounded) {
    if (!heap_.empty()) WakeAll();
    sampled_ = false;
    frame_ = 0;
    return;
  }
  if (sampled_) travel_ += Outgrowth(reach_.min, reach_.max, now.min, now.max);
  reach_ = now;
  sampled_ = true;
  while (!heap_.empty() && heap_.front().key <= travel_) {
    std::pop_heap(heap_.begin(), heap_.end(), Later<Sleeper, Sleeper>);
    const Sleeper s = std::move(heap_.back());
    heap_.pop_back();
    Wake(s);
  }
  frame_ = world().time().frameCount;
}

void PickupSleep::PostUpdate() {
  if (off_ || frame_ != world().time().frameCount) return;
  Box now;
  const Bounds b = Sample(now);
  if (b == Bounds::empty) {  // nothing left on the layer to touch anything
    WakeAll();
    frame_ = 0;
    return;
  }
  // Sleepers took bounds that grow in Update by no more than the margin.
  const double grown = b == Bounds::bounded ? Outgrowth(reach_.min, reach_.max, now.min, now.max) : kMargin + 1;
  if (grown > kMargin) {
    off_ = true;
    WakeAll();
    return;
  }
  travel_ += grown;
  reach_ = now;
}

bool PickupSleep::TrySleep(engine::Behaviour& b, uint32_t& serial, const engine::Vec3& boxMin,
                           const engine::Vec3& boxMax) {
  if (off_ || frame_ != world().time().frameCount || !sampled_) return false;
  // The bounds stay clear of the box (on one axis at least) while their
  // faces have moved out by less than this.
  const glm::dvec3 apart = glm::max(reach_.min - glm::dvec3(boxMax), glm::dvec3(boxMin) - reach_.max);
  const double clearance = std::max({apart.x, apart.y, apart.z}) - kMargin;
  if (!(clearance > kMargin)) return false;  // near: sleep would not last
  if (!world().Sleep(&b)) return false;
  heap_.push_back({travel_ + clearance, engine::Ref<engine::Behaviour>(&b), &serial, ++serial});
  std::push_heap(heap_.begin(), heap_.end(), Later<Sleeper, Sleeper>);
  ++sleeps_;
  return true;
}

}  // namespace Vantor::Game::GiftPlacer
