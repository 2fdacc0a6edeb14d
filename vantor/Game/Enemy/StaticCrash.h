#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "vantor/Game/UnitBase.h"

namespace Vantor::Game::Enemy {

/// A breakable prop: the first push that finds its collider on switches the
/// collider off, hides the intact look, throws the pieces along the push, and
/// switches the whole prop off a few seconds later.
class StaticCrash : public UnitBase {
 public:
  void Start() override;

  using UnitBase::OnHit;
  void OnHit(const engine::Vec3& force, BulletType type) override;
  void OnHit(const engine::Vec3& direction, float force, int power, BulletType type) override;
  engine::Co ShowCrash(engine::Vec3 force);

  bool isBroken() const { return broken_; }

  float showDestructionTime = 5;
  engine::Ref<engine::GameObject> sprite;
  engine::Ref<engine::Transform> crashElements;

 private:
  bool broken_ = false;
};

}  // namespace Vantor::Game::Enemy
