// The quick test before an overlap query on a sparse mask: the broadphase
// bounds of the few objects on its layers against the query's box.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <bit>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

namespace {
// Above this many objects on the mask's layers the test is not worth it
// (the overlap query walks the broadphase then anyway).
constexpr size_t kFewObjects = 16;
}  // namespace

bool PhysicsWorld::MayOverlapLayers(const Vec3& boxMin, const Vec3& boxMax, int layerMask) {
  Impl& im = *impl_;
  if (im.dirty) im.ApplyChanges();
  const auto mask = static_cast<uint32_t>(layerMask);
  if (im.layerIndex.Count(mask) > kFewObjects) return true;
  // The same bounds an overlap query's candidates are picked by, so a box
  // holding the query's shape meets every bound the query's shape meets.
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(boxMin), ToBt(boxMax));
  for (uint32_t m = mask; m; m &= m - 1)
    for (const btCollisionObject* o : im.layerIndex.Layer(std::countr_zero(m))) {
      auto* proxy = static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle());
      if (proxy && Intersect(proxy->leaf->volume, box)) return true;
    }
  return false;
}

}  // namespace engine
