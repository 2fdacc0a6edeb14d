/*
 * Switches between gun name plates by object name, drives their show animation and raises the gun
 * change event. Awake hides every plate, so none shows until ActiveName finds a match.
 */
#include "vantor/Game/UI/UIGunName.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIGunName::Awake() {
  for (auto& plate : _gunsNames)
    if (plate) plate->SetActive(false);
}

// The payload may be the name itself or an object whose name is used; a null object or another
// type leaves the text empty.
void UIGunName::ActiveName(const engine::Variant& gunName) {
  std::string text;
  if (auto* s = std::get_if<std::string>(&gunName))
    text = *s;
  else if (auto* o = std::get_if<engine::Object*>(&gunName); o && *o)
    text = (*o)->name();
  // Hiding all plates first means an unknown name leaves none showing.
  for (auto& plate : _gunsNames)
    if (plate) plate->SetActive(false);
  for (auto& plate : _gunsNames)
    if (plate && plate->name() == text) {
      plate->SetActive(true);
      break;
    }
}

void UIGunName::SetGunsNameShow(bool value) {
  if (_anims) _anims->SetBool("show", value);
}

void UIGunName::OnChangeGun() {
  // The event carries this component's own object, not the chosen gun.
  if (_eventChangeGun) _eventChangeGun->Raise(gameObject());
}

namespace {
const auto kReg = engine::Register<UIGunName, engine::Behaviour>("UIGunName")
                      .Field("_anims", &UIGunName::_anims)
                      .Field("_gunsNames", &UIGunName::_gunsNames)
                      .Field("_eventChangeGun", &UIGunName::_eventChangeGun)
                      .Method("ActiveName", &UIGunName::ActiveName)
                      .Method("GunsNameShow", &UIGunName::SetGunsNameShow)
                      .Method("OnChangeGun", &UIGunName::OnChangeGun);
}  // namespace

}  // namespace Vantor::Game::UI
