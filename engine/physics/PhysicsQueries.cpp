// Queries: rays, sphere casts and overlaps against the simulated scene.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Settles the trigger question once per query: an explicit Collide wins, UseGlobal reads the
// world's setting at this moment, and other values leave triggers out. The rest of the filter
// keeps its defaults, which WheelRaycast then changes on its own copy.
PhysicsWorld::Impl::QueryFilter PhysicsWorld::Impl::MakeFilter(int layerMask,
                                                               QueryTriggerInteraction q) const {
  bool triggers = q == QueryTriggerInteraction::Collide ||
                  (q == QueryTriggerInteraction::UseGlobal && self.queriesHitTriggers());
  // The unsigned mask lets layer 31 (the sign bit of the int) be walked and cleared like the
  // others.
  return QueryFilter{this, static_cast<uint32_t>(layerMask), triggers};
}

// The ray's part inside the bounds of everything simulated (long rays lose
// precision in Bullet's narrow phase).
bool PhysicsWorld::Impl::Clip(const Vec3& origin, const Vec3& dir, float maxDistance, float pad, float& t0,
                              float& t1) const {
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  // The interval starts as the whole ray and each axis can only narrow it. Bounds 0..10 on x, an
  // origin at x = -100, direction +x, length 500 and no pad give lo = -1, hi = 11, so t0 = 99 and
  // t1 = 111.
  t0 = 0;
  t1 = maxDistance;
  for (int a = 0; a < 3; ++a) {
    // The pad is the swept sphere's radius (0 for rays). With radius 2 and bounds ending at y =
    // 10, a centre travelling at y = 11.5 can still touch something; hi = 13 keeps it, where an
    // unpadded 11 would drop it.
    float lo = mn[a] - pad - 1.f,
          hi = mx[a] + pad + 1.f;  // start well outside: Bullet misses shapes a ray starts at
    // A ray parallel to this pair of planes would divide by almost zero. It is either between them
    // for its whole length, and so adds no limit, or outside them and misses.
    if (std::fabs(dir[a]) < 1e-12f) {
      if (origin[a] < lo || origin[a] > hi) return false;
      continue;
    }
    float ta = (lo - origin[a]) / dir[a], tb = (hi - origin[a]) / dir[a];
    // Travelling towards negative coordinates meets the hi plane first, so the two distances swap
    // to keep ta as the entry.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    // An empty interval covers rays that pass beside the bounds, point away from them or end
    // before reaching them, as t0 starts at 0 and t1 at the ray's length.
    if (t0 > t1) return false;
  }
  return true;
}

// Checks and normalizes what the queries along a line are given. False means there is nothing to
// cast, whether the input was bad (logged) or merely empty (silent); `len` is set only on success.
bool PhysicsWorld::Impl::RayArgs(const char* what, const Vec3& origin, const Vec3& direction,
                                 float maxDistance, Vec3& dir, float& len) const {
  // The distance is tested for NaN alone because infinity is a valid "as far as possible"; it is
  // capped below.
  if (!Math::IsFinite(origin) || !Math::IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Error(Format("[Physics] {0}: origin {1}, direction {2} or distance {3} is not finite", what,
                      VecText(origin), VecText(direction), maxDistance));
    return false;
  }
  if (!(maxDistance > 0)) return false;
  dir = Math::Normalized(direction);
  // A real direction has squared length 1 after normalizing, so anything under 0.5 had no usable
  // direction. Callers rely on `dir` being a unit vector to treat distances along it as metres.
  if (Math::SqrMagnitude(dir) < 0.5f) return false;
  len = std::min(maxDistance, kMaxRayDistance);
  return true;
}

