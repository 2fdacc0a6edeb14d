#pragma once
#include <list>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "vantor/Game/GiftPlacer/Gift.h"

namespace Vantor::Game::GiftPlacer {

/// One gift standing on a placement point.
class GiftLocation {
 public:
  using PointNode = std::list<engine::Ref<engine::Transform>>::iterator;

  /// Creates the gift from the entry's template at `pos`; a crate (a template
  /// without GiftUnit) also finds its "sprite", "push" and "crash" children.
  GiftLocation(engine::World& world, const engine::Vec3& pos, engine::Ref<engine::Transform> point,
               const Gift& gift);

  /// True when the car is within `radius` of the point. A crate then bursts
  /// and is destroyed after its entry's dieLivingTime; a pickup is left to its
  /// own GiftUnit.
  bool IsTaken(float radius);
  void ShowCrash();

  const engine::Vec3& Position() const { return position_; }
  engine::GameObject* Prefab() const { return prefab_.get(); }
  const Gift& GiftType() const { return gift_; }
  const engine::Ref<engine::Transform>& placeUsed() const { return placeUsed_; }
  bool isPickup() const { return isPickup_; }

  engine::Ref<engine::GameObject> sprite;
  engine::Ref<engine::GameObject> push;
  engine::Ref<engine::Transform> crashElements;

 private:
  engine::World* world_;
  engine::Vec3 position_;
  engine::Ref<engine::Transform> placeUsed_;
  Gift gift_;
  engine::Ref<engine::GameObject> prefab_;
  bool isPickup_ = false;
};

}  // namespace Vantor::Game::GiftPlacer
