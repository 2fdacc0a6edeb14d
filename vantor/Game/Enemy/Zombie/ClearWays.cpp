#include "vantor/Game/Enemy/Zombie/ClearWays.h"

#include "engine/physics/PhysicsWorld.h"

namespace Vantor::Game::Enemy::Zombie {

namespace {
bool HoldsRay(const engine::Vec3& lo, const engine::Vec3& hi, const engine::Vec3& boxMin, const engine::Vec3& boxMax) {
  // Along the ground first: most boxes are elsewhere there.
  return lo.x >= boxMin.x && hi.x <= boxMax.x && lo.z >= boxMin.z && hi.z <= boxMax.z && lo.y >= boxMin.y &&
         hi.y <= boxMax.y;
}
}  // namespace

bool ClearWays::SurelyClear(engine::PhysicsWorld& physics, const engine::Vec3& from, const engine::Vec3& dir,
                            float length, int layerMask) {
  const engine::Vec3 to = from + dir * length;
  // Bad values go to the ray, which reports them.
  if (!(length > 0) || !engine::Math::IsFinite(from) || !engine::Math::IsFinite(to)) return false;
  // Pending changes are applied here, where the ray would apply them.
  const uint64_t version = physics.queryVersion();
  const bool triggers = physics.queriesHitTriggers();
  if (&physics != physics_ || layerMask != mask_ || triggers != triggers_) {
    physics_ = &physics;
    mask_ = layerMask;
    triggers_ = triggers;
    Forget(version);
  } else if (version != version_) {
    if ((made_ >= keepFrom_ || keptHits_ >= keepFrom_) && StillClear(physics, layerMask)) {
      version_ = version;  // every clear box still is
      made_ = keptHits_ = 0;
      firstNew_ = boxes_.size();
    } else {
      Forget(version);
    }
  }
  const engine::Vec3 lo = glm::min(from, to) - engine::Vec3(kPad), hi = glm::max(from, to) + engine::Vec3(kPad);
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (const Box& b = boxes_[i]; HoldsRay(lo, hi, b.min, b.max)) {
      keptHits_ += i < firstNew_;
      return b.clear;
    }
  if (boxes_.size() >= kMostBoxes) {
    if (firstNew_ == 0) return false;  // all made in this state
    boxes_.erase(boxes_.begin());      // the oldest, kept from an earlier one
    --firstNew_;
  }
  ++made_;
  Box& b = boxes_.emplace_back();
  b.min = lo - engine::Vec3(kReach);
  b.max = hi + engine::Vec3(kReach);
  b.clear = !physics.MayHitInBox(b.min, b.max, layerMask);
  return b.clear;
}

bool ClearWays::StillClear(engine::PhysicsWorld& physics, int layerMask) {
  if (waitToKeep_ > 0) {
    --waitToKeep_;
    return false;
  }
  std::erase_if(boxes_, [](const Box& b) { return !b.clear; });
  if (boxes_.empty()) return false;
  engine::Vec3 lo = boxes_[0].min, hi = boxes_[0].max;
  for (const Box& b : boxes_) {
    lo = glm::min(lo, b.min);
    hi = glm::max(hi, b.max);
  }
  // Nothing a ray looks at meets their union, so none meets any of them.
  if (hi.x - lo.x <= kWidestKept && hi.z - lo.z <= kWidestKept && !physics.MayHitInBox(lo, hi, layerMask))
    return true;
  waitToKeep_ = kWaitAfterMiss;
  return false;
}

void ClearWays::Forget(uint64_t version) {
  boxes_.clear();
  version_ = version;
  made_ = keptHits_ = firstNew_ = 0;
}

}  // namespace Vantor::Game::Enemy::Zombie
