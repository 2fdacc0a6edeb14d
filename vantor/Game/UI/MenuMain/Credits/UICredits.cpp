/*
 * Opens the credits panel over the options screen, remembers who opened it, and on Escape gives
 * the focus back to that screen's credits button and unlocks its controls.
 */
#include "vantor/Game/UI/MenuMain/Credits/UICredits.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/UI/MenuMain/Options/UIOptions.h"

namespace Vantor::Game::UI::MenuMain::Credits {

void UICredits::Show(Options::UIOptions* from) {
  gameObject()->SetActive(true);
  auto& events = world()->System<engine::EventSystem>();
  // The selection is emptied first, then moved to the panel itself, so the focus leaves the
  // options screen behind it.
  events.SetSelectedGameObject(nullptr);
  events.SetSelectedGameObject(gameObject());
  sender = from;
}

void UICredits::Escape() {
  gameObject()->SetActive(false);
  auto& events = world()->System<engine::EventSystem>();
  events.SetSelectedGameObject(nullptr);
  // With no sender the panel still closes, but the selection stays empty. Otherwise the unlock
  // below undoes the lock that UIOptions::OpenCredits set.
  if (!sender) return;
  if (engine::Button* back = sender->ButtonCredits()) events.SetSelectedGameObject(back->gameObject());
  sender->SetInteractableAllButtons(true);
}

namespace {
const auto kReg = engine::Register<UICredits, engine::Behaviour>("UICredits")
                      .Field("sender", &UICredits::sender)
                      .Method("Show", &UICredits::Show)
                      .Method("Escape", &UICredits::Escape);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Credits
