#pragma once
#include <list>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Enemy::Zombie {
class ZombieEnemy;
}

namespace Vantor::Game::Car::DeployZombie {

/// Keeps a population of zombies alive in a ring around itself: waits until
/// the level's props are placed, spawns a first wave, then tops the
/// population up four times a second as zombies die.
class DeplayZombie : public engine::Behaviour {
 public:
  static constexpr float RADIUS_ZONE = 2;
  static constexpr float DEPLOY_TIME = 0.25f;
  static const engine::Vec3 kRejected;

  void Start() override;
  engine::Co StartUp();
  engine::Co DeployZombies();
  void PutNewZombie();
  void OnZombieHasDeath(engine::Object* enemy);

  Enemy::Zombie::ZombieEnemy* RandomZombie() const;
  /// A spawn point in the ring, or kRejected where zombies may not stand.
  engine::Vec3 PositionZombie() const;
  size_t liveCount() const { return zombiesPut.size(); }

  float discardRay = 5;
  int maxZombiesPut = 10;
  std::vector<engine::Ref<Enemy::Zombie::ZombieEnemy>> zombies;
  std::list<engine::Ref<Enemy::Zombie::ZombieEnemy>> zombiesPut;
};

}  // namespace Vantor::Game::Car::DeployZombie
