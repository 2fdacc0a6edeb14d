/*
 * Makes a key press act as a click on one of several buttons. Update leaves early while navigation
 * events are off, then looks for a pressed key and invokes the first button that Usable accepts.
 * The order of _buttons is therefore the priority.
 */
#include "vantor/Game/UI/UIBackKey.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Vantor::Game::UI {

engine::Button* UIBackKey::Usable() const {
  auto& screen = world()->System<engine::Screen>();
  engine::ScreenRect view{{0, 0}, {static_cast<float>(screen.width()), static_cast<float>(screen.height())}};
  for (const auto& b : _buttons) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    // A button in a faded-out group can still be active and interactable, so its effective alpha
    // is checked as well.
    if (engine::CanvasGroup::EffectiveAlpha(*b->gameObject()) <= 0.01f) continue;
    engine::RectTransform* rect = b->rectTransform();
    if (rect) {
      engine::ScreenRect r = rect->screenRect();
      // Merely touching an edge counts as outside: on a screen 800 wide, a button whose left edge
      // is at 800 is skipped, while one at 799 still counts.
      if (r.max.x <= view.min.x || r.min.x >= view.max.x || r.max.y <= view.min.y || r.min.y >= view.max.y)
        continue;  // slid out of view
    }
    return b.get();
  }
  return nullptr;
}

void UIBackKey::Update() {
  // The back key is keyboard navigation too: while navigation is held (a
  // key capture on the controls screen) Escape belongs to that screen.
  if (!world()->System<engine::EventSystem>().sendNavigationEvents) return;
  auto& input = world()->System<engine::InputSystem>();
  bool pressed = false;
  // Several keys going down in the same frame still give a single click.
  for (engine::KeyCode k : keys) pressed = pressed || input.GetKeyDown(k);
  if (!pressed) return;
  if (engine::Button* b = Usable()) b->onClick().Invoke();
}

namespace {
const auto kReg = engine::Register<UIBackKey, engine::Behaviour>("UIBackKey")
                      .Field("keys", &UIBackKey::keys)
                      .Field("_buttons", &UIBackKey::_buttons);
}  // namespace

}  // namespace Vantor::Game::UI
