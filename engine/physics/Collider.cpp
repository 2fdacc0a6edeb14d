#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // The world's teardown frees objects without disabling them first.
  if (handle_ && physics_) physics_->RemoveCollider(this);
}

void Collider::OnEnable() {
  physics_ = &world()->System<PhysicsWorld>();
  physics_->AddCollider(this);
}

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

namespace {
const auto kReg = Register<Collider, Behaviour>("Collider")
                      .Field("isTrigger", &Collider::isTrigger)
                      .Field("center", &Collider::center);
}

}  // namespace engine
