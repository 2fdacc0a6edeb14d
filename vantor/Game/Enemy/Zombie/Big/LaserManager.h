#pragma once
#include <list>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/UnitBase.h"
#include "vantor/State/States.h"

namespace engine {
class AudioSource;
class LineRenderer;
}  // namespace engine

namespace Vantor::Game::Enemy::Zombie::Big {

/// The robot's two head lasers. While the robot holds `showLaser` on, both
/// beams are traced every frame from their emitters through their aiming
/// points, drawn to what they touch, and applied once per burst to each
/// object: the car is wrecked, crashable props are pushed like a weapon hit.
class LaserManager : public engine::Behaviour {
 public:
  using BulletType = UnitBase::BulletType;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// The object a ray from `position` along `direction` meets, writing the
  /// hit point to `hitPosition`; nullptr (and `hitPosition` untouched) when
  /// it meets nothing.
  engine::GameObject* LaserHit(const engine::Vec3& position, const engine::Vec3& direction,
                               engine::Vec3& hitPosition);
  void HitUnit(engine::GameObject* gObject, const engine::Vec3& direction, float force);

  bool showLaser() const { return showLaser_; }
  /// Switches the beams; switched on, sleeping lasers wake for their next Update.
  void SetShowLaser(bool v);
  /// Idle with the switch off: its Update does nothing until the switch, so
  /// it may sleep meanwhile (its robot puts it to sleep with itself).
  bool idleAndOff() const;

  engine::BoolRoutine StIdle();
  engine::BoolRoutine StStart();
  engine::BoolRoutine StOn();
  engine::BoolRoutine StEnd();

  float laserForce = 2;
  BulletType laserType = BulletType::laser;
  engine::Ref<engine::Transform> leftPointA;
  engine::Ref<engine::Transform> leftPointB;
  engine::Ref<engine::Transform> rightPointA;
  engine::Ref<engine::Transform> rightPointB;
  engine::Ref<engine::LineRenderer> lineLeft;
  engine::Ref<engine::LineRenderer> lineRight;
  std::unique_ptr<State::States> state;
  std::list<engine::Ref<engine::GameObject>> hitList;
  engine::Ref<engine::AudioSource> laserSound;

 private:
  void Go(engine::BoolRoutine (LaserManager::*m)()) { state->SetState(State::StateMethod(this, m)); }
  void ShowLines(bool on);

  State::StateMethod idle_;  // StIdle, to tell it from the others
  bool showLaser_ = false;
  engine::Vec3 hitLeft_{0};
  engine::Vec3 hitRight_{0};
};

}  // namespace Vantor::Game::Enemy::Zombie::Big
