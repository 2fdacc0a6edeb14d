#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat ToQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a Bullet collision object's user pointer names.
enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

// Points closer than this count as touching (Bullet keeps points a little
// apart as well, for its contact cache).
constexpr float kTouching = 0.0f;

// Unity-style drag (share of speed lost per second at small values) to
// Bullet's damping, which takes (1 - d) to the power of the step.
float DampingFor(float drag, float dt) {
  if (!(drag > 0)) return 0;
  float keep = 1.f - drag * dt;
  if (keep <= 0) return 1;
  return 1.f - std::pow(keep, 1.f / dt);
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

std::string VecText(const Vec3& v) { return Format("({0}, {1}, {2})", v.x, v.y, v.z); }

// Orthonormal frame whose `axisIndex` column is `axis`.
btMatrix3x3 FrameAround(const Vec3& axis, const Vec3& hint, int axisIndex) {
  Vec3 a = Math::Normalized(axis);
  if (Math::SqrMagnitude(a) < 0.5f) a = Math::Right;
  Vec3 h = hint - a * Math::Dot(hint, a);
  if (Math::SqrMagnitude(h) < 1e-6f) {
    Vec3 alt = std::fabs(a.y) < 0.9f ? Math::Up : Math::Right;
    h = alt - a * Math::Dot(alt, a);
  }
  h = Math::Normalized(h);
  Vec3 t = Math::Cross(a, h);
  Vec3 c0, c1, c2;
  if (axisIndex == 0) {
    c0 = a, c1 = h, c2 = t;
  } else {
    c2 = a, c0 = h, c1 = Math::Cross(c2, c0);
  }
  return btMatrix3x3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
}

}  // namespace

struct BodyRec;
struct JointRec;

// One registered collider.
struct ColliderRec {
  PhysicsWorld::Impl* im = nullptr;
  Collider* c = nullptr;
  uint64_t serial = 0;
  BodyRec* owner = nullptr;  // the body it moves with (compound child or attached trigger)
  int child = -1;            // index in the owner's compound; -1 for an own object
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> meshVerts;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionObject> object;  // static scenery and triggers
  bool inWorld = false;                       // own object added to the Bullet world
  bool needsAttach = true;                    // (re)build and attach at the next sync
  bool built = false;                         // shape valid
  std::array<float, 16> key{};
  uint64_t version = ~0ull;
  int layer = 0;
  bool trigger = false;
  float volume = 0;
  Vec3 localCenter{0};  // shape centre relative to the owner (body space), for the centre of mass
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

namespace {
struct PairFilter : btOverlapFilterCallback {
  PhysicsWorld::Impl* im = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1);
void TickCallback(btDynamicsWorld* world, btScalar step);

struct PairKey {
  uint64_t sa, sb;
  Ref<Collider> a, b;
  bool operator<(const PairKey& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
  bool operator==(const PairKey& o) const { return sa == o.sa && sb == o.sb; }
};
}  // namespace

struct PhysicsWorld::Impl {
  PhysicsWorld& self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  std::array<uint32_t, 32> matrix{};
  Vec3 gravity{0, -9.81f, 0};
  float dt = Time::kFixedDeltaTime;

  std::vector<std::unique_ptr<ColliderRec>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<WheelCollider*> wheels;
  bool dirty = false;
  uint64_t stepCount = 0;

  std::vector<PairKey> triggerPairs;      // found in the running step
  std::vector<PairKey> lastTriggerPairs;  // delivered after the previous step
  std::vector<ContactPair> contacts;

  explicit Impl(PhysicsWorld& s) : self(s) {
    matrix.fill(0xffffffffu);
    filter.im = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dyn.setGravity(ToBt(gravity));
    dyn.setForceUpdateAllAabbs(false);
    dyn.setInternalTickCallback(&TickCallback, this, false);
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
  }

  ~Impl() {
    for (auto& j : joints)
      if (j->c) dyn.removeConstraint(j->c.get());
    for (auto& b : bodies)
      if (b->inWorld) dyn.removeRigidBody(b->body.get());
    for (auto& c : colliders)
      if (c->inWorld) dyn.removeCollisionObject(c->object.get());
  }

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

  // --- building shapes -------------------------------------------------------------
  static std::array<float, 16> KeyOf(const Collider& c, const ColliderShape& s) {
    Vec3 sc = c.transform()->lossyScale();
    std::array<float, 16> k{};
    k[0] = static_cast<float>(s.kind);
    k[1] = s.center.x, k[2] = s.center.y, k[3] = s.center.z;
    k[4] = s.size.x, k[5] = s.size.y, k[6] = s.size.z;
    k[7] = s.radius, k[8] = s.height, k[9] = static_cast<float>(s.direction);
    k[10] = sc.x, k[11] = sc.y, k[12] = sc.z;
    k[13] = c.isTrigger ? 1.f : 0.f;
    k[14] = s.vertices ? static_cast<float>(s.vertices->size()) : 0.f;
    k[15] = s.triangles ? static_cast<float>(s.triangles->size()) : 0.f;
    return k;
  }

  static void Refuse(const Collider& c, const std::string& why) {
    Log::Error(Format("[Physics] {0} of [{1}]: {2}; the collider is left out of the simulation", c.KindName(),
                      c.name(), why));
  }

