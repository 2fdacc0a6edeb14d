#pragma once
// The physics world's private records and its Impl, shared by the
// PhysicsWorld*.cpp and Physics*.cpp files of this module only (it includes
// Bullet; nothing outside engine/physics includes it).
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayBroadphase.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline std::string VecText(const Vec3& v) { return Format("({0}, {1}, {2})", v.x, v.y, v.z); }

// What a Bullet collision object's user pointer names.
enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

// Points closer than this count as touching (Bullet keeps points a little
// apart as well, for its contact cache).
constexpr float kTouching = 0.0f;

struct BodyRec;
struct JointRec;

// One registered collider. It watches its transform: moves and layer
// changes put it on the world's list of colliders to look at.
struct ColliderRec final : TransformWatch {
  PhysicsWorld::Impl* im = nullptr;
  Collider* c = nullptr;
  Transform* t = nullptr;  // the collider's, kept (and watched)
  GameObject* go = nullptr;
  uint64_t serial = 0;
  BodyRec* owner = nullptr;  // the body it moves with (compound child or attached trigger)
  int child = -1;            // index in the owner's compound; -1 for an own object
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> meshVerts;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionObject> object;  // static scenery and triggers
  bool inWorld = false;                       // own object added to the Bullet world
  uint32_t indexed = 0;                       // layers it is listed under in the layer index
  bool needsAttach = true;                    // (re)build and attach at the next sync
  bool built = false;                         // shape valid
  std::array<float, 16> key{};
  uint64_t keyVersion = ~0ull;  // pose version the key's scale was read at
  uint64_t version = ~0ull;
  int layer = 0;
  bool trigger = false;
  float volume = 0;
  Vec3 localCenter{0};  // shape centre relative to the owner (body space), for the centre of mass

  // Change lists (PhysicsSync.cpp).
  uint64_t order = 0;                    // registration order: the order Bullet hears of colliders
  ColliderRec* sameTransform = nullptr;  // the next collider watching the same transform
  bool touched = false;                  // listed in Impl::touched
  bool attachQueued = false;             // listed in Impl::attachQueue
  bool rebuild = false;                  // a mesh's data changed; its key holds only the counts

  // The step world (PhysicsWorld.cpp).
  bool boxFresh = false;  // its broadphase box was set from its present pose (PushPoses)

  // Whether a trigger callback of this collider would reach anyone, as of
  // step `heardAt` (PhysicsTriggerPairs.cpp): no game code runs inside a
  // step, so the answer holds for every pair the step looks at.
  mutable uint64_t heardAt = 0;
  mutable bool heard = false;

  void PoseChanged() override;
  void LayerChanged() override { PoseChanged(); }
};

// One registered body.
struct BodyRec {
  PhysicsWorld::Impl* im = nullptr;
  Rigidbody* rb = nullptr;
  uint64_t serial = 0;
  btCompoundShape compound{true, 0};
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> attached;  // children and triggers, by serial
  std::vector<ColliderRec*> children;  // compound order
  bool inWorld = false;
  uint32_t indexed = 0;  // layers it is listed under in the layer index
  bool refused = false;
  bool needsBuild = true;
  bool wasActive = false;  // awake when the step began
  uint64_t version = ~0ull;
  Vec3 com{0};
  uint32_t childLayers = 0;
  // Applied scene data (a change rebuilds the body).
  float mass = 0, drag = -1, angularDrag = -1;
  bool useGravity = false, isKinematic = false, autoCom = false;
  int constraints = -1;
  Vec3 comField{0};
  // The step's damping factors, (1 - damping) to the power of the step,
  // kept with what they were raised from (StepWorld::predictUnconstraintMotion).
  float dampingStep = -1, linearDamping = 0, angularDamping = 0;
  float linearFactor = 1, angularFactor = 1;
  // The step world's last box of the compound at the body's pose, with what
  // it was made from (StepWorld::UpdateBox).
  btTransform boxPose;
  int boxRevision = -1, boxChildren = -1;
  btScalar boxMargin = 0;
  btVector3 boxLo, boxHi;
};

struct JointRec {
  Joint* j = nullptr;
  std::unique_ptr<btTypedConstraint> c;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  Rigidbody* builtConnected = nullptr;
  bool dirty = true;
  bool reported = false;
  bool broken = false;
};

