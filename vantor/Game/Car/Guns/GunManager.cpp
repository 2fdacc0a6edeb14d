/*
 * Keeps one owned gun out at a time and steps to the next on request, through a state machine that
 * Update drives. Awake sorts the child guns by kind and picks the owned ones; StNoGuns waits for a
 * current gun, then the machine cycles through StWaitForShow, StShowCurrentGun, StWaitForHide and
 * StChangeGun. Manager and gun talk by flags: the manager raises _stMsgShow or _stMsgHide on the
 * gun and polls IsHide until the gun has followed.
 */
#include "vantor/Game/Car/Guns/GunManager.h"

#include "engine/core/Register.h"
#include "engine/core/Variant.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"

namespace Vantor::Game::Car::Guns {

using engine::BoolRoutine;

// The first child of a kind wins and later ones of that kind are ignored. _boughtGuns takes the
// order of _prefGuns, so that record sets the order in which guns change; a kind without a child
// gun is skipped.
void GunManager::Awake() {
  guns.clear();
  for (engine::Transform* child : transform()->children())
    if (Gun* g = child->gameObject()->GetComponent<Gun>())
      if (!guns.count(g->GunType())) guns[g->GunType()] = g;
  _boughtGuns.clear();
  if (_prefGuns)
    for (GunsType kind : *_prefGuns) {
      auto it = guns.find(kind);
      if (it != guns.end() && it->second) _boughtGuns.push_back(it->second);
    }
}

void GunManager::Start() {
  _state = std::make_unique<State::States>(State::StateMethod(this, &GunManager::StNoGuns));
}

void GunManager::Update() {
  if (_state) _state->Update();
}

void GunManager::LateUpdate() {
  const auto& input = world()->System<engine::InputSystem>();
  using Action = Preferences::PrefDatasControls::Action;
  if (input.GetKeyDown(engine::KeyCode::RightAlt) ||
      (_prefControls && input.GetKeyDown(_prefControls->KeyOf(Action::Throw))))
    OnChange();
}

bool GunManager::InState(BoolRoutine (GunManager::*m)()) const {
  return _state && *_state == State::StateMethod(const_cast<GunManager*>(this), m);
}

// The bounds check also covers an empty _boughtGuns, where index 0 gives null; that null is what
// holds StNoGuns in its loop.
Gun* GunManager::CurrentGun() const {
  if (_currentGunIndex < 0 || _currentGunIndex >= static_cast<int>(_boughtGuns.size())) return nullptr;
  return _boughtGuns[_currentGunIndex].get();
}

bool GunManager::IsCarDestroy() const { return _car && _car->IsDie(); }

// Only records the request; StShowCurrentGun picks it up when the machine next runs. With fewer
// than two owned guns there is nothing to change to.
void GunManager::OnChange() {
  if (time().timeScale <= 0) return;
  if (IsCarDestroy()) return;
  if (_boughtGuns.size() < 2) return;
  // A gun that is still cooling stays out: the request is answered with ShowInfoNoChange and not
  // kept for later.
  if (Gun* current = CurrentGun(); current && current->IsSmoke()) {
    current->ShowInfoNoChange();
    return;
  }
  _stMsgChangeGun = true;
}

// Goes through the whole map, so guns that are not owned get the hide flag too.
void GunManager::HideAllGun() {
  for (auto& [kind, gun] : guns)
    if (gun) gun->_stMsgHide = true;
}

void GunManager::StackGun() {
  if (Gun* current = CurrentGun()) current->isStack = true;
}

void GunManager::ShowOverheat(bool val) {
  if (_msgOverheatShowHide) _msgOverheatShowHide->Raise(val);
  if (_msgAmmoShowHide) _msgAmmoShowHide->Raise(val);
}

BoolRoutine GunManager::StNoGuns() {
  while (!CurrentGun()) co_yield true;
  Go(&GunManager::StWaitForShow);
}

// The flag goes up before the first yield and IsHide is read only after it, which leaves the gun a
// step to react.
BoolRoutine GunManager::StWaitForShow() {
  if (Gun* g = CurrentGun()) {
    g->_stMsgShow = true;
    if (_msgCurrentGunsName) _msgCurrentGunsName->RaiseObj(engine::Variant(g->gameObject()->name()));
  }
  ShowOverheat(true);
  co_yield true;
  while (true) {
    Gun* g = CurrentGun();
    if (g && !g->IsHide()) break;
    co_yield true;
  }
  Go(&GunManager::StShowCurrentGun);
}

BoolRoutine GunManager::StShowCurrentGun() {
  // Requests made while the gun was being shown are dropped.
  _stMsgChangeGun = false;
  while (!_stMsgChangeGun) co_yield true;
  _stMsgChangeGun = false;
  Go(&GunManager::StWaitForHide);
}

// Mirrors StWaitForShow: the index must not move until the gun reports hidden, or the next gun
// would be shown while this one is still out.
BoolRoutine GunManager::StWaitForHide() {
  if (Gun* g = CurrentGun()) g->_stMsgHide = true;
  co_yield true;
  while (true) {
    Gun* g = CurrentGun();
    if (g && g->IsHide()) break;
    co_yield true;
  }
  Go(&GunManager::StChangeGun);
}

BoolRoutine GunManager::StChangeGun() {
  // Wraps round: with three guns, index 2 becomes (2 + 1) % 3 = 0. The empty check keeps the
  // modulo from dividing by zero.
  if (!_boughtGuns.empty()) _currentGunIndex = (_currentGunIndex + 1) % static_cast<int>(_boughtGuns.size());
  co_yield true;
  Go(&GunManager::StWaitForShow);
}

namespace {
// The strings are separate from the member pointers, so renaming a member leaves its registered
// name unchanged.
const auto kReg = engine::Register<GunManager, engine::Behaviour>("GunManager")
                      .Field("_prefGuns", &GunManager::_prefGuns)
                      .Field("_prefControls", &GunManager::_prefControls)
                      .Field("_car", &GunManager::_car)
                      .Field("_msgOverheatShowHide", &GunManager::_msgOverheatShowHide)
                      .Field("_msgAmmoShowHide", &GunManager::_msgAmmoShowHide)
                      .Field("_msgCurrentGunsName", &GunManager::_msgCurrentGunsName)
                      .Method("OnChange", &GunManager::OnChange)
                      .Method("HideAllGun", &GunManager::HideAllGun)
                      .Method("StackGun", &GunManager::StackGun)
                      .Method("ShowOverheat", &GunManager::ShowOverheat)
                      .Property("IsCarDestroy", &GunManager::IsCarDestroy)
                      .Method("StNoGuns", &GunManager::StNoGuns)
                      .Method("StWaitForShow", &GunManager::StWaitForShow)
                      .Method("StShowCurrentGun", &GunManager::StShowCurrentGun)
                      .Method("StWaitForHide", &GunManager::StWaitForHide)
                      .Method("StChangeGun", &GunManager::StChangeGun);
}  // namespace

}  // namespace Vantor::Game::Car::Guns