  // Builds rec.shape from the collider's description; false (logged) for bad values.
  bool BuildShape(ColliderRec& r) {
    const Collider& c = *r.c;
    ColliderShape s = c.Shape();
    r.key = KeyOf(c, s);
    r.shape.reset();
    r.meshArray.reset();
    Vec3 sc = c.transform()->lossyScale();
    if (!Math::IsFinite(sc)) return Refuse(c, "its scale is not finite"), false;
    if (!Math::IsFinite(s.center))
      return Refuse(c, Format("center {0} is not finite", VecText(s.center))), false;
    Vec3 center = s.center * sc;
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        if (!Math::IsFinite(s.size))
          return Refuse(c, Format("size {0} is not finite", VecText(s.size))), false;
        Vec3 half = glm::abs(s.size * sc) * 0.5f;
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
        r.volume = 8.f * half.x * half.y * half.z;
        r.shape = std::move(box);
        break;
      }
      case ColliderShape::Kind::Sphere: {
        if (!std::isfinite(s.radius) || s.radius <= 0)
          return Refuse(c, Format("radius {0} must be finite and above 0", s.radius)), false;
        float rad = s.radius * std::max(MaxAbs(sc.x, sc.y), std::fabs(sc.z));
        if (!(rad > 0)) return Refuse(c, "its scale makes the radius 0"), false;
        r.volume = 4.f / 3.f * Math::PI * rad * rad * rad;
        r.shape = std::make_unique<btSphereShape>(rad);
        break;
      }
      case ColliderShape::Kind::Capsule: {
        if (!std::isfinite(s.radius) || s.radius <= 0)
          return Refuse(c, Format("radius {0} must be finite and above 0", s.radius)), false;
        if (!std::isfinite(s.height)) return Refuse(c, Format("height {0} is not finite", s.height)), false;
        int axis = std::clamp(s.direction, 0, 2);
        float along = std::fabs(sc[axis]);
        float across = axis == 0 ? MaxAbs(sc.y, sc.z) : axis == 1 ? MaxAbs(sc.x, sc.z) : MaxAbs(sc.x, sc.y);
        float rad = s.radius * across;
        if (!(rad > 0)) return Refuse(c, "its scale makes the radius 0"), false;
        float cyl = std::max(0.f, std::fabs(s.height) * along - 2.f * rad);
        r.volume = Math::PI * rad * rad * cyl + 4.f / 3.f * Math::PI * rad * rad * rad;
        if (axis == 0)
          r.shape = std::make_unique<btCapsuleShapeX>(rad, cyl);
        else if (axis == 1)
          r.shape = std::make_unique<btCapsuleShape>(rad, cyl);
        else
          r.shape = std::make_unique<btCapsuleShapeZ>(rad, cyl);
        break;
      }
      case ColliderShape::Kind::Mesh: {
        const auto& verts = *s.vertices;
        const auto& tris = *s.triangles;
        if (tris.size() < 3) return Refuse(c, "the mesh has no triangles"), false;
        if (tris.size() % 3 != 0)
          return Refuse(c, Format("the mesh has {0} triangle indices, not a multiple of 3", tris.size())),
                 false;
        for (int i : tris)
          if (i < 0 || static_cast<size_t>(i) >= verts.size())
            return Refuse(c, Format("triangle index {0} is out of range ({1} vertices)", i, verts.size())),
                   false;
        r.meshVerts.clear();
        r.meshVerts.reserve(verts.size() * 3);
        for (const Vec3& v : verts) {
          if (!Math::IsFinite(v)) return Refuse(c, Format("vertex {0} is not finite", VecText(v))), false;
          Vec3 p = v * sc + center;
          r.meshVerts.insert(r.meshVerts.end(), {p.x, p.y, p.z});
        }
        r.meshIndices = tris;
        r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tris.size() / 3), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(verts.size()), r.meshVerts.data(), static_cast<int>(3 * sizeof(btScalar)));
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        r.volume = 0;
        center = Vec3(0);  // baked into the vertices
        break;
      }
    }
    r.localCenter = center;
    r.shape->setUserPointer(&r);
    return true;
  }

  // World pose of a collider's own object (the shape centre).
  static bool ObjectPose(const ColliderRec& r, btTransform& out) {
    Transform* t = r.c->transform();
    Vec3 p = t->position();
    Quat q = t->rotation();
    if (!Math::IsFinite(p) || !Math::IsFinite(q)) return false;
    out = Pose(p + q * r.localCenter, q);
    return true;
  }

  // --- colliders -----------------------------------------------------------------------
  void RemoveOwnObject(ColliderRec& r) {
    if (r.inWorld) dyn.removeCollisionObject(r.object.get());
    r.inWorld = false;
  }

  void DetachFromBody(ColliderRec& r) {
    BodyRec* b = r.owner;
    if (!b) return;
    if (r.child >= 0 && r.shape) b->compound.removeChildShape(r.shape.get());
    b->attached.erase(std::remove(b->attached.begin(), b->attached.end(), &r), b->attached.end());
    b->children.erase(std::remove(b->children.begin(), b->children.end(), &r), b->children.end());
    b->needsBuild = true;
    r.owner = nullptr;
    r.child = -1;
    dirty = true;
  }

  // Builds a collider and puts it where it belongs: a body's compound, an
  // own trigger object that follows the body, or static scenery.
  void Attach(ColliderRec& r) {
    r.needsAttach = false;
    DetachFromBody(r);
    RemoveOwnObject(r);
    r.built = BuildShape(r);
    r.c->simulated_ = false;
    r.layer = r.c->gameObject()->layer();
    r.trigger = r.c->isTrigger;
    r.version = r.c->transform()->poseVersion();
    if (!r.built) return;
    Rigidbody* rb = r.c->attachedRigidbody();
    BodyRec* b = rb ? static_cast<BodyRec*>(rb->handle_) : nullptr;
    bool isMesh = r.c->Shape().kind == ColliderShape::Kind::Mesh;
    if (b && isMesh && !r.trigger) {
      Refuse(*r.c, Format("a triangle mesh cannot move with the Rigidbody of [{0}]", rb->name()));
      r.built = false;
      return;
    }
    if (b) {
      r.owner = b;
      b->attached.push_back(&r);
      std::sort(b->attached.begin(), b->attached.end(),
                [](ColliderRec* x, ColliderRec* y) { return x->serial < y->serial; });
      b->needsBuild = true;
      if (!r.trigger) return;  // joins the compound when the body builds
    }
    btTransform pose;
    if (!ObjectPose(r, pose)) {
      Refuse(*r.c, "its position is not finite");
      DetachFromBody(r);
      r.built = false;
      return;
    }
    if (!r.object) {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setUserPointer(&r);
      r.object->setUserIndex(kColliderObject);
    }
    r.object->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setWorldTransform(pose);
    r.object->setInterpolationWorldTransform(pose);
    // Scenery sleeps (no bounds updates, no self pairs); triggers on bodies stay awake.
    r.object->forceActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (!r.owner || (r.owner->inWorld && !r.owner->refused)) {
      dyn.addCollisionObject(r.object.get(), 1, -1);
      r.inWorld = true;
      r.c->simulated_ = true;
    }
  }

  // --- bodies ---------------------------------------------------------------------------------
  static void RefuseBodyLog(const Rigidbody& rb, const std::string& why) {
    Log::Error(
        Format("[Physics] Rigidbody of [{0}]: {1}; the body is left out of the simulation", rb.name(), why));
  }

  void TakeOut(BodyRec& b) {
    for (auto& j : joints)
      if (j->a == &b || j->b == &b) DropConstraint(*j);
    if (b.inWorld) dyn.removeRigidBody(b.body.get());
    b.inWorld = false;
    for (ColliderRec* r : b.attached) {
      if (r->object) RemoveOwnObject(*r);
      r->c->simulated_ = false;
    }
    b.rb->simulated_ = false;
  }

  bool ParamsChanged(const BodyRec& b) const {
    const Rigidbody& rb = *b.rb;
    return std::memcmp(&rb.mass, &b.mass, sizeof(float)) != 0 ||
           std::memcmp(&rb.drag, &b.drag, sizeof(float)) != 0 ||
           std::memcmp(&rb.angularDrag, &b.angularDrag, sizeof(float)) != 0 ||
           rb.useGravity != b.useGravity || rb.isKinematic != b.isKinematic ||
           rb.constraints != b.constraints || rb.automaticCenterOfMass != b.autoCom ||
           (!rb.automaticCenterOfMass && std::memcmp(&rb.centerOfMass, &b.comField, sizeof(Vec3)) != 0);
  }

  void Build(BodyRec& b) {
    b.needsBuild = false;
    Rigidbody& rb = *b.rb;
    TakeOut(b);
    if (b.isKinematic && !rb.isKinematic)
      rb.sleeping_ = rb.sleepRequest_ = false;  // released bodies move at once
    b.mass = rb.mass, b.drag = rb.drag, b.angularDrag = rb.angularDrag;
    b.useGravity = rb.useGravity, b.isKinematic = rb.isKinematic, b.constraints = rb.constraints;
    b.autoCom = rb.automaticCenterOfMass, b.comField = rb.centerOfMass;
    Transform* t = rb.transform();
    b.version = t->poseVersion();
    Vec3 pos = t->position();
    Quat rot = t->rotation();
    b.refused = true;
    if (!std::isfinite(rb.mass) || rb.mass <= 0)
      return RefuseBodyLog(rb, Format("mass {0} must be finite and above 0", rb.mass));
    if (!std::isfinite(rb.drag) || !std::isfinite(rb.angularDrag))
      return RefuseBodyLog(rb, "drag is not finite");
    if (!Math::IsFinite(pos) || !Math::IsFinite(rot)) return RefuseBodyLog(rb, "its position is not finite");
    if (!Math::IsFinite(rb.velocity_) || !Math::IsFinite(rb.angularVelocity_))
      return RefuseBodyLog(rb, "its velocity is not finite");
    if (!rb.automaticCenterOfMass && !Math::IsFinite(rb.centerOfMass))
      return RefuseBodyLog(rb, "its centre of mass is not finite");
    b.refused = false;

    // Shapes relative to the body, then the centre of mass.
    Quat inv = Math::Inverse(rot);
    b.children.clear();
    b.childLayers = 0;
    std::vector<btTransform> rel;
    Vec3 weighted{0};
    float volume = 0;
    for (ColliderRec* r : b.attached) {
      if (r->trigger || !r->built) continue;
      Transform* ct = r->c->transform();
      Vec3 p = inv * (ct->position() + ct->rotation() * r->localCenter - pos);
      Quat q = inv * ct->rotation();
      b.children.push_back(r);
      rel.push_back(Pose(p, q));
      weighted += p * r->volume;
      volume += r->volume;
      b.childLayers |= 1u << r->layer;
    }
    b.com = rb.automaticCenterOfMass ? (volume > 0 ? weighted / volume : Vec3(0)) : rb.centerOfMass;
    while (b.compound.getNumChildShapes() > 0)
      b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    for (size_t i = 0; i < b.children.size(); ++i) {
      btTransform ct = rel[i];
      ct.setOrigin(ct.getOrigin() - ToBt(b.com));
      b.compound.addChildShape(ct, b.children[i]->shape.get());
      b.children[i]->child = static_cast<int>(i);
      b.children[i]->c->simulated_ = true;
    }
    b.compound.recalculateLocalAabb();

    btVector3 inertia(0, 0, 0);
    if (!b.children.empty()) b.compound.calculateLocalInertia(rb.mass, inertia);
    const float floor = rb.mass * 0.01f;  // a body without shapes still turns
    inertia.setX(std::max(inertia.x(), floor));
    inertia.setY(std::max(inertia.y(), floor));
    inertia.setZ(std::max(inertia.z(), floor));

    if (!b.body) {
      btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, &b.compound, inertia);
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setUserPointer(&b);
      b.body->setUserIndex(kBodyObject);
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(&b.compound);
    if (rb.isKinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(rb.mass, inertia);
      body.forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
      body.setDeactivationTime(0);
    }
    // Both poses: a kinematic body would take the jump from its last pose for a move.
    body.setCenterOfMassTransform(Pose(pos + rot * b.com, rot));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.updateInertiaTensor();
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    body.setSleepingThresholds(0.05f, 0.05f);
    body.setLinearFactor(ToBt(rb.LinearFactor()));
    body.setAngularFactor(ToBt(rb.AngularFactor()));
    body.setFlags((body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) |
                  (rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
    body.setLinearVelocity(ToBt(rb.velocity_));
    body.setAngularVelocity(ToBt(rb.angularVelocity_));
    dyn.addRigidBody(&body, 1, -1);
    body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    b.inWorld = true;
    rb.simulated_ = true;
    ReadBack(b);
    for (ColliderRec* r : b.attached)
      if (r->trigger && r->built && r->object && !r->inWorld) {
        dyn.addCollisionObject(r->object.get(), 1, -1);
        r->inWorld = true;
        r->c->simulated_ = true;
      }
    for (auto& j : joints)
      if (j->j->body() == &rb || j->j->ConnectedBody() == &rb) j->dirty = true;
  }

  // Mirror of the simulated state into the component.
  void ReadBack(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    const btRigidBody& body = *b.body;
    rb.velocity_ = ToVec(body.getLinearVelocity());
    rb.angularVelocity_ = ToVec(body.getAngularVelocity());
    rb.invMass_ = rb.isKinematic ? 0.f : body.getInvMass();
    const btMatrix3x3& m = body.getInvInertiaTensorWorld();
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) rb.invInertiaWorld_[c][r] = m[r][c];
    if (rb.isKinematic) rb.invInertiaWorld_ = glm::mat3(0.f);
    rb.comLocal_ = b.com;
    rb.comWorld_ = ToVec(body.getCenterOfMassPosition());
    // A kinematic body sleeps when told to (Bullet keeps it awake to follow moves).
    if (!rb.isKinematic) rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
  }

  void RemoveBodyRec(BodyRec& b) {
    TakeOut(b);
    for (ColliderRec* r : std::vector<ColliderRec*>(b.attached)) {
      DetachFromBody(*r);
      r->needsAttach = true;  // becomes scenery or joins another body at the next sync
    }
    for (auto& j : joints)
      if (j->a == &b || j->b == &b) DropConstraint(*j);
    b.rb->handle_ = nullptr;
    b.rb->simulated_ = false;
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
    if (it != bodies.end()) bodies.erase(it);
    dirty = true;
  }

  // --- joints -----------------------------------------------------------------------------------
  void DropConstraint(JointRec& j) {
    if (j.c) dyn.removeConstraint(j.c.get());
    j.c.reset();
    j.a = j.b = nullptr;
    j.builtConnected = nullptr;
    j.j->connected_ = false;
    j.dirty = true;
  }

  void BuildJoint(JointRec& j) {
    j.dirty = false;
    DropConstraint(j);
    j.dirty = false;
    Rigidbody* own = j.j->body();
    Rigidbody* other = j.j->ConnectedBody();
    if (!own) {
      if (!j.reported)
        Log::Error(Format("[Physics] {0} of [{1}]: needs a Rigidbody on its object; the joint holds nothing",
                          j.j->KindName(), j.j->name()));
      j.reported = true;
      return;
    }
    if (!other) return;  // let go
    auto* a = static_cast<BodyRec*>(own->handle_);
    auto* b = static_cast<BodyRec*>(other->handle_);
    if (!a || !b || !a->inWorld || !b->inWorld || a == b) {
      j.dirty = true;  // waits until both bodies simulate
      return;
    }
    JointDesc d = j.j->Describe();
    if (!Math::IsFinite(d.anchor) || !Math::IsFinite(d.axis)) {
      if (!j.reported)
        Log::Error(Format("[Physics] {0} of [{1}]: anchor or axis is not finite; the joint holds nothing",
                          j.j->KindName(), j.j->name()));
      j.reported = true;
      return;
    }
    btTransform world(FrameAround(d.axis, d.swingAxis, d.kind == JointDesc::Kind::Hinge ? 2 : 0),
                      ToBt(d.anchor));
    btTransform fa = a->body->getCenterOfMassTransform().inverse() * world;
    btTransform fb = b->body->getCenterOfMassTransform().inverse() * world;
    switch (d.kind) {
      case JointDesc::Kind::Fixed:
        j.c = std::make_unique<btFixedConstraint>(*a->body, *b->body, fa, fb);
        break;
      case JointDesc::Kind::Hinge: {
        auto h = std::make_unique<btHingeConstraint>(*a->body, *b->body, fa, fb, false);
        if (d.useLimits) h->setLimit(d.minAngle * Math::Deg2Rad, d.maxAngle * Math::Deg2Rad);
        j.c = std::move(h);
        break;
      }
      case JointDesc::Kind::Character: {
        auto c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, fa, fb);
        c->setLimit(d.swing1Limit * Math::Deg2Rad, d.swing2Limit * Math::Deg2Rad,
                    d.twistLimit * Math::Deg2Rad);
        j.c = std::move(c);
        break;
      }
    }
    float breakForce = j.j->breakForce;
    if (std::isfinite(breakForce) && breakForce >= 0) j.c->setBreakingImpulseThreshold(breakForce * dt);
    dyn.addConstraint(j.c.get(), !j.j->enableCollision);
    j.a = a;
    j.b = b;
    j.builtConnected = other;
    j.j->connected_ = true;
    a->body->activate(true);
    b->body->activate(true);
  }

  // --- syncing the scene into the simulation ------------------------------------------------------
  // Structure: new and orphaned colliders, bodies to (re)build, joints.
  void ApplyChanges() {
    dirty = false;
    for (auto& r : colliders)
      if (r->needsAttach) Attach(*r);
    for (auto& b : bodies)
      if (b->needsBuild || (!b->refused && ParamsChanged(*b))) Build(*b);
    for (auto& j : joints) {
      if (j->broken) continue;
      if (j->dirty || j->j->ConnectedBody() != j->builtConnected) BuildJoint(*j);
    }
  }

  // Field, layer and pose changes made since the last step.
  void DetectChanges() {
    for (auto& r : colliders) {
      if (r->needsAttach) continue;
      Collider& c = *r->c;
      // Refused scenery tries again once it is moved.
      if (!r->built && !r->owner && c.transform()->poseVersion() != r->version) {
        r->needsAttach = true;
        continue;
      }
      int layer = c.gameObject()->layer();
      if (layer != r->layer) {
        r->layer = layer;
        if (r->inWorld)
          broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r->object->getBroadphaseHandle(),
                                                                    &dispatcher);
        if (r->owner && r->child >= 0) r->owner->needsBuild = true;
      }
      std::array<float, 16> key = KeyOf(c, c.Shape());
      if (std::memcmp(key.data(), r->key.data(), sizeof(float) * key.size()) != 0) r->needsAttach = true;
    }
    for (auto& b : bodies)
      if (b->refused && (ParamsChanged(*b) || b->version != b->rb->transform()->poseVersion()))
        b->needsBuild = true;
  }

  // Transforms and requests into Bullet before the step.
  void PushPoses() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld) continue;
      Rigidbody& rb = *b.rb;
      btRigidBody& body = *b.body;
      Transform* t = rb.transform();
      bool moved = t->poseVersion() != b.version;
      if (moved || rb.hasMovePosition_ || rb.hasMoveRotation_) {
        Vec3 p = rb.hasMovePosition_ ? rb.movePosition_ : t->position();
        Quat q = rb.hasMoveRotation_ ? rb.moveRotation_ : t->rotation();
        if (!Math::IsFinite(p) || !Math::IsFinite(q)) {
          RefuseBodyLog(rb, "its position is not finite");
          b.refused = true;
          b.version = t->poseVersion();
          TakeOut(b);
          continue;
        }
        btTransform pose = Pose(p + q * b.com, q);
        if (rb.isKinematic && !moved) {
          body.setWorldTransform(pose);  // Bullet derives the push velocity from the move
        } else {
          body.setCenterOfMassTransform(pose);
          body.setInterpolationWorldTransform(pose);  // a teleport, not a move
          body.activate(true);
        }
        dyn.updateSingleAabb(&body);
      }
    }
    for (auto& rp : colliders) {
      ColliderRec& r = *rp;
      if (!r.inWorld) continue;
      uint64_t v = r.c->transform()->poseVersion();
      if (!r.owner && v == r.version) continue;
      btTransform pose;
      if (!ObjectPose(r, pose)) {
        Refuse(*r.c, "its position is not finite");
        RemoveOwnObject(r);
        r.c->simulated_ = false;
        r.built = false;
        r.version = v;
        continue;
      }
      r.object->setWorldTransform(pose);
      dyn.updateSingleAabb(r.object.get());
      r.version = v;
    }
  }

  // Velocities, forces and sleep requests of the components.
  void PushMotion() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld) continue;
      Rigidbody& rb = *b.rb;
      if (rb.isKinematic) {
        rb.force_ = rb.torque_ = Vec3(0);
        rb.sleepRequest_ = rb.wakeRequest_ = false;
        continue;
      }
      btRigidBody& body = *b.body;
      b.wasActive = body.isActive() || rb.wakeRequest_;
      body.setLinearVelocity(ToBt(rb.velocity_));
      body.setAngularVelocity(ToBt(rb.angularVelocity_));
      if (rb.force_ != Vec3(0)) body.applyCentralForce(ToBt(rb.force_));
      if (rb.torque_ != Vec3(0)) body.applyTorque(ToBt(rb.torque_));
      rb.force_ = rb.torque_ = Vec3(0);
      if (rb.sleepRequest_) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
      } else if (rb.wakeRequest_) {
        body.activate(true);
      }
      rb.sleepRequest_ = rb.wakeRequest_ = false;
    }
  }

  // Simulated poses back into the transforms.
  void PullPoses() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld) continue;
      Rigidbody& rb = *b.rb;
      const btRigidBody& body = *b.body;
      bool moved =
          rb.isKinematic ? (rb.hasMovePosition_ || rb.hasMoveRotation_) : (body.isActive() || b.wasActive);
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
      if (moved) {
        const btTransform& w = body.getCenterOfMassTransform();
        Quat q = ToQuat(w.getRotation());
        Vec3 p = ToVec(w.getOrigin()) - q * b.com;
        if (!Math::IsFinite(p) || !Math::IsFinite(q)) {
          RefuseBodyLog(rb, "the simulation gave it a position that is not finite");
          b.refused = true;
          TakeOut(b);
          continue;
        }
        rb.transform()->SetPositionAndRotation(p, q);
      }
      ReadBack(b);
    }
    // Versions after all writes: a body below another one moved with it.
    for (auto& bp : bodies) bp->version = bp->rb->transform()->poseVersion();
    for (auto& rp : colliders)
      if (rp->inWorld && !rp->owner) rp->version = rp->c->transform()->poseVersion();
  }

  void CheckBrokenJoints() {
    for (auto& jp : joints) {
      JointRec& j = *jp;
      if (!j.c || j.c->isEnabled()) continue;
      DropConstraint(j);
      j.broken = true;
      j.dirty = false;
      self.world().Destroy(j.j);
    }
  }

  // --- overlaps found by the step ---------------------------------------------------------------
  void CollectPairs() {
    triggerPairs.clear();
    contacts.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kTouching) continue;
        ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
        ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        Vec3 normal = ToVec(pt.m_normalWorldOnB);
        Vec3 point = ToVec(pt.getPositionWorldOnB());
        if (a->serial > b->serial) {
          std::swap(a, b);
          normal = -normal;
          point = ToVec(pt.getPositionWorldOnA());
        }
        if (a->trigger || b->trigger) {
          triggerPairs.push_back({a->serial, b->serial, a->c, b->c});
          break;
        }
        contacts.push_back({a->c, b->c, point, normal, pt.getDistance()});
      }
    }
    std::sort(triggerPairs.begin(), triggerPairs.end());
    triggerPairs.erase(std::unique(triggerPairs.begin(), triggerPairs.end()), triggerPairs.end());
    // One entry per pair: the deepest point.
    std::stable_sort(contacts.begin(), contacts.end(), [](const ContactPair& x, const ContactPair& y) {
      uint64_t xa = x.a->serial(), ya = y.a->serial();
      if (xa != ya) return xa < ya;
      uint64_t xb = x.b->serial(), yb = y.b->serial();
      if (xb != yb) return xb < yb;
      return x.separation < y.separation;
    });
    contacts.erase(
        std::unique(contacts.begin(), contacts.end(),
                    [](const ContactPair& x, const ContactPair& y) { return x.a == y.a && x.b == y.b; }),
        contacts.end());
  }

  enum class TriggerEvent { Enter, Stay, Exit };

  static void Notify(Collider* me, Collider* other, TriggerEvent e) {
    uint32_t bit = e == TriggerEvent::Enter  ? kHookTriggerEnter
                   : e == TriggerEvent::Stay ? kHookTriggerStay
                                             : kHookTriggerExit;
    Ref<Collider> selfRef(me), otherRef(other);
    auto send = [&](GameObject* go) {
      if (!go->activeInHierarchy()) return;
      // Held by Ref: a callback may destroy the others.
      std::vector<Ref<Behaviour>> listeners;
      for (Component* comp : go->components())
        if (auto* bh = dynamic_cast<Behaviour*>(comp); bh && (bh->type().hooks & bit))
          listeners.emplace_back(bh);
      for (Ref<Behaviour>& bh : listeners) {
        if (!selfRef || !otherRef) return;
        if (!bh) continue;
        if (e == TriggerEvent::Enter)
          bh->OnTriggerEnter(otherRef.get());
        else if (e == TriggerEvent::Stay)
          bh->OnTriggerStay(otherRef.get());
        else
          bh->OnTriggerExit(otherRef.get());
      }
    };
    GameObject* own = me->gameObject();
    Ref<Rigidbody> rb(me->attachedRigidbody());
    send(own);
    if (rb && selfRef && rb->gameObject() != own) send(rb->gameObject());
  }

  void DeliverTriggers() {
    std::vector<PairKey> now = triggerPairs;
    std::vector<std::pair<PairKey, TriggerEvent>> events;
    size_t i = 0, k = 0;
    while (i < now.size() || k < lastTriggerPairs.size()) {
      if (k >= lastTriggerPairs.size() || (i < now.size() && now[i] < lastTriggerPairs[k])) {
        events.emplace_back(now[i], TriggerEvent::Enter);
        events.emplace_back(now[i++], TriggerEvent::Stay);
      } else if (i >= now.size() || lastTriggerPairs[k] < now[i]) {
        events.emplace_back(lastTriggerPairs[k++], TriggerEvent::Exit);
      } else {
        events.emplace_back(now[i++], TriggerEvent::Stay);
        ++k;
      }
    }
    lastTriggerPairs = std::move(now);
    for (auto& [pair, e] : events) {
      Collider* a = pair.a.get();
      Collider* b = pair.b.get();
      if (!a || !b) continue;  // destroyed meanwhile
      Notify(a, b, e);
      if (pair.a && pair.b) Notify(b, a, e);
    }
  }

  // --- queries --------------------------------------------------------------------------------------
  struct QueryFilter {
    const Impl* im;
    uint32_t mask;
    bool triggers;
    const BodyRec* ignore = nullptr;
    bool solidOnly = false;

    bool Accept(const ColliderRec* r) const {
      if (!r || !r->c->simulated_) return false;
      if (!((mask >> r->layer) & 1u)) return false;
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

  QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction q) const {
    bool triggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && self.queriesHitTriggers());
    return QueryFilter{this, static_cast<uint32_t>(layerMask), triggers};
  }

  // The ray's part inside the bounds of everything simulated (long rays lose
  // precision in Bullet's narrow phase).
  bool Clip(const Vec3& origin, const Vec3& dir, float maxDistance, float pad, float& t0, float& t1) const {
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    t0 = 0;
    t1 = maxDistance;
    for (int a = 0; a < 3; ++a) {
      float lo = mn[a] - pad - 1.f,
            hi = mx[a] + pad + 1.f;  // start well outside: Bullet misses shapes a ray starts at
      if (std::fabs(dir[a]) < 1e-12f) {
        if (origin[a] < lo || origin[a] > hi) return false;
        continue;
      }
      float ta = (lo - origin[a]) / dir[a], tb = (hi - origin[a]) / dir[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }

  bool RayArgs(const char* what, const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir,
               float& len) const {
    if (!Math::IsFinite(origin) || !Math::IsFinite(direction) || std::isnan(maxDistance)) {
      Log::Error(Format("[Physics] {0}: origin {1}, direction {2} or distance {3} is not finite", what,
                        VecText(origin), VecText(direction), maxDistance));
      return false;
    }
    if (!(maxDistance > 0)) return false;
    dir = Math::Normalized(direction);
    if (Math::SqrMagnitude(dir) < 0.5f) return false;
    len = std::min(maxDistance, kMaxRayDistance);
    return true;
  }

  struct Hit {
    float distance;
    ColliderRec* rec;
    Vec3 normal;
  };

  struct RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter f;
    bool all = false;
    std::vector<Hit> hits;
    float t0 = 0, span = 1;
    // GJK: the default sub-simplex cast is centimetres off on large boxes.
    explicit RayCallback(const QueryFilter& qf) : f(qf) {
      m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return f.Proxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* rec =
          f.im->Resolve(r.m_collisionObject, r.m_collisionObject->getUserIndex() == kBodyObject ? index : -1);
      if (!f.Accept(rec)) return m_closestHitFraction;
      btVector3 n = normalInWorldSpace
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      Hit h{t0 + r.m_hitFraction * span, rec, Math::Normalized(ToVec(n))};
      if (all) {
        hits.push_back(h);
        return m_closestHitFraction;
      }
      if (hits.empty())
        hits.push_back(h);
      else
        hits[0] = h;
      m_collisionObject = r.m_collisionObject;
      m_closestHitFraction = r.m_hitFraction;
      return r.m_hitFraction;
    }
  };

  bool CastRay(const Vec3& origin, const Vec3& dir, float len, const QueryFilter& f, RaycastHit* out) {
    float t0, t1;
    if (!Clip(origin, dir, len, 0, t0, t1)) return false;
    RayCallback cb(f);
    cb.t0 = t0;
    cb.span = t1 - t0;
    dyn.rayTest(ToBt(origin + dir * t0), ToBt(origin + dir * t1), cb);
    if (cb.hits.empty()) return false;
    if (out) {
      const Hit& h = cb.hits[0];
      out->distance = h.distance;
      out->point = origin + dir * h.distance;
      out->normal = h.normal;
      out->collider = h.rec->c;
    }
    return true;
  }

  struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter f;
    const btCollisionObject* probe;
    std::vector<ColliderRec*> found;
    bool stopAtFirst = false;
    OverlapCallback(const QueryFilter& qf, const btCollisionObject* p) : f(qf), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (stopAtFirst && !found.empty()) return false;
      return f.Proxy(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > kTouching) return 0;
      bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      int index = probeFirst ? index1 : index0;
      ColliderRec* rec = f.im->Resolve(o, o->getUserIndex() == kBodyObject ? index : -1);
      if (f.Accept(rec)) found.push_back(rec);
      return 0;
    }
  };

  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                                 bool first) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(f, &probe);
    cb.stopAtFirst = first;
    dyn.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](ColliderRec* a, ColliderRec* b) { return a->serial < b->serial; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (ColliderRec* r : cb.found) out.push_back(r->c);
    return out;
  }
};

