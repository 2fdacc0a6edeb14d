// Quick tests before queries: the broadphase bounds of the objects on the
// query's layers against a box around its shapes (the few objects of a
// sparse mask one by one, or the broadphase's own box test).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <bit>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

namespace {
// Above this many objects on the mask's layers the test is not worth it
// (the overlap query walks the broadphase then anyway).
constexpr size_t kFewObjects = 16;

const btDbvtVolume* Bounds(const btCollisionObject* o) {
  auto* proxy = static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle());
  return proxy ? &proxy->leaf->volume : nullptr;
}

// The union of the bounds of the objects on the mask's layers, as of now.
__attribute__((noinline)) PhysicsWorld::Impl::LayerBox& NewLayerBox(PhysicsWorld::Impl& im, uint32_t mask) {
  for (auto& b : im.layerBoxes)
    if (b.mask == mask && b.version == im.layerIndex.version()) return b;
  auto& lb = im.layerBoxes[im.nextLayerBox++ % im.layerBoxes.size()];
  lb.mask = mask;
  lb.version = im.layerIndex.version();
  lb.crowded = im.layerIndex.Count(mask) > kFewObjects;
  lb.empty = true;
  if (!lb.crowded)
    for (uint32_t m = mask; m; m &= m - 1)
      for (const btCollisionObject* o : im.layerIndex.Layer(std::countr_zero(m)))
        if (const btDbvtVolume* v = Bounds(o)) {
          if (lb.empty)
            lb.box = *v;
          else
            Merge(lb.box, *v, lb.box);
          lb.empty = false;
        }
  return lb;
}

__attribute__((noinline)) bool AnyBoundsMeet(const PhysicsWorld::Impl& im, uint32_t mask, const btDbvtVolume& box) {
  for (uint32_t m = mask; m; m &= m - 1)
    for (const btCollisionObject* o : im.layerIndex.Layer(std::countr_zero(m)))
      if (const btDbvtVolume* v = Bounds(o); v && Meets(*v, box)) return true;
  return false;
}
}  // namespace

namespace {
// Most boxes (a crowd's, far from the car) miss the union of the layers'
// bounds; it is kept until a listing, a step or a sync may move them.
PhysicsWorld::Impl::LayerBox& CurrentLayerBox(PhysicsWorld::Impl& im, uint32_t mask) {
  if (im.dirty) im.ApplyChanges();
  PhysicsWorld::Impl::LayerBox* lb = &im.layerBoxes[im.lastLayerBox];
  if (lb->mask != mask || lb->version != im.layerIndex.version()) {
    lb = &NewLayerBox(im, mask);
    im.lastLayerBox = static_cast<size_t>(lb - im.layerBoxes.data());
  }
  return *lb;
}
}  // namespace

bool PhysicsWorld::LayerBounds(int layerMask, Vec3& boxMin, Vec3& boxMax, bool& empty) {
  const Impl::LayerBox& lb = CurrentLayerBox(*impl_, static_cast<uint32_t>(layerMask));
  empty = lb.empty;
  if (lb.crowded) return false;
  if (!lb.empty) {
    boxMin = ToVec(lb.box.Mins());
    boxMax = ToVec(lb.box.Maxs());
  }
  return true;
}

bool PhysicsWorld::MayOverlapLayers(const Vec3& boxMin, const Vec3& boxMax, int layerMask) {
  Impl& im = *impl_;
  const auto mask = static_cast<uint32_t>(layerMask);
  const Impl::LayerBox* lb = &CurrentLayerBox(im, mask);
  if (lb->crowded) return true;
  // The same bounds an overlap query's candidates are picked by, so a box
  // holding the query's shape meets every bound the query's shape meets.
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(boxMin), ToBt(boxMax));
  if (lb->empty || !Intersect(lb->box, box)) return false;
  return AnyBoundsMeet(im, mask, box);
}

bool PhysicsWorld::MayHitInBox(const Vec3& boxMin, const Vec3& boxMax, int layerMask,
                               QueryTriggerInteraction q) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  if (!Math::IsFinite(boxMin) || !Math::IsFinite(boxMax)) return true;  // the query reports it
  const Impl::QueryFilter f = im.MakeFilter(layerMask, q);
  const auto mask = static_cast<uint32_t>(layerMask);
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(boxMin), ToBt(boxMax));
  // A ray's candidates are the leaves whose bounds it crosses and that pass
  // the same filter; a ray inside the box crosses only bounds that meet it.
  if (im.layerIndex.Count(mask) <= kFewObjects) {
    for (uint32_t m = mask; m; m &= m - 1)
      for (const btCollisionObject* o : im.layerIndex.Layer(std::countr_zero(m)))
        if (const btDbvtVolume* v = Bounds(o); v && Meets(*v, box) && f.Proxy(o->getBroadphaseHandle()))
          return true;
    return false;
  }
  // The broadphase's index of columns holds the same leaves Bullet's trees
  // would list; the first that passes answers.
  return im.broadphase.AnyInBox(ToBt(boxMin), ToBt(boxMax),
                                [&f](const btBroadphaseProxy* proxy) { return f.Proxy(proxy); });
}

uint64_t PhysicsWorld::queryVersion() {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  return im.layerIndex.version();
}

}  // namespace engine
