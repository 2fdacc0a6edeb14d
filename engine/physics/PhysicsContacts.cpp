// Pairs: which Bullet objects may touch, the touching pairs a step finds,
// and the trigger callbacks delivered from them.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void PhysicsWorld::Impl::CollectPairs() {
  triggerPairs.clear();
  contacts.clear();
  touching.clear();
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
      touching.push_back({a, b, point, normal, pt.getDistance(), touching.size()});
    }
  }
  std::sort(triggerPairs.begin(), triggerPairs.end());
  triggerPairs.erase(std::unique(triggerPairs.begin(), triggerPairs.end()), triggerPairs.end());
  // One entry per pair: its deepest point, the first one found among equals
  // (a separation that is not a number counts as the shallowest, so that the
  // order stays a strict one).
  std::sort(touching.begin(), touching.end(), [](const Touching& x, const Touching& y) {
    if (x.a->serial != y.a->serial) return x.a->serial < y.a->serial;
    if (x.b->serial != y.b->serial) return x.b->serial < y.b->serial;
    const bool xn = std::isnan(x.separation), yn = std::isnan(y.separation);
    if (xn != yn) return yn;
    if (!xn && x.separation != y.separation) return x.separation < y.separation;
    return x.found < y.found;
  });
  for (size_t i = 0; i < touching.size(); ++i) {
    const Touching& t = touching[i];
    if (i > 0 && t.a == touching[i - 1].a && t.b == touching[i - 1].b) continue;
    contacts.push_back({t.a->c, t.b->c, t.point, t.normal, t.separation});
  }
}

void PhysicsWorld::Impl::Notify(Collider* me, Collider* other, TriggerEvent e) {
  uint32_t bit = e == TriggerEvent::Enter  ? kHookTriggerEnter
                 : e == TriggerEvent::Stay ? kHookTriggerStay
                                           : kHookTriggerExit;
  Ref<Collider> selfRef(me), otherRef(other);
  auto send = [&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    // Held by Ref: a callback may destroy the others.
    std::vector<Ref<Behaviour>> listeners;
    // Only behaviour types carry hook bits: no cast for the others.
    for (Component* comp : go->components())
      if (const TypeInfo& t = comp->type(); t.isBehaviour && (t.hooks & bit))
        listeners.emplace_back(static_cast<Behaviour*>(comp));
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

void PhysicsWorld::Impl::DeliverTriggers() {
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
  for (uint32_t left = l0; left; left &= left - 1)
    if (im->matrix[static_cast<size_t>(std::countr_zero(left))] & l1) return true;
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
}  // namespace engine
