#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/Car/Knifes/KnifeHitInfo.h"
#include "vantor/State/States.h"

namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::Car::Knifes {

/// One blade on a side of the car. While active it casts short rays along its
/// edge every frame and cuts what they touch, each object once per two-second
/// window; it breaks for good on static scenery or when the car is wrecked.
class UnitKnife : public engine::Behaviour {
 public:
  static const int32_t LAYERS_FOR_HIT;
  /// Seconds an applied cut keeps the hit window open.
  static constexpr float HIT_WINDOW = 2;

  // --- scene data ------------------------------------------------------------
  std::vector<engine::Vec3> pointsHit;
  engine::Vec3 weightDirHit{0, 0, 1};
  int knifePower = 1;
  engine::Ref<engine::GameObject> destPref;
  float destPrefTime = 2;

  // --- runtime -----------------------------------------------------------------
  std::unique_ptr<State::States> state;
  std::list<KnifeHitInfo> hitsUnits;
  double lastHitTime = 0;
  engine::Ref<engine::GameObject> sprite;
  engine::Ref<Car> car;
  std::optional<KnifeHitInfo> msgUnitHit;

  void Awake() override;
  void Start() override;
  void Update() override;

  bool activeKnife() const { return activeKnife_; }
  void SetActiveKnife(bool v) { activeKnife_ = v; }
  /// weightDirHit turned by the blade's world rotation.
  engine::Vec3 knifeDirection() const;
  /// The first ray (in pointsHit order) that hits, or none.
  std::optional<KnifeHitInfo> isHit() const;
  void SetView(SpriteView v);
  // No-argument forms of the two writes, for behaviour trees.
  void KnifeOn() { activeKnife_ = true; }
  void KnifeOff() { activeKnife_ = false; }
  void ViewShow() { SetView(SpriteView::view); }
  void ViewHide() { SetView(SpriteView::hide); }
  bool IsBroken() const;

  engine::BoolRoutine StIdle();
  engine::BoolRoutine StOn();
  engine::BoolRoutine StHit();
  engine::BoolRoutine StBroken();

  bool InState(engine::BoolRoutine (UnitKnife::*m)()) const;

 private:
  void Go(engine::BoolRoutine (UnitKnife::*m)()) { state->SetState(State::StateMethod(this, m)); }
  void ApplyHit();

  bool activeKnife_ = false;
};

}  // namespace Vantor::Game::Car::Knifes