// Bodies, triggers and layers decide which pairs Bullet looks at.
struct PairFilter : btOverlapFilterCallback {
  PhysicsWorld::Impl* im = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The dispatcher's algorithm for a pair of box, sphere and capsule shapes:
// Bullet's, or a quiet one for a trigger pair no callback would reach
// (PhysicsTriggerPairs.cpp); a pair of two solid shapes takes `solid` where
// it is set.
struct TriggerPairFunc final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithmCreateFunc* bullet = nullptr;
  btCollisionAlgorithmCreateFunc* solid = nullptr;
  const bool* quiet = nullptr;
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override;
};

// The dispatcher's algorithm for a compound and another shape: a lean form of
// Bullet's for a body of one shape, Bullet's own for the rest
// (PhysicsCompoundPairs.cpp). m_swapped: the compound is the second object.
struct CompoundPairFunc final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithmCreateFunc* bullet = nullptr;
  const bool* lean = nullptr;
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override;
};

// Compound children (the shapes of bodies) obey the layers of their own objects.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1);
void TickCallback(btDynamicsWorld* world, btScalar step);

// The Bullet objects in the world listed by layer (a body under each layer
// of its shapes), so that a query for a sparse mask (the car's layer) tests
// those few objects instead of walking the broadphase past every zombie.
class LayerIndex {
 public:
  /// Lists `o` under `layers` instead of `listed` (0 takes it out).
  void Set(const btCollisionObject* o, uint32_t& listed, uint32_t layers);
  /// Objects listed under the layers of `mask`, counting repeats.
  size_t Count(uint32_t mask) const;
  const std::vector<const btCollisionObject*>& Layer(int layer) const {
    return byLayer_[static_cast<size_t>(layer)];
  }
  /// Changes whenever a listed object's broadphase bounds may have: a listing
  /// changed (Set), a step or a sync moved poses (BoundsMoved).
  uint64_t version() const { return version_; }
  void BoundsMoved() { ++version_; }

 private:
  std::array<std::vector<const btCollisionObject*>, 32> byLayer_;
  uint64_t version_ = 0;
};

// Bullet's island manager, whose two per-step passes give every object an
// island tag and companion id; only bodies take part in islands, so the
// passes visit the bodies and leave scenery with the values Bullet would give
// it (tag -1, companion -2, hit fraction 1), set once when it joins.
class StepIslands : public btSimulationIslandManager {
 public:
  explicit StepIslands(const class StepWorld& world) : world_(world) {}
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;

 private:
  const StepWorld& world_;
};

// Bullet's world with its per-step passes (bounds, kinematic moves, islands)
// visiting only what can move instead of every object: scenery (a crowd of
// zombie triggers included) sleeps from the moment it is added, and Bullet
// never wakes a static object unless told to.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config);
  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* o) override;
  void removeRigidBody(btRigidBody* body) override;
  /// As btCollisionWorld::updateAabbs, in the same order.
  void updateAabbs() override;
  /// Every rigid body (kinematic ones too), in world order.
  const std::vector<btCollisionObject*>& Bodies() const;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;

 private:
  void UpdateBox(btCollisionObject* o);
  void Forget(btCollisionObject* o);
  void Sort() const;

  StepIslands islands_{*this};
  std::vector<btCollisionObject*> bodies_;  // rigid bodies
  std::vector<btCollisionObject*> awake_;   // objects that are not bodies and may be awake
  // Sorted by world index when first needed after a change (adding and
  // removing objects is what moves world indices).
  mutable std::vector<btCollisionObject*> bodyOrder_, moverOrder_;
  mutable bool sorted_ = false;
};

