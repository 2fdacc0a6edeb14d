// Rays through the scene. The nearest hit: the candidates are the objects
// whose broadphase volumes the ray crosses (as btDbvtBroadphase::rayTest
// finds them), found through the broadphase's ray index nearest first, so
// that everything the ray reaches only beyond the nearest hit so far is
// left out. Bullet's own walk order decides between hits at the same
// distance, so the answer is the one a walk of Bullet's trees gives. Every
// hit (RaycastAll): Bullet's two trees, in the order of its own walk.
//
// Each candidate is then either cast by Bullet (the GJK cast, after a cheap
// test that leaves out shapes the ray plainly misses) or answered by
// RayShapes: by default boxes, spheres and capsules.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RayBroadphase.h"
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
// not one it tests (the caller asks Bullet then). With `insideHits` a ray
// that starts inside the solid and heads further in meets it at once, with
// the normal of the surface nearest to its start.
bool ExactShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                const btVector3& to, bool boxes, bool insideHits, bool& hitIt, float& fraction,
                btVector3& normal) {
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
  bool inside = false;
  if (type == BOX_SHAPE_PROXYTYPE) {
    auto* box = static_cast<const btBoxShape*>(shape);
    const Vec3 half = ToVec(box->getHalfExtentsWithMargin());
    hitIt = RayShapes::RoundedBox(o, d, len, half, box->getMargin(), h);
    inside = !hitIt && insideHits && RayShapes::InRoundedBox(o, half, box->getMargin(), h.normal);
  } else if (type == SPHERE_SHAPE_PROXYTYPE) {
    const float radius = static_cast<const btSphereShape*>(shape)->getRadius();
    hitIt = RayShapes::Sphere(o, d, len, radius, h);
    inside = !hitIt && insideHits && RayShapes::InSphere(o, radius, h.normal);
  } else {
    auto* cap = static_cast<const btCapsuleShape*>(shape);
    Vec3 axis(0);
    axis[cap->getUpAxis()] = cap->getHalfHeight();
    hitIt = RayShapes::Capsule(o, d, len, -axis, axis, cap->getRadius(), h);
    inside = !hitIt && insideHits && RayShapes::InCapsule(o, -axis, axis, cap->getRadius(), h.normal);
  }
  if (inside && Math::Dot(h.normal, d) <= 0) {
    if (h.normal == Vec3(0)) h.normal = -d;
    h.t = 0;
    hitIt = true;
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

// Passes one candidate's hits on to the ray's callback. A hit at the same
// distance as another object's nearest hit replaces it only when Bullet's
// walk reaches this object first, as it would have kept the first.
struct TieBreak : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& user;
  const btDbvtProxy* me;
  const btDbvtProxy* holder;
  int first = -1;  // whether Bullet walks to `me` before `holder`; -1: not asked yet
  bool took = false;

  TieBreak(btCollisionWorld::RayResultCallback& u, const btDbvtProxy* m, const btDbvtProxy* h)
      : user(u), me(m), holder(h) {
    m_flags = u.m_flags;
    m_closestHitFraction = u.m_closestHitFraction;
    // Let ties through to be decided here.
    if (holder) m_closestHitFraction = std::nextafter(m_closestHitFraction, btScalar(2));
  }
  bool needsCollision(btBroadphaseProxy* p) const override { return user.needsCollision(p); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (!took && holder && r.m_hitFraction == user.m_closestHitFraction) {
      if (first < 0) first = RayBroadphase::WalkedFirst(me, holder) ? 1 : 0;
      if (!first) return m_closestHitFraction;
    }
    const btCollisionObject* before = user.m_collisionObject;
    const btScalar fraction = user.m_closestHitFraction;
    user.addSingleResult(r, normalInWorldSpace);
    if (user.m_collisionObject != before || user.m_closestHitFraction != fraction) {
      took = true;
      m_closestHitFraction = user.m_closestHitFraction;
    }
    return m_closestHitFraction;
  }
};

using Pending = RayBroadphase::Pending;
// Heap order: the nearest on top.
bool Later(const Pending& a, const Pending& b) { return a.entry > b.entry; }

// The candidates of one ray and what is done with each.
struct RayWalk {
  btVector3 from, to;
  btTransform fromPose, toPose;  // for Bullet's cast; set by Posed
  bool posed = false;
  btVector3 lo, hi;  // the box around the segment
  btVector3 direction, inverse;
  unsigned signs[3];
  btScalar length;
  bool exact, exactBoxes;
  bool insideHits = false;
  btCollisionWorld::RayResultCallback& user;

  RayWalk(const btVector3& f, const btVector3& t, bool ex, bool boxes, btCollisionWorld::RayResultCallback& c)
      : from(f), to(t), exact(ex), exactBoxes(boxes), user(c) {
    // As btCollisionWorld::rayTest sets up its broadphase callback.
    lo = from;
    lo.setMin(to);
    hi = from;
    hi.setMax(to);
    direction = (to - from).normalized();
    const btVector3& dir = direction;
    for (int k = 0; k < 3; ++k) {
      inverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
      signs[k] = inverse[k] < 0 ? 1u : 0u;
    }
    length = dir.dot(to - from);
  }

  // The ray's ends as poses, for Bullet's cast (most rays never need them).
  void Posed() {
    if (posed) return;
    posed = true;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
  }

  // One shape at `pose`, reported with `index` (-1: the object itself).
  void TestShape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose,
                 int index, btCollisionWorld::RayResultCallback& cb) {
    bool hitIt = false;
    float fraction = 0;
    btVector3 normal;
    // Only scenery holds a wheel up from inside it: a body would get none of
    // the wheel's push back.
    const bool inside = insideHits && o->getUserIndex() == kColliderObject;
    if (!ExactShape(shape, pose, from, to, exactBoxes, inside, hitIt, fraction, normal)) {
      if (PlainlyMisses(shape, pose.invXform(from), pose.invXform(to))) return;
      Posed();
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

  // One object that passed the broadphase, as btCollisionWorld::rayTest's
  // callback handles it, reporting to `cb`.
  void Test(btCollisionObject* o, btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (!exact || (!exactBoxes && shape->getShapeType() == BOX_SHAPE_PROXYTYPE)) {
      if (PlainlyMisses(shape, pose.invXform(from), pose.invXform(to))) return;
      Posed();
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, pose, cb);
      return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        TestShape(o, compound->getChildShape(i), pose * compound->getChildTransform(i), i, cb);
    } else {
      TestShape(o, shape, pose, -1, cb);
    }
  }

  // False when `v` lies clear of the box around the segment (a cheap test
  // before Enters).
  bool Near(const btDbvtVolume& v) const { return Meets(v.Mins(), v.Maxs(), lo, hi); }

  // Where the ray enters `v` (in metres from `from`); false when it misses
  // it, with Bullet's own test (btDbvt::rayTestInternal's).
  bool Enters(const btDbvtVolume& v, btScalar& entry) const {
    btVector3 bounds[2] = {v.Mins(), v.Maxs()};
    return btRayAabb2(from, inverse, signs, bounds, entry, 0.f, length);
  }

  // Every hit: depth first, second child first, as btDbvt::rayTestInternal
  // walks.
  void Tree(const btDbvt& tree, std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      btScalar entry;
      if (!Enters(node->volume, entry)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
        continue;
      }
      auto* o = static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(node->data)->m_clientObject);
      if (user.needsCollision(o->getBroadphaseHandle())) Test(o, user);
    }
  }

  // The nearest hit so far and whose it is.
  const btDbvtProxy* holder = nullptr;
  btScalar Reach() const { return user.m_closestHitFraction * length; }

  // One object of the ray index: a candidate when the ray crosses its
  // broadphase volume.
  void Consider(btDbvtProxy* p) {
    btScalar entry;
    if (!Enters(p->leaf->volume, entry)) return;
    if (!user.needsCollision(p)) return;
    TieBreak gate(user, p, holder);
    Test(static_cast<btCollisionObject*>(p->m_clientObject), gate);
    if (gate.took) holder = p;
  }

  // The nearest hit, nearest candidates first, through the columns the ray
  // passes; what the ray enters only beyond the nearest hit so far can hold
  // nothing nearer.
  void Nearest(RayBroadphase& index, std::vector<Pending>& later) {
    const uint32_t walk = index.NewWalk();
    later.clear();
    auto defer = [&](btScalar entry, uint32_t i) {
      later.push_back({entry, i});
      std::push_heap(later.begin(), later.end(), Later);
    };
    // Those put off until the ray gets as far as `t`.
    auto catchUp = [&](btScalar t) {
      while (!later.empty() && later.front().entry <= t) {
        std::pop_heap(later.begin(), later.end(), Later);
        const Pending next = later.back();
        later.pop_back();
        if (next.entry <= Reach()) Consider(index.item(next.item).proxy);
      }
    };
    for (uint32_t i : index.large()) {
      btScalar entry;
      const btDbvtVolume& v = index.item(i).bounds;
      if (Near(v) && Enters(v, entry)) defer(entry, i);
    }
    // Amanatides and Woo's walk over the columns, in metres along the ray.
    int cx = RayBroadphase::ColumnOf(from.x()), cz = RayBroadphase::ColumnOf(from.z());
    const int sx = direction.x() > 0 ? 1 : direction.x() < 0 ? -1 : 0;
    const int sz = direction.z() > 0 ? 1 : direction.z() < 0 ? -1 : 0;
    auto exitAt = [](int c, int s, btScalar o, btScalar d) {
      if (s == 0) return btScalar(BT_LARGE_FLOAT);
      return ((c + (s > 0 ? 1 : 0)) * RayBroadphase::kColumn - o) / d;
    };
    btScalar tx = exitAt(cx, sx, from.x(), direction.x()), tz = exitAt(cz, sz, from.z(), direction.z());
    btScalar t = 0;
    while (t <= Reach()) {
      const btScalar out = std::min(tx, tz);
      catchUp(t);
      if (const std::vector<uint32_t>* column = index.Column(cx, cz)) {
        for (uint32_t i : *column) {
          RayBroadphase::Item& it = index.item(i);
          if (it.seen == walk) continue;
          it.seen = walk;
          btScalar entry;
          // The query's filter before the ray's entry: a wheel's probe starts
          // inside its own car, which the filter leaves out.
          if (!Near(it.bounds) || !user.needsCollision(it.proxy) || !Enters(it.bounds, entry) ||
              entry > Reach())
            continue;
          if (entry > out)
            defer(entry, i);
          else
            Consider(it.proxy);
        }
      }
      if (out > length) break;
      t = out;
      if (tx < tz) {
        cx += sx;
        tx = exitAt(cx, sx, from.x(), direction.x());
      } else {
        cz += sz;
        tz = exitAt(cz, sz, from.z(), direction.z());
      }
    }
    catchUp(BT_LARGE_FLOAT);
  }
};

}  // namespace

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb, bool insideHits) {
  // The index's bounds hold every body where it stands: Bullet moves only
  // the bodies awake at the step's moves (a body is put to sleep before
  // them), and the world sets the awake ones' boxes again right after.
  RayWalk walk(from, to, exactRays, exactBoxRays, cb);
  walk.insideHits = insideHits;
  if (!(walk.length > 0)) {
    walk.Tree(broadphase.m_sets[0], rayStack);
    walk.Tree(broadphase.m_sets[1], rayStack);
    return;
  }
  walk.Nearest(broadphase, rayQueue);
}

void PhysicsWorld::Impl::RayTestAll(const btVector3& from, const btVector3& to,
                                    btCollisionWorld::RayResultCallback& cb) {
  RayWalk walk(from, to, exactRays, exactBoxRays, cb);
  walk.Tree(broadphase.m_sets[0], rayStack);
  walk.Tree(broadphase.m_sets[1], rayStack);
}

}  // namespace engine