namespace {

// Bodies, triggers and layers decide which pairs Bullet looks at.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto describe = [](const btBroadphaseProxy* p, const BodyRec*& owner, bool& trigger, bool& dynamicBody,
                     uint32_t& layers) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    owner = nullptr;
    trigger = dynamicBody = false;
    layers = 0;
    if (o->getUserIndex() == kColliderObject) {
      auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
      owner = r->owner;
      trigger = r->trigger;
      layers = 1u << r->layer;
      return true;
    }
    if (o->getUserIndex() == kBodyObject) {
      owner = static_cast<const BodyRec*>(o->getUserPointer());
      dynamicBody = !owner->rb->isKinematic;
      layers = owner->childLayers;
      return true;
    }
    return false;
  };
  const BodyRec *o0, *o1;
  bool t0, t1, d0, d1;
  uint32_t l0, l1;
  if (!describe(p0, o0, t0, d0, l0) || !describe(p1, o1, t1, d1, l1)) return false;
  if (o0 && o0 == o1) return false;            // parts of one body
  if (!o0 && !o1) return false;                // scenery with scenery
  if (!t0 && !t1 && !d0 && !d1) return false;  // nothing can move the other
  // Any layer of one side that collides with any layer of the other.
  for (int a = 0; a < 32; ++a)
    if ((l0 >> a) & 1u)
      if (im->matrix[static_cast<size_t>(a)] & l1) return true;
  return false;
}

