#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Car::Knifes {

/// One ray hit of a blade.
struct KnifeHitInfo {
  engine::Ref<engine::GameObject> unit;
  engine::Vec3 position{0};
  float distance = 0;
};

/// Whether a blade's picture shows.
enum class SpriteView { hide = 0, view = 1 };

}  // namespace Vantor::Game::Car::Knifes
