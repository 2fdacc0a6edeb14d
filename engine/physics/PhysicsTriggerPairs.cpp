// Pairs with a trigger that no one hears. Only trigger callbacks read such a
// pair's contacts (a trigger has no contact response, so its manifolds never
// reach the solver); when neither collider's object nor its body's object has
// a behaviour with a trigger hook, Bullet's narrow phase for the pair is work
// no one reads. The pair then gets a quiet algorithm that keeps the manifold
// Bullet's own algorithm would make, made and released at the same moments:
// the dispatcher's list of manifolds, which decides the order the solver meets
// the solid ones in, stays as it is. A pair that gains a listener runs Bullet's
// algorithm on that manifold from then on.
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr uint32_t kTriggerHooks = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;

bool Hooked(const GameObject* go) {
  for (const Component* c : go->components())
    if (const TypeInfo& t = c->type(); t.isBehaviour && (t.hooks & kTriggerHooks)) return true;
  return false;
}

// Whether a trigger callback of this side would reach anyone (as Notify sends them).
bool Heard(const btCollisionObjectWrapper* w) {
  const btCollisionObject* o = w->getCollisionObject();
  const ColliderRec* r = nullptr;
  if (o->getUserIndex() == kColliderObject) {
    r = static_cast<const ColliderRec*>(o->getUserPointer());
  } else if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    if (w->m_index >= 0 && static_cast<size_t>(w->m_index) < b->children.size())
      r = b->children[static_cast<size_t>(w->m_index)];
    else if (b->children.size() == 1)
      r = b->children[0];
  }
  if (!r) return true;
  // Asked once per collider and step: a body's shape or the ground meets many triggers.
  const uint64_t step = r->im->stepCount;
  if (r->heardAt == step) return r->heard;
  const Rigidbody* rb = nullptr;
  r->heard = Hooked(r->go) || ((rb = r->c->attachedRigidbody()) && Hooked(rb->gameObject()));
  r->heardAt = step;
  return r->heard;
}

// When Bullet's own algorithm for the pair makes its manifold.
enum class Start {
  FirstProcess,   // btConvexConvexAlgorithm
  BuiltIfNeeded,  // btBoxBoxCollisionAlgorithm: when built, if the objects need collision
  Built,          // btSphereSphereCollisionAlgorithm: when built
};

class QuietTriggerPair final : public btCollisionAlgorithm {
 public:
  QuietTriggerPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                   const btCollisionObjectWrapper* b, Start start, btCollisionAlgorithmCreateFunc* bullet)
      : btCollisionAlgorithm(ci), start_(start), bullet_(bullet) {
    if (start == Start::Built || (start == Start::BuiltIfNeeded &&
                                  m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject())))
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
  }
  ~QuietTriggerPair() override {
    if (inner_) {
      inner_->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(inner_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (!manifold_) {
      if (start_ != Start::FirstProcess) return;
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    out->setPersistentManifold(manifold_);
    if (!inner_ && (Heard(a) || Heard(b))) {
      btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
      ci.m_manifold = manifold_;
      inner_ = bullet_->CreateCollisionAlgorithm(ci, a, b);
    }
    if (!inner_) return;
    // Bullet's algorithm on a manifold it does not own leaves the refresh to its owner.
    inner_->processCollision(a, b, info, out);
    out->setPersistentManifold(manifold_);
    out->refreshContactPoints();
  }
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  Start start_;
  btCollisionAlgorithmCreateFunc* bullet_;
  btCollisionAlgorithm* inner_ = nullptr;
};

}  // namespace

btCollisionAlgorithm* TriggerPairFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                const btCollisionObjectWrapper* a,
                                                                const btCollisionObjectWrapper* b) {
  const bool trigger = !a->getCollisionObject()->hasContactResponse() ||
                       !b->getCollisionObject()->hasContactResponse();
  if (!trigger && solid) return solid->CreateCollisionAlgorithm(ci, a, b);
  if (!*quiet || !trigger || ci.m_manifold || Heard(a) || Heard(b))
    return bullet->CreateCollisionAlgorithm(ci, a, b);
  const int ta = a->getCollisionShape()->getShapeType(), tb = b->getCollisionShape()->getShapeType();
  const Start start = ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE         ? Start::BuiltIfNeeded
                      : ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE ? Start::Built
                                                                                     : Start::FirstProcess;
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(QuietTriggerPair));
  return new (mem) QuietTriggerPair(ci, a, b, start, bullet);
}

void PhysicsWorld::Impl::QuietTriggerPairs() {
  boxSphere.m_swapped = true;
  constexpr int kTypes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};
  size_t n = 0;
  for (int ta : kTypes)
    for (int tb : kTypes) {
      TriggerPairFunc& f = triggerPairFuncs[n++];
      f.bullet = config.getCollisionAlgorithmCreateFunc(ta, tb);
      f.quiet = &quietTriggers;
      if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) f.solid = &sphereBox;
      if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) f.solid = &boxSphere;
      dispatcher.registerCollisionCreateFunc(ta, tb, &f);
    }
}

}  // namespace engine