struct PairKey {
  uint64_t sa, sb;
  Ref<Collider> a, b;
  bool operator<(const PairKey& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
  bool operator==(const PairKey& o) const { return sa == o.sa && sb == o.sb; }
};

struct PhysicsWorld::Impl {
  PhysicsWorld& self;
  // Bullet writes through the whole of each pool when it makes it; its
  // defaults (4,096 contact manifolds and 4,096 pair algorithms, 4.4 MB) cost
  // about 1,100 page faults at every start, far more than a level uses.
  // Past the end of a pool Bullet takes the memory from the heap.
  static btDefaultCollisionConstructionInfo Pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  btDefaultCollisionConfiguration config{Pools()};
  btCollisionDispatcher dispatcher{&config};
  std::array<TriggerPairFunc, 9> triggerPairFuncs;
  // Solid spheres against boxes: Bullet's closed-form sphere-box test in
  // place of its general convex one (GJK), about five times cheaper.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  bool quietTriggers = true;
  void QuietTriggerPairs();
  std::array<CompoundPairFunc, 2> compoundPairs;
  bool leanCompounds = true;
  void LeanCompoundPairs();
  RayBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld dyn{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::array<uint32_t, 32> matrix{};
  Vec3 gravity{0, -9.81f, 0};
  float dt = Time::kFixedDeltaTime;

  std::vector<std::unique_ptr<ColliderRec>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<WheelCollider*> wheels;
  // --- the wheels' order in a step (PhysicsWorld.cpp) -------------------------------
  // Front to back; on each axle left to right on even steps, right to left
  // on odd ones; built again when a wheel joins or leaves.
  std::vector<WheelCollider*> wheelOrder[2];
  bool wheelOrderStale = true;
  void OrderWheels();
  bool dirty = false;
  uint64_t stepCount = 0;

  std::vector<PairKey> triggerPairs;      // found in the running step
  std::vector<PairKey> lastTriggerPairs;  // delivered after the previous step
  std::vector<ContactPair> contacts;
  LayerIndex layerIndex;
  // The quick overlap test's union of bounds per mask (PhysicsLayerBounds.cpp).
  struct LayerBox {
    uint32_t mask = 0;
    uint64_t version = ~uint64_t{0};
    bool crowded = false, empty = true;
    btDbvtVolume box;
  };
  std::array<LayerBox, 4> layerBoxes;
  size_t nextLayerBox = 0, lastLayerBox = 0;
  btCollisionObject probe;  // the shape of an overlap query, reused

  explicit Impl(PhysicsWorld& s);
  ~Impl();

  bool Collides(int la, int lb) const { return (matrix[static_cast<size_t>(la)] >> lb) & 1u; }

  // --- resolving Bullet objects --------------------------------------------------
  ColliderRec* Resolve(const btCollisionObject* o, int index) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
      auto* b = static_cast<BodyRec*>(o->getUserPointer());
      if (index >= 0 && static_cast<size_t>(index) < b->children.size())
        return b->children[static_cast<size_t>(index)];
      if (b->children.size() == 1) return b->children[0];
    }
    return nullptr;
  }

  // --- colliders (PhysicsColliders.cpp) -------------------------------------------
  /// What a collider's Bullet shape is built from; a change rebuilds it.
  static std::array<float, 16> KeyOf(const Collider& c, const ColliderShape& s, const Vec3& sc) {
    std::array<float, 16> k{};
    k[0] = static_cast<float>(s.kind);
    k[1] = s.center.x, k[2] = s.center.y, k[3] = s.center.z;
    k[4] = s.size.x, k[5] = s.size.y, k[6] = s.size.z;
    k[7] = s.radius, k[8] = s.height, k[9] = static_cast<float>(s.direction);
    k[10] = sc.x, k[11] = sc.y, k[12] = sc.z;
    k[13] = c.isTrigger() ? 1.f : 0.f;
    k[14] = s.vertices ? static_cast<float>(s.vertices->size()) : 0.f;
    k[15] = s.triangles ? static_cast<float>(s.triangles->size()) : 0.f;
    return k;
  }
  void NeedsAttach(ColliderRec& r) {
    r.needsAttach = true;
    if (!r.attachQueued) {
      r.attachQueued = true;
      attachQueue.push_back({r.order, &r});
    }
  }
  static void Refuse(const Collider& c, const std::string& why);
  bool BuildShape(ColliderRec& r);
  static bool ObjectPose(const ColliderRec& r, btTransform& out);
  void RemoveOwnObject(ColliderRec& r);
  void DetachFromBody(ColliderRec& r);
  void Attach(ColliderRec& r);

  // --- bodies (PhysicsBodies.cpp) ---------------------------------------------------
  static void RefuseBodyLog(const Rigidbody& rb, const std::string& why);
  void TakeOut(BodyRec& b);
  bool ParamsChanged(const BodyRec& b) const;
  void Build(BodyRec& b);
  void ReadBack(BodyRec& b);
  void RemoveBodyRec(BodyRec& b);

