#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Car/CarWeapons.h"

namespace engine {
class Joint;
class Rigidbody;
}  // namespace engine

namespace Vantor::Game::Car::CrushBullet {

/// A heavy weight dragged behind the car on a chain of jointed bodies. It
/// hits everything inside its sweep sphere in every physics step and breaks
/// loose when the chain is stretched past 1.5 times its first length.
class CurshingBullet : public engine::Behaviour, public ICarCrushingWeight {
 public:
  static constexpr float COLLISION_HIT_RADIUS = 1.8f;
  static constexpr float HIT_FORCE_MULTIPLER = 0.015f;
  static constexpr float BROKEN_CHAIN_RATIO = 1.5f;

  // --- scene data ------------------------------------------------------------
  float showFxTime = 2;
  int power = 1;

  // --- runtime -----------------------------------------------------------------
  float colliRadius = 0;
  engine::Vec3 colliPosition{0};
  engine::Ref<engine::Rigidbody> body;
  std::vector<engine::Ref<engine::Transform>> distanceChain;
  float firstDistanceChain = 0;
  engine::Ref<engine::Joint> lastJoint;
  std::optional<engine::Vec3> lastSpeed;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  /// The summed distances between consecutive links.
  float chainDistance() const;
  void OnDisconnect() override { lastJoint = nullptr; }
  bool IsWatched() const { return static_cast<bool>(lastJoint); }

 private:
  engine::Co ShowFx();
};

}  // namespace Vantor::Game::Car::CrushBullet
