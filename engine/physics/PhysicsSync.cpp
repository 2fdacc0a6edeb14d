// Keeping the scene and the simulation in step: structural changes before
// a step, poses and motion in, simulated poses back out.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/OrderSort.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// --- change lists ---------------------------------------------------------------------------------

void ColliderRec::PoseChanged() {
  for (ColliderRec* r = this; r; r = r->sameTransform) r->im->Touch(*r);
}

void PhysicsWorld::Impl::Watch(ColliderRec& r) {
  r.sameTransform = static_cast<ColliderRec*>(r.t->watch());
  r.t->SetWatch(&r);
}

void PhysicsWorld::Impl::Unlist(ColliderRec& r) {
  auto drop = [&r](std::vector<Listed>& v) {
    v.erase(std::remove(v.begin(), v.end(), Listed{r.order, &r}), v.end());
  };
  if (r.touched) drop(touched);
  if (r.attachQueued) drop(attachQueue);
  drop(syncing);
  r.touched = r.attachQueued = false;
  if (r.t->watch() == &r) {
    r.t->SetWatch(r.sameTransform);
  } else {
    for (auto* p = static_cast<ColliderRec*>(r.t->watch()); p; p = p->sameTransform)
      if (p->sameTransform == &r) {
        p->sameTransform = r.sameTransform;
        break;
      }
  }
  r.sameTransform = nullptr;
}

// --- syncing the scene into the simulation ------------------------------------------------------
// Structure: new and orphaned colliders, bodies to (re)build, joints.
void PhysicsWorld::Impl::ApplyChanges() {
  dirty = false;
  if (!attachQueue.empty()) {
    scratch.swap(attachQueue);
    SortByOrder(scratch, 0, sortTmp);
    for (auto& [order, r] : scratch) {
      r->attachQueued = false;
      if (r->needsAttach) Attach(*r);
    }
    scratch.clear();
  }
  for (auto& b : bodies)
    if (b->needsBuild || (!b->refused && ParamsChanged(*b))) Build(*b);
  for (auto& j : joints) {
    if (j->broken) continue;
    if (j->dirty || j->j->ConnectedBody() != j->builtConnected) BuildJoint(*j);
  }
}

// Field, layer and pose changes made since the last step, of the colliders
// that were told of one; the scale (read through the hierarchy) only when
// the transform moved.
void PhysicsWorld::Impl::DetectChanges() {
  for (const Listed& l : touched) l.second->touched = false;
  syncing.insert(syncing.end(), touched.begin(), touched.end());
  touched.clear();
  SortUniqueByOrder(syncing, 0, sortTmp);
  for (auto& [order, rp] : syncing) {
    ColliderRec& r = *rp;
    if (r.needsAttach) continue;
    const uint64_t v = r.t->poseVersion();
    // Refused scenery tries again once it is moved.
    if (!r.built && !r.owner && v != r.version) {
      NeedsAttach(r);
      continue;
    }
    int layer = r.go->layer();
    if (layer != r.layer) {
      r.layer = layer;
      if (r.inWorld) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(),
                                                                  &dispatcher);
        layerIndex.Set(r.object.get(), r.indexed, 1u << layer);
      }
      if (r.owner && r.child >= 0) r.owner->needsBuild = true;
    }
    const Collider& c = *r.c;
    Vec3 scale = v == r.keyVersion ? Vec3(r.key[10], r.key[11], r.key[12]) : r.t->lossyScale();
    r.keyVersion = v;
    std::array<float, 16> key = KeyOf(c, c.Shape(), scale);
    if (r.rebuild || std::memcmp(key.data(), r.key.data(), sizeof(float) * key.size()) != 0) NeedsAttach(r);
  }
  for (auto& b : bodies)
    if (b->refused && (ParamsChanged(*b) || b->version != b->rb->transform()->poseVersion()))
      b->needsBuild = true;
}

// Transforms and requests into Bullet before the step.
void PhysicsWorld::Impl::PushPoses() {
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
  // The colliders looked at, those touched since, and the triggers that
  // follow bodies (pushed every step), in registration order.
  scratch = syncing;
  scratch.insert(scratch.end(), touched.begin(), touched.end());
  for (auto& bp : bodies)
    for (ColliderRec* r : bp->attached)
      if (r->inWorld) scratch.push_back({r->order, r});
  SortUniqueByOrder(scratch, syncing.size(), sortTmp);
  syncing.clear();
  for (auto& [order, rp] : scratch) {
    ColliderRec& r = *rp;
    if (!r.inWorld) continue;
    uint64_t v = r.t->poseVersion();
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
    r.boxFresh = true;
    r.version = v;
  }
  scratch.clear();
}

// Velocities, forces and sleep requests of the components.
void PhysicsWorld::Impl::PushMotion() {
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
void PhysicsWorld::Impl::PullPoses() {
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
  // (Scenery has no body above it, so nothing here moved it.)
  for (auto& bp : bodies) bp->version = bp->rb->transform()->poseVersion();
}

}  // namespace engine
