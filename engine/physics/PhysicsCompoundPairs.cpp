// Pairs of a one-shape body and another object. Every body is a compound
// (PhysicsBodies.cpp), and most have a single shape (a dead zombie's doll is
// one sphere or one box); Bullet's compound algorithm then spends more on its
// general bookkeeping than a doll on the ground costs its child algorithm:
// two bounds tests of the one child, each with the child's world transform
// and both boxes made again, a tree walk and the wrappers around them.
//
// OneShapeCompound does what btCompoundCollisionAlgorithm (3.24) does for a
// compound whose tree is a single leaf, in the same order as far as anything
// outside can tell: the child's manifolds refreshed first, the child's
// algorithm made, run and freed at the same moments (so the dispatcher makes
// and releases the same manifolds in the same order), on the same wrapper,
// transforms and boxes. Its tests are Bullet's, each worked out once: the
// world-space box test that decides whether the child runs also decides
// whether its algorithm is kept afterwards, and the tree's test is made only
// when the world-space one passes (both must pass for the child to run).
// A compound that gains or loses shapes while the pair lasts hands the pair
// to Bullet's own algorithm.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/PhysicsImpl.h"

namespace engine {
namespace {

// A compound Bullet's algorithm would treat as one leaf of its tree.
bool OneLeaf(const btCompoundShape& c) {
  const btDbvt* tree = c.getDynamicAabbTree();
  return c.getNumChildShapes() == 1 && tree && tree->m_root && tree->m_root->isleaf() &&
         tree->m_root->dataAsInt == 0;
}

void Free(btDispatcher* d, btCollisionAlgorithm*& a) {
  if (!a) return;
  a->~btCollisionAlgorithm();
  d->freeCollisionAlgorithm(a);
  a = nullptr;
}

class OneShapeCompound final : public btCollisionAlgorithm {
 public:
  OneShapeCompound(const btCollisionAlgorithmConstructionInfo& ci, const btCompoundShape& compound, bool swapped,
                   btCollisionAlgorithmCreateFunc* bullet)
      : btCollisionAlgorithm(ci), revision_(compound.getUpdateRevision()), swapped_(swapped), bullet_(bullet) {}
  ~OneShapeCompound() override {
    Free(m_dispatcher, bulletAlgo_);
    Free(m_dispatcher, child_);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* out) override;
  // The world steps discretely; Bullet's compound algorithm has no time of
  // impact either.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (bulletAlgo_) return bulletAlgo_->getAllContactManifolds(manifolds);
    if (child_) child_->getAllContactManifolds(manifolds);
  }