// Compound children (the shapes of bodies) obey the layers of their own objects.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* r0 = static_cast<const ColliderRec*>(s0->getUserPointer());
  auto* r1 = static_cast<const ColliderRec*>(s1->getUserPointer());
  if (!r0 || !r1) return true;  // query probes
  return r0->im->Collides(r0->layer, r1->layer);
}

void TickCallback(btDynamicsWorld* world, btScalar) {
  static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->CollectPairs();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& w) : WorldSystem(w), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (world teardown) forget us.
  for (auto& r : impl_->colliders) r->c->handle_ = nullptr, r->c->physics_ = nullptr;
  for (auto& b : impl_->bodies) b->rb->handle_ = nullptr, b->rb->physics_ = nullptr;
  for (auto& j : impl_->joints) j->j->handle_ = nullptr, j->j->physics_ = nullptr;
}

void* PhysicsWorld::nativeWorld() { return &impl_->dyn; }

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Math::IsFinite(g)) {
    Log::Error(Format("[Physics] gravity {0} is not finite; ignored", VecText(g)));
    return;
  }
  impl_->gravity = g;
  impl_->dyn.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body && b->rb->useGravity) b->body->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error(Format("[Physics] IgnoreLayerCollision: layers {0} and {1} must be in 0..31", a, b));
    return;
  }
  auto& m = impl_->matrix;
  if (ignore) {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  // Existing pairs are looked at again under the new matrix.
  auto* cache = impl_->broadphase.getOverlappingPairCache();
  for (auto& r : impl_->colliders)
    if (r->inWorld) cache->cleanProxyFromPairs(r->object->getBroadphaseHandle(), &impl_->dispatcher);
  for (auto& bd : impl_->bodies)
    if (bd->inWorld) cache->cleanProxyFromPairs(bd->body->getBroadphaseHandle(), &impl_->dispatcher);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->Collides(a, b);
}

