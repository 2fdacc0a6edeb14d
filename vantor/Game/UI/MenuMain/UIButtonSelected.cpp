/*
 * Turns a button's focus changes and clicks into visible marks, animator flags and notifications.
 * A focus change goes through SetIsSelected before subscribers are told, so they already read the
 * new state. Two short coroutines do the timed work: one shows and clears the press mark, the
 * other passes the focus on to another object.
 */
#include "vantor/Game/UI/MenuMain/UIButtonSelected.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace Vantor::Game::UI::MenuMain {

void UIButtonSelected::Awake() {
  _button = GetComponent<engine::Button>();
  // A click that hides its own button (an arrow to the last page) leaves no press to show.
  if (_button)
    _button->onClick().AddListener([this] {
      if (isActiveAndEnabled()) StartCoroutine(Press());
    });
}

void UIButtonSelected::OnEnable() {
  // Press clears the mark only after its wait, so a mark left by a run that never got that far is
  // cleared here.
  if (_pressedSelected) _pressedSelected->SetActive(false);
}

engine::Co UIButtonSelected::Press() {
  if (_anims) _anims->SetBool(_animPress, true);
  if (_pressedSelected) _pressedSelected->SetActive(true);
  co_await engine::Seconds(kPressSeconds);
  if (_pressedSelected) _pressedSelected->SetActive(false);
  if (_anims) _anims->SetBool(_animPress, false);
}

void UIButtonSelected::OnSelect() {
  SetIsSelected(true);
  if (_onHandler) _onHandler->OnNext(this);
  if (_slelectedUnit) StartCoroutine(PassOn());
}

void UIButtonSelected::OnDeselect() {
  SetIsSelected(false);
  if (_onHandler) _onHandler->OnNext(this);
}

engine::Co UIButtonSelected::PassOn() {
  co_await engine::Seconds(kPassOnSeconds);
  auto& events = world()->System<engine::EventSystem>();
  // The focus may have moved during the 0.25 s wait; passing it on then would take it away from
  // the player's new choice.
  if (events.currentSelectedGameObject() != gameObject() || !_slelectedUnit) co_return;
  events.SetSelectedGameObject(nullptr);
  events.SetSelectedGameObject(_slelectedUnit.get());
}

void UIButtonSelected::SetIsSelected(bool value) {
  _isSelected = value;
  // With _keepShowSelection set, this mark stays on after the focus leaves, while _hideSelected
  // still follows the focus alone.
  if (_showSelected) _showSelected->SetActive(_keepShowSelection || value);
  if (_hideSelected) _hideSelected->SetActive(!value);
  if (_anims) _anims->SetBool(_animSelect, value);
}

engine::rx::Observable<UIButtonSelected*> UIButtonSelected::ObservableSelected() {
  // Created on the first request, so a button that nobody observes skips the notifications, and
  // focus changes before that request are not sent.
  if (!_onHandler) _onHandler.emplace();
  return _onHandler->AsObservable();
}

void UIButtonSelected::OnHideSelected() {
  // Turns the mark off even when it is set to stay, without touching _isSelected; the next
  // SetIsSelected decides its state again.
  if (_showSelected) _showSelected->SetActive(false);
}

namespace {
const auto kReg = engine::Register<UIButtonSelected, engine::Behaviour>("UIButtonSelected")
                      .Field("_showSelected", &UIButtonSelected::_showSelected)
                      .Field("_hideSelected", &UIButtonSelected::_hideSelected)
                      .Field("_pressedSelected", &UIButtonSelected::_pressedSelected)
                      .Field("_keepShowSelection", &UIButtonSelected::_keepShowSelection)
                      .Field("_slelectedUnit", &UIButtonSelected::_slelectedUnit)
                      .Field("_anims", &UIButtonSelected::_anims)
                      .Field("_animSelect", &UIButtonSelected::_animSelect)
                      .Field("_animPress", &UIButtonSelected::_animPress)
                      .Method("OnHideSelected", &UIButtonSelected::OnHideSelected)
                      .Method("OnSelect", &UIButtonSelected::OnSelect)
                      .Method("OnDeselect", &UIButtonSelected::OnDeselect)
                      .Property("IsSelected", &UIButtonSelected::IsSelected)
                      .Property("LockEscape", &UIButtonSelected::LockEscape);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain
