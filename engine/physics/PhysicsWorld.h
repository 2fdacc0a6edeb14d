#pragma once
// The physics module of a World (world.System<PhysicsWorld>()): steps the
// simulation at the fixed 0.02 s, keeps transforms and bodies in step both
// ways, delivers trigger callbacks after each step, and answers queries.
//
// Each fixed step, in order: scene changes are applied (new, changed or
// moved colliders and bodies; joints); wheels apply their forces; the
// simulation advances one step; moved bodies write their poses back;
// OnTriggerEnter/Stay/Exit are delivered in the order of collider serials.
// Nothing the simulation reports changes the scene while it runs.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& w);
  ~PhysicsWorld() override;

  /// Before the other systems: their fixed work sees this step's poses.
  int Order() const override { return -100; }
  void FixedStep(float dt) override;

  // --- settings ----------------------------------------------------------------
  Vec3 Gravity() const;
  void SetGravity(const Vec3& g);
  /// Whether queries report trigger colliders (default true).
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
  /// Collision matrix of the layers 0..31 (all pairs collide at first).
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  /// The layers that collide with `layer`, as a mask.
  int LayerCollisionMask(int layer) const;
  /// Rays test spheres and capsules, and boxes unless `boxes` is false,
  /// exactly instead of by Bullet's iterative GJK cast, which stops up to
  /// 1 mm short of a surface and misses some short rays into large boxes.
  /// The default is (true, true).
  bool exactRayTests() const;
  void SetExactRayTests(bool exact, bool boxes = true);
  /// Trigger pairs no callback would reach skip Bullet's narrow phase (on by
  /// default; changes made after pairs exist apply to pairs found later).
  void SetQuietTriggerPairs(bool quiet);
  /// A body of one shape meets other objects through a lean form of
  /// Bullet's compound algorithm: the same contacts, made in the same order
  /// (on by default; applies to pairs found later).
  void SetLeanCompoundPairs(bool lean);

  // --- queries ------------------------------------------------------------------
  // Every query sees the scene as of the last step (or SyncTransforms), takes
  // a mask of layers, and refuses non-finite input with a logged error.

  /// First hit along the ray within maxDistance.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = kMaxRayDistance, int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kMaxRayDistance,
               int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Every collider along the ray, nearest first (one hit per collider).
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = kMaxRayDistance,
                                     int layerMask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// First hit of a sphere swept along the ray.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                  float maxDistance = kMaxRayDistance, int layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching the sphere, in creation order (serials).
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool CheckSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching the capsule around the segment p0-p1, in creation order.
  std::vector<Collider*> OverlapCapsule(const Vec3& p0, const Vec3& p1, float radius,
                                        int layerMask = kAllLayers,
                                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool CheckCapsule(const Vec3& p0, const Vec3& p1, float radius, int layerMask = kAllLayers,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// False when nothing on the mask's layers can meet the box: an overlap
  /// query whose shape lies inside it then finds nothing. A quick test before
  /// one (cheaper than building its shape) for sparse masks such as the car's
  /// layer; for a crowded mask it answers true. Sees what the queries see.
  bool MayOverlapLayers(const Vec3& boxMin, const Vec3& boxMax, int layerMask);
  /// The box MayOverlapLayers tests first: the union of the broadphase bounds
  /// of the objects on the mask's layers. False for a crowded mask (it then
  /// answers true for any box); `empty` when no object is listed.
  bool LayerBounds(int layerMask, Vec3& boxMin, Vec3& boxMax, bool& empty);
  /// False when nothing that a query with this mask and trigger rule looks
  /// at has broadphase bounds meeting the box: rays that lie inside the box
  /// then hit nothing. One walk of the broadphase for several short rays
  /// (cheaper than casting them when, as mostly, nothing is near).
  bool MayHitInBox(const Vec3& boxMin, const Vec3& boxMax, int layerMask,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Applies pending changes, as every query does first, and says which
  /// state of the broadphase the queries see: it changes whenever an object
  /// joins, leaves or changes layers and whenever a step or a sync may have
  /// moved bounds. While it stays the same, MayHitInBox gives the same answers.
  uint64_t queryVersion();

  /// Applies moved transforms and new or changed colliders now (queries
  /// otherwise see them after the next step).
  void SyncTransforms();
  /// Touching solid collider pairs found in the last step, in serial order.
  const std::vector<ContactPair>& Contacts() const;
  /// Colliders and bodies taking part in the simulation now.
  size_t colliderCount() const;
  size_t bodyCount() const;

  // --- engine internal: components register themselves ------------------------
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  /// A registered collider's shape fields changed (its setters call this);
  /// `rebuild` for data its description does not show (a mesh's vertices).
  void ColliderChanged(Collider* c, bool rebuild);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  /// Changes whenever a body joins or leaves (a Rigidbody becomes live or
  /// stops being live): what keeps a component's body found up its parents.
  uint64_t bodiesVersion() const { return bodiesVersion_; }
  /// Takes a body out of the simulation after a refused value.
  void RefuseBody(Rigidbody* rb);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  /// A wheel's ground probe: solid colliders on `layerMask`, never those of `ignore`.
  /// With exact tests, a probe that starts inside a box, sphere or capsule of
  /// the scenery (a collider without a body) and heads further in meets it at
  /// distance 0 (the suspension fully compressed), with the normal of the
  /// surface nearest to the start; inside a body's shape it passes on.
  bool WheelRaycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                    const Rigidbody* ignore, RaycastHit& hit);

  /// Bullet's own world (for benchmarks that compare against it); opaque here.
  void* nativeWorld();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  bool queriesHitTriggers_ = true;
  uint64_t bodiesVersion_ = 1;
};

}  // namespace engine
