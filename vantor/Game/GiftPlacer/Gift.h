#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::GiftPlacer {

enum class GiftType { gift = 0, ammo = 1 };

/// One entry of a placer's catalogue.
struct Gift {
  engine::Ref<engine::GameObject> prefab;
  GiftType type = GiftType::gift;
  float dieLivingTime = 0;  ///< seconds a burst crate remains before it is destroyed
};

}  // namespace Vantor::Game::GiftPlacer
