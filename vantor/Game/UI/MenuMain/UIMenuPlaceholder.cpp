/*
 * Swaps the main menu for a notice panel and back again. Open lets the menu fade out and shows the
 * panel from the fade's callback, or at once when no menu is set; Back hides the panel and gives
 * the menu the button to focus.
 */
#include "vantor/Game/UI/MenuMain/UIMenuPlaceholder.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/rx/UiStreams.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

namespace Vantor::Game::UI::MenuMain {

void UIMenuPlaceholder::Awake() {
  // AddTo ties the subscription to this component, since the callback captures a plain this.
  if (_back) engine::rx::Clicks(_back.get()).Subscribe([this](const engine::rx::Unit&) { Back(); }).AddTo(this);
  if (_panel) _panel->SetActive(false);
}

void UIMenuPlaceholder::Show() {
  if (_panel) _panel->SetActive(true);
  if (_back) world()->System<engine::EventSystem>().SetSelectedGameObject(_back->gameObject());
}

void UIMenuPlaceholder::Open() {
  if (!_menuStart) {
    Show();
    return;
  }
  // The callback runs once the menu is hidden, so it holds a Ref and does nothing if this
  // component is gone by then.
  _menuStart->UIHide([self = engine::Ref<UIMenuPlaceholder>(this)] {
    if (self) self->Show();
  });
}

void UIMenuPlaceholder::Back() {
  // Only an open panel can be left, so a repeated call does not bring the menu up a second time.
  if (!_panel || !_panel->activeSelf()) return;
  _panel->SetActive(false);
  if (_menuStart) _menuStart->OnShow(_selectedButton.get());
}

namespace {
const auto kReg = engine::Register<UIMenuPlaceholder, engine::Behaviour>("UIMenuPlaceholder")
                      .Field("_menuStart", &UIMenuPlaceholder::_menuStart)
                      .Field("_panel", &UIMenuPlaceholder::_panel)
                      .Field("_back", &UIMenuPlaceholder::_back)
                      .Field("_selectedButton", &UIMenuPlaceholder::_selectedButton)
                      .Method("Show", &UIMenuPlaceholder::Show)
                      .Method("Open", &UIMenuPlaceholder::Open)
                      .Method("Back", &UIMenuPlaceholder::Back);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain
