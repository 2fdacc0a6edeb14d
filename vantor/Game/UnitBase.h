#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "vantor/Game/Car/Guns/Bullet.h"

namespace Vantor::Game {

/// The damage interface of every game unit. The three hit forms do nothing
/// here; each unit decides what a hit of each Bullet::Type does.
class UnitBase : public engine::Behaviour {
 public:
  using BulletType = Car::Guns::Bullet::Type;

  void Awake() override;

  /// A hit without physics (wrecking on scenery, explosions).
  virtual void OnHit(BulletType type);
  /// A push: the force vector (ramming, lasers, explosions).
  virtual void OnHit(const engine::Vec3& force, BulletType type);
  /// A damaging hit along a direction with a force and a power.
  virtual void OnHit(const engine::Vec3& direction, float force, int power, BulletType type);

  /// The unit's own transform, cached at creation.
  engine::Transform* tme = nullptr;
};

}  // namespace Vantor::Game
