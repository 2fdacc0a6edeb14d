/*
 * Ties a joint's lifetime to the physics world: enabling adds it, and disabling or destruction
 * removes it.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::~Joint() {
  // Covers a joint destroyed while it still has a handle; physics_ stays null if it was never
  // enabled.
  if (handle_ && physics_) physics_->RemoveJoint(this);
}

// Looks only on the joint's own object, not its parents as Collider does, and searches again at
// each call.
Rigidbody* Joint::body() const { return gameObject()->GetComponent<Rigidbody>(); }

void Joint::OnEnable() {
  // Kept so that OnDisable and the destructor need not ask world() again.
  physics_ = &world()->System<PhysicsWorld>();
  physics_->AddJoint(this);
}

void Joint::OnDisable() {
  if (physics_) physics_->RemoveJoint(this);
}

namespace {
const auto kReg = Register<Joint, Behaviour>("Joint")
                      .Field("connectedBody", &Joint::connectedBody)
                      .Field("anchor", &Joint::anchor)
                      .Field("axis", &Joint::axis)
                      .Field("breakForce", &Joint::breakForce)
                      .Field("breakTorque", &Joint::breakTorque)
                      .Field("enableCollision", &Joint::enableCollision)
                      .Property("isConnected", &Joint::isConnected);
}  // namespace

}  // namespace engine