  // --- joints (PhysicsJoints.cpp) ---------------------------------------------------
  void DropConstraint(JointRec& j);
  void BuildJoint(JointRec& j);
  void CheckBrokenJoints();

  // --- syncing the scene into the simulation (PhysicsSync.cpp) ------------------------
  // Change lists instead of scans: the colliders whose fields, layer or pose
  // changed since the sync last looked, those waiting for Attach, and the
  // ones a sync is working through; each taken in registration order, as a
  // scan of all colliders would meet them. Entries: (order, record).
  using Listed = std::pair<uint64_t, ColliderRec*>;
  std::vector<Listed> touched;
  std::vector<Listed> attachQueue;
  std::vector<Listed> syncing;  // looked at by DetectChanges, posed by PushPoses
  std::vector<Listed> scratch;
  std::vector<Listed> sortTmp;  // the sorts' scratch (OrderSort.h)
  uint64_t nextOrder = 0;
  void Touch(ColliderRec& r) {
    if (!r.touched) {
      r.touched = true;
      touched.push_back({r.order, &r});
    }
  }
  void Watch(ColliderRec& r);
  /// Off every list and its transform, before the record goes.
  void Unlist(ColliderRec& r);

  void ApplyChanges();
  void DetectChanges();
  void PushPoses();
  void PushMotion();
  void PullPoses();

  // --- pairs found by the step (PhysicsContacts.cpp) ----------------------------------
  // A touching point of two solid colliders, as CollectPairs finds it.
  struct Touching {
    ColliderRec *a, *b;  // a has the lower serial
    Vec3 point, normal;
    float separation;
    size_t found;  // place in the order Bullet's manifolds gave it
  };
  std::vector<Touching> touching;  // CollectPairs' scratch
  void CollectPairs();
  enum class TriggerEvent { Enter, Stay, Exit };
  static void Notify(Collider* me, Collider* other, TriggerEvent e);
  void DeliverTriggers();

  // --- queries (PhysicsQueries.cpp) -------------------------------------------------

  struct QueryFilter {
    const Impl* im;
    uint32_t mask;
    bool triggers;
    const BodyRec* ignore = nullptr;
    bool solidOnly = false;
    // A ray that starts inside a box, sphere or capsule of the scenery (not
    // of a body) and heads further in meets it at once (the wheel probes: a
    // wheel whose top is in the ground is fully compressed).
    bool insideHits = false;

    bool Accept(const ColliderRec* r) const {
      // The layer first: most refused colliders are on other layers, and the
      // record holds it (the collider itself is a read further).
      if (!r || !((mask >> r->layer) & 1u)) return false;
      if (!r->c->simulated_) return false;
      if (r->trigger && (!triggers || solidOnly)) return false;
      if (ignore && r->owner == ignore) return false;
      return true;
    }
    bool Proxy(const btBroadphaseProxy* proxy) const {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == kColliderObject)
        return Accept(static_cast<const ColliderRec*>(o->getUserPointer()));
      if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        return b != ignore && (b->childLayers & mask) != 0;
      }
      return false;
    }
  };

  QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction q) const;
  bool Clip(const Vec3& origin, const Vec3& dir, float maxDistance, float pad, float& t0, float& t1) const;
  bool RayArgs(const char* what, const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir,
               float& len) const;

  struct Hit {
    float distance;
    ColliderRec* rec;
    Vec3 normal;
  };

  struct RayCallback;
  bool exactRays = true;
  // With exactRays: boxes too, not only spheres and capsules.
  bool exactBoxRays = true;
  // Rays (PhysicsRays.cpp): the walks' scratch, kept between rays.
  std::vector<const btDbvtNode*> rayStack;
  std::vector<RayBroadphase::Pending> rayQueue;
  /// The nearest hit of btCollisionWorld::rayTest, with exact tests for primitives.
  void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
               bool insideHits = false);
  /// Every hit, in the order btCollisionWorld::rayTest reports them.
  void RayTestAll(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
  bool CastRay(const Vec3& origin, const Vec3& dir, float len, const QueryFilter& f, RaycastHit* out);
  struct OverlapCallback;
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                                 bool first);
};

}  // namespace engine
