/*
 * Forwards each query to the PhysicsWorld system looked up in the given World, and keeps no state
 * of its own. Results and arguments pass through unchanged, so the rules of a query are those of
 * the PhysicsWorld method it calls. The default masks differ: rays start from
 * kDefaultRaycastLayers, the sphere and capsule queries from kAllLayers.
 */
#pragma once
// Shorthands for the queries of a world's physics module:
//   Physics::Raycast(world, origin, dir, hit, 10, mask)
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::Physics {

inline bool Raycast(World& w, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                    float maxDistance = kMaxRayDistance, int layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  return w.System<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}
// Chosen when the fourth argument is not a RaycastHit. A layer mask must follow an explicit
// distance: an int given fourth converts to float and is taken as maxDistance.
inline bool Raycast(World& w, const Vec3& origin, const Vec3& direction, float maxDistance = kMaxRayDistance,
                    int layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  return w.System<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask, q);
}
// The vector is the caller's, but its raw pointers own nothing and must not be used after the
// colliders are destroyed.
inline std::vector<Collider*> OverlapSphere(World& w, const Vec3& center, float radius,
                                            int layerMask = kAllLayers,
                                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  return w.System<PhysicsWorld>().OverlapSphere(center, radius, layerMask, q);
}
inline bool CheckSphere(World& w, const Vec3& center, float radius, int layerMask = kAllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  return w.System<PhysicsWorld>().CheckSphere(center, radius, layerMask, q);
}
inline std::vector<Collider*> OverlapCapsule(World& w, const Vec3& p0, const Vec3& p1, float radius,
                                             int layerMask = kAllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  return w.System<PhysicsWorld>().OverlapCapsule(p0, p1, radius, layerMask, q);
}
inline bool CheckCapsule(World& w, const Vec3& p0, const Vec3& p1, float radius, int layerMask = kAllLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  return w.System<PhysicsWorld>().CheckCapsule(p0, p1, radius, layerMask, q);
}

}  // namespace engine::Physics
