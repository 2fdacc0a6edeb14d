#pragma once
#include <memory>
#include <optional>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "vantor/Game/UnitBase.h"
#include "vantor/State/States.h"

namespace engine {
class CapsuleCollider;
class PhysicsWorld;
}
namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::Enemy::Zombie {

/// The common base of every zombie: finding the car, the perception queries
/// the state routines poll, walking in the physics step, the random heading
/// and the coin that flies out of every few dead zombies. The concrete
/// zombies create the state machine and supply its routines.
class ZombieEnemy : public UnitBase {
 public:
  /// One pending hit, stored until a state routine consumes it.
  struct GunHit {
    GunHit(const engine::Vec3& direction, float force, int power, BulletType type)
        : direction(direction), force(force), type(type), power(power) {}
    engine::Vec3 direction;
    float force;
    BulletType type;
    int power;
  };

  /// The coin template and its throw strengths.
  struct ThrowedCoin {
    engine::Ref<engine::GameObject> coin;
    float forceUp = 2;
    float forceRot = 1;
  };

  static constexpr float FORCE_HIT_NORMAL_VAL_CAR = 2.4f;
  static constexpr float FORCE_HIT_NORMAL_VAL_CANNON = 50.f;
  static constexpr int THROW_COIN_COUNT_MIN = 4;
  static constexpr int THROW_COIN_COUNT_MAX = 6;
  static constexpr int THROW_COIN_LIVE_TIME = 2;

  /// Shared parent of all zombies (created on demand).
  static engine::Ref<engine::GameObject> rootContainer;
  /// Kills still needed before the next coin; lives for the program run.
  static int countHitForCoin;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  /// The player's car, looked up by the "Player" tag until found.
  Car::Car* Guy();
  engine::Vec3 Direction() const { return engine::Math::Normalized(_direction); }
  void SetDirection(const engine::Vec3& d) { _direction = engine::Vec3(d.x, 0, d.z); }
  bool IsNearCar();
  virtual bool IsHitMe();
  bool isObstacle() const;
  /// False when a ray from `from` along `dir` for `length` surely meets
  /// nothing on the car's layer: it passes wide of the union of the layer's
  /// bounds. True when only the ray can tell (and for values it reports).
  bool RayMayReachPlayer(const engine::Vec3& from, const engine::Vec3& dir, float length);
  virtual engine::Quat MakeRandomRotation();

  engine::GameObject* whoCallToLive() const { return whoCallToLive_.get(); }
  void SetWhoCallToLive(engine::GameObject* g) { whoCallToLive_ = g; }

  /// Counts one kill and may throw a coin from `body` after `waitTime`. Run
  /// on the car, so that it outlives the zombie.
  static engine::Co CalculateCountHitCoin(ThrowedCoin coin, engine::Ref<engine::Transform> body,
                                          float waitTime);

  float eyeRadius = 5;
  float moveSpeed = 2;
  int hitCountValue = 1;
  float animSpeedIdle = 0.9f;
  float animSpeedWalk = 1.5f;
  ThrowedCoin throwedCoin;

  std::optional<State::States> states;  // in the zombie: one object fewer to reach each frame
  float currentSpeed = 0;
  engine::Ref<engine::CapsuleCollider> colli;

 protected:
  /// For a zombie at `p` whose car is alive: true when IsHitMe is surely
  /// false there without its capsule query (nothing on the car's layer has
  /// bounds near the capsule); false when only the query can tell.
  bool SurelyUntouched(const engine::Vec3& p);
  /// The box SurelyUntouched tests for a zombie at `p`; false for a zombie
  /// without its capsule or with values the query would report.
  bool ContactBox(const engine::Vec3& p, engine::Vec3& boxMin, engine::Vec3& boxMax) const;

  /// Its transform and its world's clock, held from Awake: a frame's work
  /// then need not go through the object for them.
  engine::Transform* self() const { return tme ? tme : transform(); }
  const engine::Time& clock() const { return clock_ ? *clock_ : time(); }

  engine::Ref<engine::GameObject> whoCallToLive_;
  engine::Ref<Car::Car> _guy;
  engine::Vec3 _direction{0};

 private:
  const engine::Time* clock_ = nullptr;
  engine::Ref<engine::CapsuleCollider> firstCapsule_;  // the first collider when it woke, a capsule
  mutable engine::PhysicsWorld* physics_ = nullptr;  // the world's, once looked up
  /// The world's physics (made if missing, as World::System does).
  engine::PhysicsWorld& Physics() const;
};

}  // namespace Vantor::Game::Enemy::Zombie
