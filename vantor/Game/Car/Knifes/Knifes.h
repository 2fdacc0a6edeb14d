#pragma once
#include <list>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Car/Knifes/UnitKnife.h"

namespace Vantor::Game::Car::Knifes {

/// The blades of one side of the car (children "0", "1", ...); switches the
/// active blade by number.
class Knifes : public engine::Behaviour {
 public:
  std::list<engine::Ref<UnitKnife>> knifes;
  /// The active blade, or end() when none.
  std::list<engine::Ref<UnitKnife>>::iterator currentKnife = knifes.end();

  void Awake() override;

  /// The active blade's number, or -1 when none.
  int activeKnife() const;
  /// Makes blade n the active one; a number that names no blade changes nothing.
  void SetActiveKnife(int n);
  // No-argument forms for behaviour trees.
  void ActiveKnife0() { SetActiveKnife(0); }
  void ActiveKnife1() { SetActiveKnife(1); }
};

}  // namespace Vantor::Game::Car::Knifes
