#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/Car/CarWeapons.h"
#include "vantor/Game/Car/Guns/Gun.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/State/States.h"

namespace Vantor::Game::Preferences {
class PrefDatasControls;
class PrefDatasSGuns;
}

namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::Car::Guns {

/// Sits on the car's child "Guns": decides which of the guns below it are
/// owned, shows one at a time and changes to the next owned gun on request.
class GunManager : public engine::Behaviour, public ICarGunManager {
 public:
  // --- scene data ------------------------------------------------------------
  engine::Ref<Preferences::PrefDatasSGuns> _prefGuns;
  /// The player's throw key changes the gun too (Right Alt always does).
  engine::Ref<Preferences::PrefDatasControls> _prefControls;
  engine::Ref<Car> _car;
  engine::Ref<MsgEvtSend> _msgOverheatShowHide;
  engine::Ref<MsgEvtSend> _msgAmmoShowHide;
  engine::Ref<MsgEvtSend> _msgCurrentGunsName;

  // --- runtime -----------------------------------------------------------------
  std::map<GunsType, engine::Ref<Gun>> guns;
  std::vector<engine::Ref<Gun>> _boughtGuns;
  int _currentGunIndex = 0;
  bool _stMsgChangeGun = false;
  std::unique_ptr<State::States> _state;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  Gun* CurrentGun() const override;
  bool IsCarDestroy() const;
  void OnChange() override;
  void HideAllGun() override;
  void StackGun() override;
  void ShowOverheat(bool val);

  engine::BoolRoutine StNoGuns();
  engine::BoolRoutine StWaitForShow();
  engine::BoolRoutine StShowCurrentGun();
  engine::BoolRoutine StWaitForHide();
  engine::BoolRoutine StChangeGun();

  bool InState(engine::BoolRoutine (GunManager::*m)()) const;

 private:
  void Go(engine::BoolRoutine (GunManager::*m)()) { _state->SetState(State::StateMethod(this, m)); }
};

}  // namespace Vantor::Game::Car::Guns
