#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace Vantor::Game::Car::Guns {

class Gun;

/// The projectile every gun fires; its Type classifies every hit in the game.
/// It has no collider: two feeler rays at a fixed height look 1.4 steps ahead
/// in every physics step.
class Bullet : public engine::Behaviour {
 public:
  enum class Type { normal = 0, explo = 1, fire = 2, laser = 3, knife = 4 };

  /// Seconds an impact effect lives.
  static constexpr float HIT_LIVE_TIME = 2;
  /// The feelers start this far above the ground, whatever the bullet's height.
  static constexpr float FEELER_HEIGHT = 0.85f;
  /// A feeler hit nearer than this many steps is a strike.
  static constexpr float STRIKE_STEPS = 1.4f;
  static const engine::Quat RAY_LEFT;
  static const engine::Quat RAY_RIGHT;

  // --- scene data ------------------------------------------------------------
  float speed = 20;
  float live = 2.5f;
  engine::Ref<engine::GameObject> showHitZombie;
  engine::Ref<engine::GameObject> showHitUnit;
  engine::Ref<engine::GameObject> showHitVoid;
  float radius = 0.063f;
  Type type = Type::normal;
  int power = 1;

  // --- flight ------------------------------------------------------------------
  engine::Vec3 _direction{0, 0, 1};
  double _time = 0;
  engine::RaycastHit _hitInfo;
  engine::Ref<engine::GameObject> _targetUnit;
  engine::Ref<Gun> _gun;
  engine::Vec3 _lastTargetDirection{0};

  /// Called by the gun right after creating the bullet.
  void SetShot(const engine::Vec3& p, const engine::Vec3& d, engine::GameObject* tu, Gun* g);
  /// Towards the target on the horizontal plane, or the last such direction
  /// once the target is gone.
  engine::Vec3 Direcion();
  /// Shows an effect at the last feeler hit facing `direction`; the bullet stays.
  void HitAndDestroy(engine::GameObject* hitUnit, const engine::Vec3& direction);

  void FixedUpdate() override;

 private:
  /// Turret, rocket and laser bullets follow their zombie; minigun and fire fly straight.
  bool IsHoming() const;
};

}  // namespace Vantor::Game::Car::Guns
