#pragma once

namespace Vantor::Game::Car::Guns {

/// The projectile every gun fires; its Type classifies every hit in the game.
class Bullet {
 public:
  enum class Type { normal = 0, explo = 1, fire = 2, laser = 3, knife = 4 };
};

}  // namespace Vantor::Game::Car::Guns
