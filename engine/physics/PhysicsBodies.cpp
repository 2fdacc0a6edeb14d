// Rigid bodies: building a Bullet body from a Rigidbody and its colliders,
// taking it out, and mirroring its state back into the component.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Unity-style drag (share of speed lost per second at small values) to
// Bullet's damping, which takes (1 - d) to the power of the step.
float DampingFor(float drag, float dt) {
  // The negated test sends NaN the same way as zero and negative drag: no damping.
  if (!(drag > 0)) return 0;
  float keep = 1.f - drag * dt;
  // Drag that would take all the speed within one step, such as 60 at dt 0.02 (keep = -0.2),
  // becomes full damping; pow would give NaN for such a negative base.
  if (keep <= 0) return 1;
  // Solves (1 - d)^dt = keep for d. Drag 1 at dt 0.02 keeps 0.98 per step, so d = 1 - 0.98^50,
  // about 0.64.
  return 1.f - std::pow(keep, 1.f / dt);
}

}  // namespace

void PhysicsWorld::Impl::RefuseBodyLog(const Rigidbody& rb, const std::string& why) {
  Log::Error(
      Format("[Physics] Rigidbody of [{0}]: {1}; the body is left out of the simulation", rb.name(), why));
}

// Leaves the record, its Bullet body and its attached colliders in place, so Build can put
// everything back. Constraints go first, while the body they refer to is still in the world. It
// also works on a record that has no Bullet body yet.
void PhysicsWorld::Impl::TakeOut(BodyRec& b) {
  for (auto& j : joints)
    if (j->a == &b || j->b == &b) DropConstraint(*j);
  if (b.inWorld) dyn.removeRigidBody(b.body.get());
  if (b.body) layerIndex.Set(b.body.get(), b.indexed, 0);
  b.inWorld = false;
  for (ColliderRec* r : b.attached) {
    if (r->object) RemoveOwnObject(*r);
    r->c->simulated_ = false;
  }
  b.rb->simulated_ = false;
}

// Floats are compared by their bits, so a NaN equals its own copy; with != it would count as a
// change on every call. The centre of mass field matters only while the automatic one is off.
bool PhysicsWorld::Impl::ParamsChanged(const BodyRec& b) const {
  const Rigidbody& rb = *b.rb;
  return std::memcmp(&rb.mass, &b.mass, sizeof(float)) != 0 ||
         std::memcmp(&rb.drag, &b.drag, sizeof(float)) != 0 ||
         std::memcmp(&rb.angularDrag, &b.angularDrag, sizeof(float)) != 0 || rb.useGravity != b.useGravity ||
         rb.isKinematic != b.isKinematic || rb.constraints != b.constraints ||
         rb.automaticCenterOfMass != b.autoCom ||
         (!rb.automaticCenterOfMass && std::memcmp(&rb.centerOfMass, &b.comField, sizeof(Vec3)) != 0);
}

