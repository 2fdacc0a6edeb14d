#pragma once
// The window of an action leaf: its kind's icon, the member's name in a box
// (or what is lacking), and the options (cut, copy) and delete buttons.
#include <string>

#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace Vantor::Game::Behavior::Components::Actions {
class AAction;
}

namespace Vantor::Game::Behavior::Window {

class WinAction : public UnitWindow {
 public:
  static constexpr float WINDOW_BEHAVIOR_UNIT_ACTION_HEIGHT = 20;
  static constexpr float WINDOW_BEHAVIOR_UNIT_ACTION_WIDTH_SCALE = 0.95f;
  static constexpr engine::GuiRect rectForBox{2, 20, 150 * 0.95f, 25};

  explicit WinAction(Components::Actions::AAction& action);

  void DrawContentWindow(const engine::GuiRect& r) override;
  /// "cut": the clipboard becomes this very leaf, which leaves its parent;
  /// "copy": the clipboard gets a copy.
  void EventOptions(const std::string& choice);
  /// The box text cut to `width`: characters while they fit, then the
  /// last five dropped for "...".
  static std::string FitText(engine::ImmediateGui& gui, const std::string& text, float width);

  Components::Actions::AAction* actionUnit = nullptr;
  engine::GuiTexture imgOptions = 0;
  engine::GuiTexture imgDelete = 0;
  engine::GuiTexture imgActionType = 0;
  std::string txtType;
};

}  // namespace Vantor::Game::Behavior::Window
