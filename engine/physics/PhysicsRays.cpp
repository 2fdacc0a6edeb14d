// Rays through the scene. The candidates are the leaves of the broadphase's
// two trees whose boxes the ray crosses, visited in the order of
// btDbvtBroadphase::rayTest, but a subtree that the ray enters only beyond
// the closest hit so far is skipped: nothing in it can be nearer. Each
// candidate is then either cast by Bullet (the GJK cast, after a cheap test
// that leaves out shapes the ray plainly misses) or answered by RayShapes:
// by default spheres and capsules, with exact box tests boxes too.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
// not one it tests (the caller asks Bullet then).
bool ExactShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                const btVector3& to, bool boxes, bool& hitIt, float& fraction, btVector3& normal) {
  const int type = shape->getShapeType();
  if (!(type == BOX_SHAPE_PROXYTYPE && boxes) && type != SPHERE_SHAPE_PROXYTYPE &&
      type != CAPSULE_SHAPE_PROXYTYPE)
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

// True when the segment a-b (in the shape's frame) passes a box, sphere or
// capsule with a clear gap: the GJK cast cannot hit it then (its simplex lies
// inside the solid, so it never finds the ray nearer than it is, and it
// reports a hit only within 1 mm). False for other shapes and anything close.
bool PlainlyMisses(const btCollisionShape* shape, const btVector3& a, const btVector3& b) {
  constexpr float kGap = 0.01f;
  const int type = shape->getShapeType();
  if (type == BOX_SHAPE_PROXYTYPE) {
    // The box with its margin holds the rounded solid.
    btVector3 half =
        static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() + btVector3(kGap, kGap, kGap);
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
      const float o = a[k], d = b[k] - a[k];
      if (std::fabs(d) < 1e-12f) {
        if (std::fabs(o) > half[k]) return true;
        continue;
      }
      float ta = (-half[k] - o) / d, tb = (half[k] - o) / d;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return true;
    }
    return false;
  }
  float radius;
  btVector3 p(0, 0, 0), q(0, 0, 0);
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    radius = static_cast<const btSphereShape*>(shape)->getRadius();
  } else if (type == CAPSULE_SHAPE_PROXYTYPE) {
    auto* cap = static_cast<const btCapsuleShape*>(shape);
    radius = cap->getRadius();
    p[cap->getUpAxis()] = -cap->getHalfHeight();
    q[cap->getUpAxis()] = cap->getHalfHeight();
  } else {
    return false;
  }
  const float reach = radius + kGap;
  return RayShapes::SqrSegmentDistance(ToVec(a), ToVec(b), ToVec(p), ToVec(q)) > reach * reach;
}

// The candidates of one ray and what is done with each.
struct RayWalk {
  btVector3 from, to;
  btTransform fromPose, toPose;
  btVector3 inverse;
  unsigned signs[3];
  btScalar length;
  bool exact, exactBoxes;
  btCollisionWorld::RayResultCallback& cb;

  RayWalk(const btVector3& f, const btVector3& t, bool ex, bool boxes, btCollisionWorld::RayResultCallback& c)
      : from(f), to(t), exact(ex), exactBoxes(boxes), cb(c) {
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    // As btCollisionWorld::rayTest sets up its broadphase callback.
    btVector3 dir = (to - from).normalized();
    for (int k = 0; k < 3; ++k) {
      inverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
      signs[k] = inverse[k] < 0 ? 1u : 0u;
    }
    length = dir.dot(to - from);
  }

  // One shape at `pose`, reported with `index` (-1: the object itself).
  void TestShape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose,
                 int index) {
    bool hitIt = false;
    float fraction = 0;
    btVector3 normal;
    if (!ExactShape(shape, pose, from, to, exactBoxes, hitIt, fraction, normal)) {
      if (PlainlyMisses(shape, pose.invXform(from), pose.invXform(to))) return;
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

  // One leaf, as btCollisionWorld::rayTest's callback handles it.
  void Candidate(const btDbvtNode* leaf) {
    if (cb.m_closestHitFraction == btScalar(0)) return;
    auto* o = static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject);
    if (!cb.needsCollision(o->getBroadphaseHandle())) return;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (!exact || (!exactBoxes && shape->getShapeType() == BOX_SHAPE_PROXYTYPE)) {
      if (PlainlyMisses(shape, pose.invXform(from), pose.invXform(to))) return;
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, pose, cb);
      return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        TestShape(o, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
    } else {
      TestShape(o, shape, pose, -1);
    }
  }

  // Depth first, second child first, as btDbvt::rayTestInternal walks.
  void Tree(const btDbvt& tree, std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    // A hit lies inside its object's box; the slack covers the cast's own
    // tolerance, so a skipped subtree never held the nearest hit.
    constexpr btScalar kSlack = 0.01f;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      btScalar entry = 1.f;
      if (!btRayAabb2(from, inverse, signs, bounds, entry, 0.f, length)) continue;
      if (entry > cb.m_closestHitFraction * length + kSlack) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        Candidate(node);
      }
    }
  }
};

}  // namespace

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) {
  RayWalk walk(from, to, exactRays, exactBoxRays, cb);
  walk.Tree(broadphase.m_sets[0], rayStack);
  walk.Tree(broadphase.m_sets[1], rayStack);
}

}  // namespace engine