void PhysicsWorld::Impl::Build(BodyRec& b) {
  b.needsBuild = false;
  Rigidbody& rb = *b.rb;
  TakeOut(b);
  // b.isKinematic still holds the mode of the last build here; the copies below overwrite it.
  if (b.isKinematic && !rb.isKinematic)
    rb.sleeping_ = rb.sleepRequest_ = false;  // released bodies move at once
  // Copied before the checks, so for a refused body too ParamsChanged reports only a later edit,
  // not the same bad values again.
  b.mass = rb.mass, b.drag = rb.drag, b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity, b.isKinematic = rb.isKinematic, b.constraints = rb.constraints;
  b.autoCom = rb.automaticCenterOfMass, b.comField = rb.centerOfMass;
  Transform* t = rb.transform();
  b.version = t->poseVersion();
  Vec3 pos = t->position();
  Quat rot = t->rotation();
  // Stays true on every early return below. TakeOut has already run, so a refused body is out of
  // the world, and Attach keeps its triggers out as well.
  b.refused = true;
  if (!std::isfinite(rb.mass) || rb.mass <= 0)
    return RefuseBodyLog(rb, Format("mass {0} must be finite and above 0", rb.mass));
  if (!std::isfinite(rb.drag) || !std::isfinite(rb.angularDrag))
    return RefuseBodyLog(rb, "drag is not finite");
  if (!Math::IsFinite(pos) || !Math::IsFinite(rot)) return RefuseBodyLog(rb, "its position is not finite");
  if (!Math::IsFinite(rb.velocity_) || !Math::IsFinite(rb.angularVelocity_))
    return RefuseBodyLog(rb, "its velocity is not finite");
  if (!rb.automaticCenterOfMass && !Math::IsFinite(rb.centerOfMass))
    return RefuseBodyLog(rb, "its centre of mass is not finite");
  b.refused = false;

  // Shapes relative to the body, then the centre of mass.
  Quat inv = Math::Inverse(rot);
  b.children.clear();
  b.childLayers = 0;
  std::vector<btTransform> rel;
  Vec3 weighted{0};
  float volume = 0;
  for (ColliderRec* r : b.attached) {
    if (r->trigger || !r->built) continue;
    Transform* ct = r->c->transform();
    // Only rotation and position are undone: the scale is already in localCenter and in the shape
    // itself.
    Vec3 p = inv * (ct->position() + ct->rotation() * r->localCenter - pos);
    Quat q = inv * ct->rotation();
    b.children.push_back(r);
    rel.push_back(Pose(p, q));
    weighted += p * r->volume;
    volume += r->volume;
    b.childLayers |= 1u << r->layer;
  }
  // Volumes serve as weights: volume 1 at x = 0 and volume 3 at x = 4 put the centre at x = 3.
  // Without solid shapes it falls back to the object's origin.
  b.com = rb.automaticCenterOfMass ? (volume > 0 ? weighted / volume : Vec3(0)) : rb.centerOfMass;
  while (b.compound.getNumChildShapes() > 0)
    b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
  for (size_t i = 0; i < b.children.size(); ++i) {
    btTransform ct = rel[i];
    // Bullet takes a body's origin for its centre of mass, so the children shift the other way:
    // with the centre at x = 3, a child at x = 4 sits at 1.
    ct.setOrigin(ct.getOrigin() - ToBt(b.com));
    b.compound.addChildShape(ct, b.children[i]->shape.get());
    b.children[i]->child = static_cast<int>(i);
    b.children[i]->c->simulated_ = true;
  }
  b.compound.recalculateLocalAabb();

  btVector3 inertia(0, 0, 0);
  if (!b.children.empty()) b.compound.calculateLocalInertia(rb.mass, inertia);
  // The floor applies to bodies with shapes too: a sphere of mass 50 and radius 0.1 has inertia
  // 0.2 and is raised to 0.5.
  const float floor = rb.mass * 0.01f;  // a body without shapes still turns
  inertia.setX(std::max(inertia.x(), floor));
  inertia.setY(std::max(inertia.y(), floor));
  inertia.setZ(std::max(inertia.z(), floor));

  // Made once and reused by later builds. The user pointer leads back to the record, so the record
  // must keep its address while the body lives.
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, &b.compound, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
  }
  btRigidBody& body = *b.body;
  body.setCollisionShape(&b.compound);
  if (rb.isKinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(rb.mass, inertia);
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, which a body that was
    // kinematic still carries.
    body.forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  // Both poses: a kinematic body would take the jump from its last pose for a move.
  body.setCenterOfMassTransform(Pose(pos + rot * b.com, rot));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  // Needs the mass properties and the rotation set above; ReadBack copies the resulting world
  // tensor.
  body.updateInertiaTensor();
  body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
  body.setSleepingThresholds(0.05f, 0.05f);
  body.setLinearFactor(ToBt(rb.LinearFactor()));
  body.setAngularFactor(ToBt(rb.AngularFactor()));
  // Set before addRigidBody, which gives the world's gravity to bodies without this flag.
  body.setFlags((body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) |
                (rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
  body.setLinearVelocity(ToBt(rb.velocity_));
  body.setAngularVelocity(ToBt(rb.angularVelocity_));
  // Group 1 with mask -1 lets Bullet pair everything; the layers are recorded in layerIndex
  // instead.
  dyn.addRigidBody(&body, 1, -1);
  layerIndex.Set(&body, b.indexed, b.childLayers);
  body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
  b.inWorld = true;
  rb.simulated_ = true;
  ReadBack(b);
  for (ColliderRec* r : b.attached)
    if (r->trigger && r->built && r->object && !r->inWorld) {
      // Triggers that TakeOut removed, or that Attach held back while the body was out, enter the
      // world here.
      dyn.addCollisionObject(r->object.get(), 1, -1);
      layerIndex.Set(r->object.get(), r->indexed, 1u << r->layer);
      r->inWorld = true;
      r->c->simulated_ = true;
    }
  // TakeOut dropped the constraints of this body, so joints at either end are marked dirty.
  for (auto& j : joints)
    if (j->j->body() == &rb || j->j->ConnectedBody() == &rb) j->dirty = true;
}

// Mirror of the simulated state into the component.
void PhysicsWorld::Impl::ReadBack(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  const btRigidBody& body = *b.body;
  rb.velocity_ = ToVec(body.getLinearVelocity());
  rb.angularVelocity_ = ToVec(body.getAngularVelocity());
  rb.invMass_ = rb.isKinematic ? 0.f : body.getInvMass();
  const btMatrix3x3& m = body.getInvInertiaTensorWorld();
  // Bullet indexes a matrix by row then column, glm by column then row, hence the swapped indices.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) rb.invInertiaWorld_[c][r] = m[r][c];
  if (rb.isKinematic) rb.invInertiaWorld_ = glm::mat3(0.f);
  rb.comLocal_ = b.com;
  rb.comWorld_ = ToVec(body.getCenterOfMassPosition());
  // A kinematic body sleeps when told to (Bullet keeps it awake to follow moves).
  if (!rb.isKinematic) rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Impl::RemoveBodyRec(BodyRec& b) {
  TakeOut(b);
  // Walks a copy, because DetachFromBody erases from b.attached.
  for (ColliderRec* r : std::vector<ColliderRec*>(b.attached)) {
    DetachFromBody(*r);
    NeedsAttach(*r);  // becomes scenery or joins another body at the next sync
  }
  for (auto& j : joints)
    if (j->a == &b || j->b == &b) DropConstraint(*j);
  // Cleared so that Attach, which finds the record through this handle, no longer reaches it.
  b.rb->handle_ = nullptr;
  b.rb->simulated_ = false;
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
  // The record leaves the list here; b must not be used after this.
  if (it != bodies.end()) bodies.erase(it);
  dirty = true;
}

}  // namespace engine
