#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Vantor::Game::UI::MenuMain {
namespace Start {
class UIStart;
}

/// A menu screen that is not built yet: a panel with a notice and a back
/// button that returns to the main menu.
class UIMenuPlaceholder : public engine::Behaviour {
 public:
  void Awake() override;
  /// Shows the panel (the menu has already faded out).
  void Show();
  /// Fades the menu out, then shows the panel (for a button wired in the scene).
  void Open();
  void Back();

  engine::Ref<Start::UIStart> _menuStart;
  engine::Ref<engine::GameObject> _panel;
  engine::Ref<engine::Button> _back;
  engine::Ref<engine::GameObject> _selectedButton;
};

}  // namespace Vantor::Game::UI::MenuMain