int PhysicsWorld::LayerCollisionMask(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  return static_cast<int>(impl_->matrix[static_cast<size_t>(layer)]);
}

const std::vector<ContactPair>& PhysicsWorld::Contacts() const { return impl_->contacts; }

size_t PhysicsWorld::colliderCount() const {
  size_t n = 0;
  for (auto& r : impl_->colliders) n += r->c->simulated_ ? 1 : 0;
  return n;
}

size_t PhysicsWorld::bodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

// --- registration ----------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->handle_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->im = impl_.get();
  rec->c = c;
  rec->serial = c->serial();
  c->handle_ = rec.get();
  c->physics_ = this;
  // A body above this collider rebuilds once it joins.
  impl_->colliders.push_back(std::move(rec));
  impl_->dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  auto* r = static_cast<ColliderRec*>(c->handle_);
  if (!r) return;
  impl_->DetachFromBody(*r);
  impl_->RemoveOwnObject(*r);
  c->handle_ = nullptr;
  c->simulated_ = false;
  auto& v = impl_->colliders;
  v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == r; }));
  impl_->dirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->handle_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->im = impl_.get();
  rec->rb = rb;
  rec->serial = rb->serial();
  rb->handle_ = rec.get();
  rb->physics_ = this;
  // Colliders below that were scenery (or another body's) join this body.
  for (Collider* c : rb->GetComponentsInChildren<Collider>())
    if (auto* r = static_cast<ColliderRec*>(c->handle_)) r->needsAttach = true;
  impl_->bodies.push_back(std::move(rec));
  impl_->dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  auto* b = static_cast<BodyRec*>(rb->handle_);
  if (!b) return;
  impl_->RemoveBodyRec(*b);
}