// Turns Bullet's hits into collider records, either keeping the nearest or collecting them all.
// Bullet's fractions run along the clipped segment, so t0 and span must be set before the cast.
struct PhysicsWorld::Impl::RayCallback : btCollisionWorld::RayResultCallback {
  QueryFilter f;
  bool all = false;
  std::vector<Hit> hits;  // every hit (all)
  Hit nearest{};          // the nearest so far (not all)
  bool found = false;
  // Maps a fraction back to a distance from the caller's origin: with t0 = 99 and span = 12,
  // fraction 0.25 is 99 + 3 = 102.
  float t0 = 0, span = 1;
  // GJK: the default sub-simplex cast is centimetres off on large boxes.
  explicit RayCallback(const QueryFilter& qf) : f(qf) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return f.Proxy(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a body the index is the child shape that was hit, which picks the collider among the
    // body's several. On other objects it may be a triangle number, so Resolve gets -1 instead.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec =
        f.im->Resolve(r.m_collisionObject, r.m_collisionObject->getUserIndex() == kBodyObject ? index : -1);
    // Returning the fraction unchanged keeps the ray at its current length, so a refused collider
    // does not hide what lies behind it.
    if (!f.Accept(rec)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Hit h{t0 + r.m_hitFraction * span, rec, Math::Normalized(ToVec(n))};
    if (all) {
      hits.push_back(h);
      // The fraction stays as it was, so the ray is not shortened and hits further on are still
      // reported. One collider may appear several times; RaycastAll thins them out.
      return m_closestHitFraction;
    }
    nearest = h;
    found = true;
    // Both fields must change with an accepted hit: TieBreak in the ray walk compares them before
    // and after to learn whether the hit was taken, and the walk uses the fraction to skip farther
    // candidates.
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Casts the clipped part of the ray and reports distances from the original origin. `dir` must be
// a unit vector; `out` may be null for a yes or no answer and is left untouched on a miss.
bool PhysicsWorld::Impl::CastRay(const Vec3& origin, const Vec3& dir, float len, const QueryFilter& f,
                                 RaycastHit* out) {
  float t0, t1;
  if (!Clip(origin, dir, len, 0, t0, t1)) return false;
  RayCallback cb(f);
  cb.t0 = t0;
  cb.span = t1 - t0;
  RayTest(ToBt(origin + dir * t0), ToBt(origin + dir * t1), cb, f.insideHits);
  if (!cb.found) return false;
  if (out) {
    const Hit& h = cb.nearest;
    out->distance = h.distance;
    out->point = origin + dir * h.distance;
    out->normal = h.normal;
    out->collider = h.rec->c;
  }
  return true;
}

// Gathers the colliders the probe touches. A collider is added once per contact point, so `found`
// holds duplicates until Overlap removes them.
struct PhysicsWorld::Impl::OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter f;
  const btCollisionObject* probe;
  std::vector<ColliderRec*> found;
  bool stopAtFirst = false;
  OverlapCallback(const QueryFilter& qf, const btCollisionObject* p) : f(qf), probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Once something is found, refusing every further candidate is how a check ends early; the
    // pair being tested at that moment still runs to its end.
    if (stopAtFirst && !found.empty()) return false;
    return f.Proxy(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap: Bullet also reports points that are close without touching.
    if (cp.getDistance() > kTouching) return 0;
    // Bullet may hand over the pair in either order, so the probe is recognised by address, and
    // the child index is taken from the other side.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = probeFirst ? index1 : index0;
    ColliderRec* rec = f.im->Resolve(o, o->getUserIndex() == kBodyObject ? index : -1);
    if (f.Accept(rec)) found.push_back(rec);
    return 0;
  }
};

// Moves an object from the layers in `listed` to those in `layers`, touching only the bits that
// differ: from 0b0011 to 0b0110 it leaves layer 0, stays on 1 and joins 2. `listed` is the
// caller's record of where the object stands and must be kept between calls; `layers` = 0 unlists
// it.
void LayerIndex::Set(const btCollisionObject* o, uint32_t& listed, uint32_t layers) {
  // A changed membership outdates the layer boxes cached under the old version.
  if (listed != layers) ++version_;
  for (int l = 0; l < 32; ++l) {
    uint32_t bit = 1u << l;
    if ((listed & bit) == (layers & bit)) continue;
    auto& v = byLayer_[static_cast<size_t>(l)];
    if (layers & bit) {
      v.push_back(o);
    } else if (auto it = std::find(v.begin(), v.end(), o); it != v.end()) {
      *it = v.back();
      // The last entry has filled the gap, which avoids shifting the list but changes its order,
      // so nothing may depend on the order within a layer.
      v.pop_back();
    }
  }
  listed = layers;
}

// Counts list entries, not distinct objects: a body listed on two of the mask's layers counts
// twice. The result is therefore an upper limit on the objects to visit.
size_t LayerIndex::Count(uint32_t mask) const {
  size_t n = 0;
  for (uint32_t m = mask; m; m &= m - 1) n += byLayer_[static_cast<size_t>(std::countr_zero(m))].size();
  return n;
}

namespace {
// Up to this many objects under a query's layers, they are tested one by one.
constexpr size_t kDirectOverlapObjects = 16;
// Widens a check's quick-test box beyond the shape's own bounds (float
// rounding in Bullet's).
constexpr float kQuickBoundsPad = 0.05f;
}  // namespace

// Finds the colliders touching `shape` at `pose`, each once and sorted by serial. It works through
// the world's one shared probe object, so two overlaps must not run at the same time.
std::vector<Collider*> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose,
                                                   const QueryFilter& f, bool first) {
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback cb(f, &probe);
  cb.stopAtFirst = first;
  // Because Count includes repeats, passing this test also guarantees that `seen` has room for
  // every object visited below.
  if (layerIndex.Count(f.mask) <= kDirectOverlapObjects) {
    // The same candidates and tests as contactTest: the broadphase's own
    // bounds of each object against the probe's, then the narrow phase.
    btVector3 mn, mx;
    shape.getAabb(pose, mn, mx);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(mn, mx);
    std::array<const btCollisionObject*, kDirectOverlapObjects> seen;
    size_t nSeen = 0;
    for (uint32_t m = f.mask; m; m &= m - 1) {
      for (const btCollisionObject* o : layerIndex.Layer(std::countr_zero(m))) {
        // A body with shapes on several of the layers is listed under each.
        if (std::find(seen.begin(), seen.begin() + nSeen, o) != seen.begin() + nSeen) continue;
        // Noted before the bounds test, so an object that fails it is not tried again under its
        // next layer. Only the first nSeen entries are ever read; the rest are uninitialised.
        seen[nSeen++] = o;
        auto* proxy = static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle());
        if (!proxy || !Meets(proxy->leaf->volume, bounds)) continue;
        // contactPairTest does not ask the callback whether the pair is wanted, as contactTest
        // does, so the filter and the early stop are applied here.
        if (!cb.needsCollision(proxy)) continue;
        dyn.contactPairTest(&probe, const_cast<btCollisionObject*>(o), cb);
      }
    }
  } else {
    dyn.contactTest(&probe, cb);
  }
  // The shape is a local of the calling query; the probe must not keep a pointer to it after the
  // return.
  probe.setCollisionShape(nullptr);
  // Brings repeats of a collider together for the unique below, and makes the order the same
  // whichever path found them.
  std::sort(cb.found.begin(), cb.found.end(),
            [](ColliderRec* a, ColliderRec* b) { return a->serial < b->serial; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (ColliderRec* r : cb.found) out.push_back(r->c);
  return out;
}

// --- queries ---------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  // Pending changes go in before the cast, since clipping and the ray walk read the broadphase as
  // it stands.
  if (im.dirty) im.ApplyChanges();
  Vec3 dir;
  float len;
  if (!im.RayArgs("Raycast", origin, direction, maxDistance, dir, len)) return false;
  return im.CastRay(origin, dir, len, im.MakeFilter(layerMask, q), &hit);
}

// The same search for the nearest hit, with its details dropped; it does not stop at the first hit
// found.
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
  // A wheel's ray ignores triggers whatever the world's global setting says.
  Impl::QueryFilter f = im.MakeFilter(layerMask, QueryTriggerInteraction::Ignore);
  f.solidOnly = true;
  // CastRay passes this on to RayTest, where a ray that starts inside a piece of scenery and heads
  // further in hits it at distance 0 instead of missing it.
  f.insideHits = true;
  f.ignore = ignore ? static_cast<const BodyRec*>(ignore->handle_) : nullptr;
  return im.CastRay(origin, dir, len, f, &hit);
}

