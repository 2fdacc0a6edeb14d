// Keeping the scene and the simulation in step: structural changes before
// a step, poses and motion in, simulated poses back out.
#include <array>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// --- syncing the scene into the simulation ------------------------------------------------------
// Structure: new and orphaned colliders, bodies to (re)build, joints.
void PhysicsWorld::Impl::ApplyChanges() {
  dirty = false;
  if (pendingAttach) {
    pendingAttach = false;
    for (auto& r : colliders)
      if (r->needsAttach) Attach(*r);
  }
  for (auto& b : bodies)
    if (b->needsBuild || (!b->refused && ParamsChanged(*b))) Build(*b);
  for (auto& j : joints) {
    if (j->broken) continue;
    if (j->dirty || j->j->ConnectedBody() != j->builtConnected) BuildJoint(*j);
  }
}

// Field, layer and pose changes made since the last step. The fields are
// plain members, so every collider is looked at; the scale (read through
// the hierarchy) only when its transform moved.
void PhysicsWorld::Impl::DetectChanges() {
  for (auto& rp : colliders) {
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
    if (std::memcmp(key.data(), r.key.data(), sizeof(float) * key.size()) != 0) NeedsAttach(r);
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
  for (auto& rp : colliders) {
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
    r.version = v;
  }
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