void PhysicsWorld::RefuseBody(Rigidbody* rb) {
  auto* b = static_cast<BodyRec*>(rb->handle_);
  if (!b) return;
  b->refused = true;
  b->needsBuild = false;
  b->version = rb->transform()->poseVersion();
  impl_->TakeOut(*b);
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
  auto& v = impl_->wheels;
  if (std::find(v.begin(), v.end(), w) == v.end()) v.push_back(w);
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  auto& v = impl_->wheels;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

void PhysicsWorld::AddJoint(Joint* j) {
  if (j->handle_) return;
  auto rec = std::make_unique<JointRec>();
  rec->j = j;
  j->handle_ = rec.get();
  j->physics_ = this;
  impl_->joints.push_back(std::move(rec));
  impl_->dirty = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  auto* r = static_cast<JointRec*>(j->handle_);
  if (!r) return;
  impl_->DropConstraint(*r);
  j->handle_ = nullptr;
  auto& v = impl_->joints;
  v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == r; }));
}

// --- the step --------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  impl_->DetectChanges();
  impl_->ApplyChanges();
  impl_->PushPoses();
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& im = *impl_;
  if (!(dt > 0)) return;
  im.dt = dt;
  im.DetectChanges();
  im.ApplyChanges();
  im.PushPoses();
  // Each wheel sees the impulses of the wheels before it; alternating the
  // order keeps a symmetric car from drifting to one side.
  std::vector<WheelCollider*> wheels = im.wheels;
  if (im.stepCount++ % 2 == 1) std::reverse(wheels.begin(), wheels.end());
  for (WheelCollider* w : wheels) w->Simulate(*this, dt);
  im.PushMotion();
  im.dyn.stepSimulation(dt, 0, dt);
  im.CheckBrokenJoints();
  im.PullPoses();
  im.dyn.updateAabbs();
  im.DeliverTriggers();
}