 private:
  btCollisionAlgorithm* child_ = nullptr;
  btCollisionAlgorithm* bulletAlgo_ = nullptr;  // Bullet's, once the compound changed shapes
  int revision_;
  bool swapped_;
  btCollisionAlgorithmCreateFunc* bullet_;
  btManifoldArray manifolds_;
};

// Any pool slot Bullet hands out holds its own compound algorithm.
static_assert(sizeof(OneShapeCompound) <= sizeof(btCompoundCollisionAlgorithm));

void OneShapeCompound::processCollision(const btCollisionObjectWrapper* body0,
                                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                        btManifoldResult* out) {
  if (bulletAlgo_) return bulletAlgo_->processCollision(body0, body1, info, out);
  const btCollisionObjectWrapper* col = swapped_ ? body1 : body0;
  const btCollisionObjectWrapper* other = swapped_ ? body0 : body1;
  const auto& compound = *static_cast<const btCompoundShape*>(col->getCollisionShape());
  if (compound.getUpdateRevision() != revision_) {
    // Bullet frees the child algorithms and starts afresh, as its own
    // algorithm made now does.
    Free(m_dispatcher, child_);
    revision_ = compound.getUpdateRevision();
    if (!OneLeaf(compound)) {
      btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
      bulletAlgo_ = bullet_->CreateCollisionAlgorithm(ci, body0, body1);
      return bulletAlgo_->processCollision(body0, body1, info, out);
    }
  }

  if (child_) {
    manifolds_.resize(0);
    child_->getAllContactManifolds(manifolds_);
    for (int m = 0; m < manifolds_.size(); ++m)
      if (manifolds_[m]->getNumContacts()) {
        out->setPersistentManifold(manifolds_[m]);
        out->refreshContactPoints();
        out->setPersistentManifold(nullptr);
      }
    manifolds_.resize(0);
  }

  const btCollisionShape* shape = compound.getChildShape(0);
  const btTransform& childTrans = compound.getChildTransform(0);
  const btTransform orgTrans = col->getWorldTransform();
  const btTransform childWorld = orgTrans * childTrans;
  btVector3 min0, max0, min1, max1;
  shape->getAabb(childWorld, min0, max0);
  other->getCollisionShape()->getAabb(other->getWorldTransform(), min1, max1);
  const btScalar reach = out->m_closestPointDistanceThreshold;
  const btVector3 extend(reach, reach, reach);
  // The test that keeps the child's algorithm has no reach; the one that runs it has.
  const bool meets = TestAabbAgainstAabb2(min0, max0, min1, max1);
  const bool reaches = reach == 0 ? meets : TestAabbAgainstAabb2(min0 - extend, max0 + extend, min1, max1);

  bool runs = reaches && (!gCompoundChildShapePairCallback ||
                          gCompoundChildShapePairCallback(other->getCollisionShape(), shape));
  if (runs) {
    // The tree's test: the other's box in the compound's frame against the leaf.
    const btTransform otherInCompound = col->getWorldTransform().inverse() * other->getWorldTransform();
    btVector3 lo, hi;
    other->getCollisionShape()->getAabb(otherInCompound, lo, hi);
    lo -= extend;
    hi += extend;
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo, hi);
    runs = Intersect(compound.getDynamicAabbTree()->m_root->volume, bounds);
  }
  if (runs) {
    btTransform preTransform = childTrans;
    if (col->m_preTransform) preTransform = preTransform * (*col->m_preTransform);
    btCollisionObjectWrapper wrap(col, shape, col->getCollisionObject(), childWorld, preTransform, -1, 0);
    btCollisionAlgorithm* algo = nullptr;
    const bool once = reach > 0;
    if (once) {
      algo = m_dispatcher->findAlgorithm(&wrap, other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else {
      if (!child_) child_ = m_dispatcher->findAlgorithm(&wrap, other, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      algo = child_;
    }
    const btCollisionObjectWrapper* kept = nullptr;
    const bool first = out->getBody0Internal() == col->getCollisionObject();
    if (first) {
      kept = out->getBody0Wrap();
      out->setBody0Wrap(&wrap);
      out->setShapeIdentifiersA(-1, 0);
    } else {
      kept = out->getBody1Wrap();
      out->setBody1Wrap(&wrap);
      out->setShapeIdentifiersB(-1, 0);
    }
    algo->processCollision(&wrap, other, info, out);
    if (out->getBody0Internal() == col->getCollisionObject())
      out->setBody0Wrap(kept);
    else
      out->setBody1Wrap(kept);
    if (once) Free(m_dispatcher, algo);
  }

  if (child_ && !meets) Free(m_dispatcher, child_);
}

}  // namespace

btCollisionAlgorithm* CompoundPairFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                 const btCollisionObjectWrapper* a,
                                                                 const btCollisionObjectWrapper* b) {
  const auto& compound = *static_cast<const btCompoundShape*>((m_swapped ? b : a)->getCollisionShape());
  if (!*lean || ci.m_manifold || !OneLeaf(compound)) return bullet->CreateCollisionAlgorithm(ci, a, b);
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OneShapeCompound));
  return new (mem) OneShapeCompound(ci, compound, m_swapped, bullet);
}

void PhysicsWorld::Impl::LeanCompoundPairs() {
  compoundPairs[1].m_swapped = true;
  for (int i = 0; i < 2; ++i) {
    compoundPairs[static_cast<size_t>(i)].lean = &leanCompounds;
    compoundPairs[static_cast<size_t>(i)].bullet =
        i == 0 ? config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)
               : config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
  }
  for (int t = 0; t < MAX_BROADPHASE_COLLISION_TYPES; ++t) {
    if (t == COMPOUND_SHAPE_PROXYTYPE) continue;
    // Bullet's own compound algorithm for every other shape; keep whatever
    // else the configuration has there.
    if (config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, t) == compoundPairs[0].bullet)
      dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, t, &compoundPairs[0]);
    if (config.getCollisionAlgorithmCreateFunc(t, COMPOUND_SHAPE_PROXYTYPE) == compoundPairs[1].bullet)
      dispatcher.registerCollisionCreateFunc(t, COMPOUND_SHAPE_PROXYTYPE, &compoundPairs[1]);
  }
}

}  // namespace engine
