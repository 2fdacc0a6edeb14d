#pragma once
// Overlap checks against a sparse mask (the car's layer) that first ask the
// physics world whether anything on it is near at all: most zombies and
// gifts are far from the car, and building a query's shape costs more than
// the answer. Same answers as PhysicsWorld::CheckSphere / CheckCapsule.
#include <cmath>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace Vantor::Game {

namespace detail {
// Widens the box beyond the shape's own bounds (float rounding in Bullet's).
constexpr float kSparseOverlapPad = 0.05f;
}  // namespace detail

inline bool CheckSphereSparse(engine::PhysicsWorld& physics, const engine::Vec3& center, float radius,
                              int layerMask) {
  const engine::Vec3 pad(radius + detail::kSparseOverlapPad);
  // Bad input goes on to the query, which reports it.
  if (engine::Math::IsFinite(center) && std::isfinite(radius) && radius >= 0 &&
      !physics.MayOverlapLayers(center - pad, center + pad, layerMask))
    return false;
  return physics.CheckSphere(center, radius, layerMask);
}

inline bool CheckCapsuleSparse(engine::PhysicsWorld& physics, const engine::Vec3& p0, const engine::Vec3& p1,
                               float radius, int layerMask) {
  const engine::Vec3 pad(radius + detail::kSparseOverlapPad);
  if (engine::Math::IsFinite(p0) && engine::Math::IsFinite(p1) && std::isfinite(radius) && radius >= 0 &&
      !physics.MayOverlapLayers(glm::min(p0, p1) - pad, glm::max(p0, p1) + pad, layerMask))
    return false;
  return physics.CheckCapsule(p0, p1, radius, layerMask);
}

}  // namespace Vantor::Game