// --- queries ---------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  Vec3 dir;
  float len;
  if (!im.RayArgs("Raycast", origin, direction, maxDistance, dir, len)) return false;
  return im.CastRay(origin, dir, len, im.MakeFilter(layerMask, q), &hit);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  Vec3 dir;
  float len;
  if (!im.RayArgs("Raycast", origin, direction, maxDistance, dir, len)) return false;
  return im.CastRay(origin, dir, len, im.MakeFilter(layerMask, q), nullptr);
}

bool PhysicsWorld::WheelRaycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                const Rigidbody* ignore, RaycastHit& hit) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  Vec3 dir;
  float len;
  if (!im.RayArgs("WheelCollider", origin, direction, maxDistance, dir, len)) return false;
  Impl::QueryFilter f = im.MakeFilter(layerMask, QueryTriggerInteraction::Ignore);
  f.solidOnly = true;
  f.ignore = ignore ? static_cast<const BodyRec*>(ignore->handle_) : nullptr;
  return im.CastRay(origin, dir, len, f, &hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  std::vector<RaycastHit> out;
  Vec3 dir;
  float len;
  if (!im.RayArgs("RaycastAll", origin, direction, maxDistance, dir, len)) return out;
  float t0, t1;
  if (!im.Clip(origin, dir, len, 0, t0, t1)) return out;
  Impl::RayCallback cb(im.MakeFilter(layerMask, q));
  cb.all = true;
  cb.t0 = t0;
  cb.span = t1 - t0;
  im.dyn.rayTest(ToBt(origin + dir * t0), ToBt(origin + dir * t1), cb);
  auto& hits = cb.hits;
  std::sort(hits.begin(), hits.end(), [](const Impl::Hit& a, const Impl::Hit& b) {
    return a.rec->serial != b.rec->serial ? a.rec->serial < b.rec->serial : a.distance < b.distance;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const Impl::Hit& a, const Impl::Hit& b) { return a.rec == b.rec; }),
             hits.end());
  std::sort(hits.begin(), hits.end(), [](const Impl::Hit& a, const Impl::Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.rec->serial < b.rec->serial;
  });
  for (const Impl::Hit& h : hits) {
    RaycastHit r;
    r.distance = h.distance;
    r.point = origin + dir * h.distance;
    r.normal = h.normal;
    r.collider = h.rec->c;
    out.push_back(std::move(r));
  }
  return out;
}

