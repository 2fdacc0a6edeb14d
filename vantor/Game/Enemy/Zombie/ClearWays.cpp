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
  if (&physics != physics_ || version != version_ || layerMask != mask_ || triggers != triggers_) {
    boxes_.clear();
    physics_ = &physics;
    version_ = version;
    mask_ = layerMask;
    triggers_ = triggers;
  }
  const engine::Vec3 lo = glm::min(from, to) - engine::Vec3(kPad), hi = glm::max(from, to) + engine::Vec3(kPad);
  for (const Box& b : boxes_)
    if (HoldsRay(lo, hi, b.min, b.max)) return b.clear;
  if (boxes_.size() >= kMostBoxes) return false;
  Box& b = boxes_.emplace_back();
  b.min = lo - engine::Vec3(kReach);
  b.max = hi + engine::Vec3(kReach);
  b.clear = !physics.MayHitInBox(b.min, b.max, layerMask);
  return b.clear;
}

}  // namespace Vantor::Game::Enemy::Zombie
