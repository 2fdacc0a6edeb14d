// Joints: Bullet constraints between two simulated bodies, rebuilt when
// a body or the connected body changes; broken ones are destroyed.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Orthonormal frame whose `axisIndex` column is `axis`.
btMatrix3x3 FrameAround(const Vec3& axis, const Vec3& hint, int axisIndex) {
  Vec3 a = Math::Normalized(axis);
  // A usable axis has squared length near 1 after normalizing, so anything under 0.5 means there
  // was no direction to keep.
  if (Math::SqrMagnitude(a) < 0.5f) a = Math::Right;
  Vec3 h = hint - a * Math::Dot(hint, a);
  // A hint parallel to the axis leaves almost nothing perpendicular, so a world axis stands in:
  // Up, or Right once |a.y| reaches 0.9 and Up would be nearly parallel too.
  if (Math::SqrMagnitude(h) < 1e-6f) {
    Vec3 alt = std::fabs(a.y) < 0.9f ? Math::Up : Math::Right;
    h = alt - a * Math::Dot(alt, a);
  }
  h = Math::Normalized(h);
  Vec3 t = Math::Cross(a, h);
  Vec3 c0, c1, c2;
  if (axisIndex == 0) {
    c0 = a, c1 = h, c2 = t;
  } else {
    // Crossing c2 with c0 keeps the frame right-handed, as a, h, t is in the other branch.
    c2 = a, c0 = h, c1 = Math::Cross(c2, c0);
  }
  // The constructor takes its values row by row, so each column is spread over three rows.
  return btMatrix3x3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
}

}  // namespace

// The world holds a plain pointer to the constraint, so it is removed there before being freed.
// The record ends up dirty; callers that want no rebuild clear the flag afterwards.
void PhysicsWorld::Impl::DropConstraint(JointRec& j) {
  if (j.c) dyn.removeConstraint(j.c.get());
  j.c.reset();
  j.a = j.b = nullptr;
  j.builtConnected = nullptr;
  j.j->connected_ = false;
  j.dirty = true;
}

void PhysicsWorld::Impl::BuildJoint(JointRec& j) {
  j.dirty = false;
  DropConstraint(j);
  // DropConstraint has just set the flag again; left set, a joint that returns early below would
  // stay marked for rebuilding.
  j.dirty = false;
  Rigidbody* own = j.j->body();
  Rigidbody* other = j.j->ConnectedBody();
  if (!own) {
    if (!j.reported)
      Log::Error(Format("[Physics] {0} of [{1}]: needs a Rigidbody on its object; the joint holds nothing",
                        j.j->KindName(), j.j->name()));
    j.reported = true;
    return;
  }
  if (!other) return;  // let go
  auto* a = static_cast<BodyRec*>(own->handle_);
  auto* b = static_cast<BodyRec*>(other->handle_);
  if (!a || !b || !a->inWorld || !b->inWorld || a == b) {
    j.dirty = true;  // waits until both bodies simulate
    return;
  }
  JointDesc d = j.j->Describe();
  if (!Math::IsFinite(d.anchor) || !Math::IsFinite(d.axis)) {
    if (!j.reported)
      Log::Error(Format("[Physics] {0} of [{1}]: anchor or axis is not finite; the joint holds nothing",
                        j.j->KindName(), j.j->name()));
    j.reported = true;
    return;
  }
  // Bullet's hinge turns about its frame's z axis, while a cone-twist twists about x.
  btTransform world(FrameAround(d.axis, d.swingAxis, d.kind == JointDesc::Kind::Hinge ? 2 : 0),
                    ToBt(d.anchor));
  // Both frames describe the same world frame, each relative to its body's centre of mass, so the
  // pose at build time becomes the joint's rest pose.
  btTransform fa = a->body->getCenterOfMassTransform().inverse() * world;
  btTransform fb = b->body->getCenterOfMassTransform().inverse() * world;
  switch (d.kind) {
    case JointDesc::Kind::Fixed:
      j.c = std::make_unique<btFixedConstraint>(*a->body, *b->body, fa, fb);
      break;
    case JointDesc::Kind::Hinge: {
      auto h = std::make_unique<btHingeConstraint>(*a->body, *b->body, fa, fb, false);
      if (d.useLimits) h->setLimit(d.minAngle * Math::Deg2Rad, d.maxAngle * Math::Deg2Rad);
      j.c = std::move(h);
      break;
    }
    case JointDesc::Kind::Character: {
      auto c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, fa, fb);
      c->setLimit(d.swing1Limit * Math::Deg2Rad, d.swing2Limit * Math::Deg2Rad, d.twistLimit * Math::Deg2Rad);
      j.c = std::move(c);
      break;
    }
  }
  float breakForce = j.j->breakForce;
  // Bullet compares impulses, not forces: with a dt of 0.02, a force of 500 gives a threshold of
  // 10. An infinite force keeps Bullet's unbreakable default.
  if (std::isfinite(breakForce) && breakForce >= 0) j.c->setBreakingImpulseThreshold(breakForce * dt);
  dyn.addConstraint(j.c.get(), !j.j->enableCollision);
  j.a = a;
  j.b = b;
  j.builtConnected = other;
  j.j->connected_ = true;
  a->body->activate(true);
  b->body->activate(true);
}

void PhysicsWorld::Impl::CheckBrokenJoints() {
  for (auto& jp : joints) {
    JointRec& j = *jp;
    // Bullet disables a constraint once its impulse reaches the threshold.
    if (!j.c || j.c->isEnabled()) continue;
    DropConstraint(j);
    j.broken = true;
    // Undoes the mark left by DropConstraint, so the broken joint is not queued for rebuilding.
    j.dirty = false;
    self.world().Destroy(j.j);
  }
}

}  // namespace engine
