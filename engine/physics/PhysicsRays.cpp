// Rays through the scene: Bullet's broadphase finds the candidates as in
// btCollisionWorld::rayTest, and boxes, spheres and capsules (also inside a
// body's compound) are answered by the exact tests of RayShapes instead of
// the iterative GJK cast. Other shapes (triangle meshes) go to Bullet.
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>

#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RayShapes.h"

namespace engine {

namespace {

// Hands a compound child's hit on with the child's index, as Bullet's own
// compound ray test does.
struct ChildInfoAdder : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& user;
  int index;
  ChildInfoAdder(btCollisionWorld::RayResultCallback& u, int i) : user(u), index(i) {
    m_closestHitFraction = u.m_closestHitFraction;
    m_flags = u.m_flags;
  }
  bool needsCollision(btBroadphaseProxy* p) const override { return user.needsCollision(p); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = index;
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
    btScalar f = user.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = user.m_closestHitFraction;
    return f;
  }
};

// The exact test of one primitive shape at `pose`; false when the shape is
// not one it knows (the caller asks Bullet then).
bool ExactShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                const btVector3& to, bool& hitIt, float& fraction, btVector3& normal) {
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
    return false;
  const btVector3 a = pose.invXform(from), b = pose.invXform(to);
  const Vec3 o = ToVec(a);
  Vec3 d = ToVec(b - a);
  const float len = Math::Magnitude(d);
  hitIt = false;
  if (!(len > 0)) return true;
  d /= len;
  RayShapes::Hit h;
  if (type == BOX_SHAPE_PROXYTYPE) {
    auto* box = static_cast<const btBoxShape*>(shape);
    hitIt = RayShapes::RoundedBox(o, d, len, ToVec(box->getHalfExtentsWithMargin()), box->getMargin(), h);
  } else if (type == SPHERE_SHAPE_PROXYTYPE) {
    hitIt = RayShapes::Sphere(o, d, len, static_cast<const btSphereShape*>(shape)->getRadius(), h);
  } else {
    auto* cap = static_cast<const btCapsuleShape*>(shape);
    Vec3 axis(0);
    axis[cap->getUpAxis()] = cap->getHalfHeight();
    hitIt = RayShapes::Capsule(o, d, len, -axis, axis, cap->getRadius(), h);
  }
  if (hitIt) {
    fraction = h.t / len;
    normal = pose.getBasis() * ToBt(h.normal);
  }
  return true;
}

struct ExactRayCallback : btBroadphaseRayCallback {
  btVector3 from, to;
  btTransform fromPose, toPose;
  btCollisionWorld::RayResultCallback& cb;

  ExactRayCallback(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& c)
      : from(f), to(t), cb(c) {
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btVector3 dir = (to - from).normalized();
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(to - from);
  }

  // One shape at `pose`, reported with `index` (-1: the object itself).
  void TestShape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose,
                 int index) {
    bool hitIt = false;
    float fraction = 0;
    btVector3 normal;
    if (!ExactShape(shape, pose, from, to, hitIt, fraction, normal)) {
      btCollisionObjectWrapper w(nullptr, shape, o, pose, -1, index);
      if (index < 0) {
        btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &w, cb);
      } else {
        ChildInfoAdder adder(cb, index);
        btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &w, adder);
      }
      return;
    }
    if (!hitIt || !(fraction < cb.m_closestHitFraction)) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = index;
    btCollisionWorld::LocalRayResult r(o, index >= 0 ? &info : nullptr, normal.normalized(), fraction);
    cb.addSingleResult(r, true);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        TestShape(o, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
    } else {
      TestShape(o, shape, pose, -1);
    }
    return true;
  }
};

}  // namespace

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) {
  if (!exactRays) {
    dyn.rayTest(from, to, cb);
    return;
  }
  ExactRayCallback ray(from, to, cb);
  broadphase.rayTest(from, to, ray);
}

}  // namespace engine
