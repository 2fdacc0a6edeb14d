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

void Collider::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged(bool rebuild) {
  if (handle_ && physics_) physics_->ColliderChanged(this, rebuild);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// A member, so that it reaches the private fields (scene data writes them
// before the collider is enabled; later changes go through the setters).
const bool Collider::registered_ = (Register<Collider, Behaviour>("Collider")
                                        .Field("isTrigger", &Collider::isTrigger_)
                                        .Field("center", &Collider::center_),
                                    true);

}  // namespace engine