// Returns one hit per collider, the nearest on each, ordered by distance.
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
  im.RayTestAll(ToBt(origin + dir * t0), ToBt(origin + dir * t1), cb);
  auto& hits = cb.hits;
  // Grouping by collider with its nearest hit first lets the unique keep the right one: A at 5, B
  // at 3, A at 2 sort to A2, A5, B3 and leave A2, B3.
  std::sort(hits.begin(), hits.end(), [](const Impl::Hit& a, const Impl::Hit& b) {
    return a.rec->serial != b.rec->serial ? a.rec->serial < b.rec->serial : a.distance < b.distance;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const Impl::Hit& a, const Impl::Hit& b) { return a.rec == b.rec; }),
             hits.end());
  // Equal distances fall back to the serial, so the order does not depend on how the trees were
  // walked.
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
// Keeps the nearest accepted hit of a convex sweep. The filter is held as a plain pointer and read
// back by the two functions, so all three must be set before the sweep and the filter must outlive
// it.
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
    // Despite its name, Bullet gives this point in world space for sweeps, so it needs no
    // transform, unlike the normal.
    point = ToVec(r.m_hitPointLocal);
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};
}  // namespace

// Here hit.distance is how far the sphere's centre travels and hit.point is where its surface
// touches, so the point is generally not on the centre's line. `hit` is untouched when nothing is
// hit.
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
  // The radius widens the bounds, so a sphere whose centre passes just outside them is still
  // swept.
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
  // `best` is set only by an accepted hit, so null means the sweep met nothing the filter lets
  // through.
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
  // As CheckSphere: a sparse mask far from the sphere has nothing to list.
  const Vec3 pad(radius + kQuickBoundsPad);
  if (!MayOverlapLayers(center - pad, center + pad, layerMask)) return {};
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
  // Most checks on a sparse mask (a zombie or a gift against the car) are far
  // from everything on it: the quick bounds test answers before any shape is
  // built. The box holds the shape's own bounds, so the answer is the same.
  const Vec3 pad(radius + kQuickBoundsPad);
  if (!MayOverlapLayers(center - pad, center + pad, layerMask)) return false;
  btSphereShape sphere(radius);
  // Passing true stops the search after the first object with an accepted collider, as only
  // emptiness matters.
  return !im.Overlap(sphere, Pose(center, Math::Identity), im.MakeFilter(layerMask, q), true).empty();
}