namespace {
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl* im;
  const void* filter;
  bool (*accept)(const void* filter, const btCollisionObject* o, int index, ColliderRec** rec);
  bool (*proxy)(const void* filter, const btBroadphaseProxy* p);
  ColliderRec* best = nullptr;
  Vec3 normal{0}, point{0};
  bool needsCollision(btBroadphaseProxy* p) const override { return proxy(filter, p); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = nullptr;
    if (!accept(filter, r.m_hitCollisionObject, index, &rec)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    best = rec;
    normal = Math::Normalized(ToVec(n));
    point = ToVec(r.m_hitPointLocal);
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};
}  // namespace

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  Vec3 dir;
  float len;
  if (!im.RayArgs("SphereCast", origin, direction, maxDistance, dir, len)) return false;
  if (!std::isfinite(radius) || radius <= 0) {
    Log::Error(Format("[Physics] SphereCast: radius {0} must be finite and above 0", radius));
    return false;
  }
  float t0, t1;
  if (!im.Clip(origin, dir, len, radius, t0, t1)) return false;
  Impl::QueryFilter f = im.MakeFilter(layerMask, q);
  SweepCallback cb;
  cb.im = &im;
  cb.filter = &f;
  cb.proxy = [](const void* fl, const btBroadphaseProxy* p) {
    return static_cast<const Impl::QueryFilter*>(fl)->Proxy(p);
  };
  cb.accept = [](const void* fl, const btCollisionObject* o, int index, ColliderRec** rec) {
    auto* qf = static_cast<const Impl::QueryFilter*>(fl);
    *rec = qf->im->Resolve(o, o->getUserIndex() == kBodyObject ? index : -1);
    return qf->Accept(*rec);
  };
  btSphereShape sphere(radius);
  btTransform from = Pose(origin + dir * t0, Math::Identity), to = Pose(origin + dir * t1, Math::Identity);
  im.dyn.convexSweepTest(&sphere, from, to, cb, 0);
  if (!cb.best) return false;
  hit.distance = t0 + cb.m_closestHitFraction * (t1 - t0);
  hit.point = cb.point;
  hit.normal = cb.normal;
  hit.collider = cb.best->c;
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  if (!Math::IsFinite(center) || !std::isfinite(radius) || radius < 0) {
    Log::Error(
        Format("[Physics] OverlapSphere: centre {0} or radius {1} is not valid", VecText(center), radius));
    return {};
  }
  btSphereShape sphere(radius);
  return im.Overlap(sphere, Pose(center, Math::Identity), im.MakeFilter(layerMask, q), false);
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  if (!Math::IsFinite(center) || !std::isfinite(radius) || radius < 0) {
    Log::Error(
        Format("[Physics] CheckSphere: centre {0} or radius {1} is not valid", VecText(center), radius));
    return false;
  }
  btSphereShape sphere(radius);
  return !im.Overlap(sphere, Pose(center, Math::Identity), im.MakeFilter(layerMask, q), true).empty();
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vec3& p0, const Vec3& p1, float radius,
                                                    int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  if (!Math::IsFinite(p0) || !Math::IsFinite(p1) || !std::isfinite(radius) || radius < 0) {
    Log::Error(Format("[Physics] OverlapCapsule: points {0}, {1} or radius {2} are not valid", VecText(p0),
                      VecText(p1), radius));
    return {};
  }
  Vec3 axis = p1 - p0;
  float len = Math::Magnitude(axis);
  Vec3 mid = (p0 + p1) * 0.5f;
  if (len < 1e-6f) {
    btSphereShape sphere(radius);
    return im.Overlap(sphere, Pose(mid, Math::Identity), im.MakeFilter(layerMask, q), false);
  }
  btCapsuleShape capsule(radius, len);
  return im.Overlap(capsule, Pose(mid, Math::FromToRotation(Math::Up, axis / len)),
                    im.MakeFilter(layerMask, q), false);
}

bool PhysicsWorld::CheckCapsule(const Vec3& p0, const Vec3& p1, float radius, int layerMask,
                                QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  if (!Math::IsFinite(p0) || !Math::IsFinite(p1) || !std::isfinite(radius) || radius < 0) {
    Log::Error(Format("[Physics] CheckCapsule: points {0}, {1} or radius {2} are not valid", VecText(p0),
                      VecText(p1), radius));
    return false;
  }
  Vec3 axis = p1 - p0;
  float len = Math::Magnitude(axis);
  Vec3 mid = (p0 + p1) * 0.5f;
  if (len < 1e-6f) {
    btSphereShape sphere(radius);
    return !im.Overlap(sphere, Pose(mid, Math::Identity), im.MakeFilter(layerMask, q), true).empty();
  }
  btCapsuleShape capsule(radius, len);
  return !im.Overlap(capsule, Pose(mid, Math::FromToRotation(Math::Up, axis / len)),
                     im.MakeFilter(layerMask, q), true)
              .empty();
}

}  // namespace engine
