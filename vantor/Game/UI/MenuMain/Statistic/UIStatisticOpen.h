#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::UI::MenuMain::Start {
class UIStart;
}

namespace Vantor::Game::UI::MenuMain::Statistic {

/// What the main menu's achievements button opens (wired in the scene):
/// like the menu's other buttons, a second after the click the menu fades
/// out, then the statistics screen is enabled, which starts its opening.
class UIStatisticOpen : public engine::Behaviour {
 public:
  static constexpr float kClickDelay = 1;

  void Open();

  engine::Ref<Start::UIStart> _menuStart;
  /// The statistics screen's scene object (inactive until opened).
  engine::Ref<engine::GameObject> _screen;

 private:
  engine::Co AfterClick();
};

}  // namespace Vantor::Game::UI::MenuMain::Statistic