// p0 and p1 are the centres of the capsule's round ends, so the solid reaches a radius beyond each
// of them.
std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vec3& p0, const Vec3& p1, float radius,
                                                    int layerMask, QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  if (!Math::IsFinite(p0) || !Math::IsFinite(p1) || !std::isfinite(radius) || radius < 0) {
    Log::Error(Format("[Physics] OverlapCapsule: points {0}, {1} or radius {2} are not valid", VecText(p0),
                      VecText(p1), radius));
    return {};
  }
  const Vec3 pad(radius + kQuickBoundsPad);
  if (!MayOverlapLayers(glm::min(p0, p1) - pad, glm::max(p0, p1) + pad, layerMask)) return {};
  Vec3 axis = p1 - p0;
  float len = Math::Magnitude(axis);
  Vec3 mid = (p0 + p1) * 0.5f;
  // With the ends practically together there is no axis to divide by its length, and the capsule
  // is just a sphere.
  if (len < 1e-6f) {
    btSphereShape sphere(radius);
    return im.Overlap(sphere, Pose(mid, Math::Identity), im.MakeFilter(layerMask, q), false);
  }
  // Bullet's height is the distance between the end centres, not the full length: ends 2 apart
  // with radius 0.5 give height 2 and a solid 3 long.
  btCapsuleShape capsule(radius, len);
  // btCapsuleShape lies along its local Y axis around its centre, so it is turned onto the segment
  // and placed at the midpoint.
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
  const Vec3 pad(radius + kQuickBoundsPad);
  // The ends may come in any order, so the quick box takes the smaller and larger coordinate per
  // axis before padding.
  if (!MayOverlapLayers(glm::min(p0, p1) - pad, glm::max(p0, p1) + pad, layerMask)) return false;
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
