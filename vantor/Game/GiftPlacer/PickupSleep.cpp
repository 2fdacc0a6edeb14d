#include "vantor/Game/GiftPlacer/PickupSleep.h"

#include <algorithm>

namespace Vantor::Game::GiftPlacer {

LayerReach PickupSleep::Sample(Sleepers::Box& out) {
  engine::Vec3 lo, hi;
  const LayerReach layer = PlayerLayerBounds(world(), lo, hi);
  if (layer != LayerReach::bounded) return layer;
  if (!engine::Math::IsFinite(lo) || !engine::Math::IsFinite(hi)) return LayerReach::unbounded;
  out.min = glm::dvec3(lo);
  out.max = glm::dvec3(hi);
  return LayerReach::bounded;
}

auto PickupSleep::waker() {
  return [this](engine::Behaviour& b) { world().Wake(&b); };
}

void PickupSleep::WakeAll() { sleepers_.WakeAll(waker()); }

void PickupSleep::BeginFrame() {
  if (off_) return;
  Sleepers::Box now;
  if (Sample(now) != LayerReach::bounded) {
    WakeAll();
    frame_ = 0;
    return;
  }
  sleepers_.Begin(now, waker());
  frame_ = world().time().frameCount;
}

void PickupSleep::PostUpdate() {
  if (off_ || frame_ != world().time().frameCount) return;
  Sleepers::Box now;
  const LayerReach layer = Sample(now);
  if (layer == LayerReach::empty) {  // nothing left on the layer to touch anything
    WakeAll();
    frame_ = 0;
    return;
  }
  // Sleepers took bounds that grow in Update by no more than the margin
  // (taken when they did).
  if (layer != LayerReach::bounded || !sleepers_.End(now, kMargin)) {
    off_ = true;
    WakeAll();
  }
}

bool PickupSleep::TrySleep(engine::Behaviour& b, uint32_t& serial, const engine::Vec3& boxMin,
                           const engine::Vec3& boxMax) {
  if (off_ || frame_ != world().time().frameCount || !sleepers_.sampled()) return false;
  // The bounds stay clear of the box (on one axis at least) while their
  // faces have moved out by less than this.
  const Sleepers::Box& reach = sleepers_.reach();
  const glm::dvec3 apart = glm::max(reach.min - glm::dvec3(boxMax), glm::dvec3(boxMin) - reach.max);
  const double clearance = std::max({apart.x, apart.y, apart.z}) - kMargin;
  if (!(clearance > kMargin)) return false;  // near: sleep would not last
  if (!world().Sleep(&b)) return false;
  sleepers_.Add(b, serial, clearance);
  return true;
}

}  // namespace Vantor::Game::GiftPlacer
