/*
 * Stands one gift on a point and answers whether the player has reached it. The constructor sorts
 * the gift into pickup or crate by looking for a GiftUnit, and that choice decides what IsTaken
 * does on a hit. GiftPlacer polls IsTaken and drops the location once it returns true, while a
 * burst crate's object remains for its delay.
 */
#include "vantor/Game/GiftPlacer/GiftLocation.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/GiftPlacer/GiftUnit.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::GiftPlacer {

GiftLocation::GiftLocation(engine::World& world, const engine::Vec3& pos,
                           engine::Ref<engine::Transform> point, const Gift& gift)
    : world_(&world), position_(pos), placeUsed_(std::move(point)), gift_(gift) {
  // An entry without a prefab still occupies its point and can be taken; there is just nothing to
  // burst.
  if (!gift.prefab) return;
  prefab_ = world.Instantiate(*gift.prefab, pos, engine::Math::Identity);
  if (prefab_->GetComponent<GiftUnit>()) {
    isPickup_ = true;
    return;
  }
  engine::Transform* t = prefab_->transform();
  if (auto* s = t->Find("sprite")) sprite = s->gameObject();
  if (auto* p = t->Find("push")) push = p->gameObject();
  crashElements = t->Find("crash");
}

bool GiftLocation::IsTaken(float radius) {
  // Measured from the placement point, not from where the gift's object is now.
  if (!world_->System<engine::PhysicsWorld>().CheckSphere(position_, radius, LayersManager::LAYER_MASK_PLAYER))
    return false;
  if (!isPickup_ && prefab_) {
    ShowCrash();
    world_->Destroy(prefab_.get(), gift_.dieLivingTime);
  }
  return true;
}

void GiftLocation::ShowCrash() {
  engine::Vec3 d(0);
  if (auto* car = Car::Car::instance()) {
    d = position_ - car->transform()->position();
    // Flattened before normalising, so a height difference does not shorten the horizontal push
    // away from the car.
    d.y = 0;
    d = engine::Math::Normalized(d);
  }
  engine::Vec3 burst = d + engine::Vec3(0, 0.35f, 0);
  // With a horizontal direction the speed is 15 plus or minus 6, so 9 to 21. Without a car the
  // base is 0 and the pieces get only the upward lift of up to 2.5.
  float base = engine::Math::SqrMagnitude(d) > 0 ? 15.f : 0.f;
  if (sprite) sprite->SetActive(false);
  if (crashElements) {
    crashElements->gameObject()->SetActive(true);
    for (engine::Transform* piece : crashElements->children())
      if (auto* body = piece->gameObject()->GetComponent<engine::Rigidbody>()) {
        // Two statements: the speed is drawn before the lift, whatever the
        // compiler's order of evaluating an expression.
        const float speed = base + Utils::RandomRange(-0.4f * base, 0.4f * base);
        const float lift = Utils::RandomRange(0.f, 1.f) * 2.5f;
        body->SetVelocity(burst * speed + engine::Math::Up * lift);
      }
  }
  if (push) push->SetActive(true);
}

}  // namespace Vantor::Game::GiftPlacer
