#pragma once
#include "vantor/Game/Behavior/Window/WinComposit.h"

namespace Vantor::Game::Behavior::Window {

/// The root's window: only an add button, while the root has no child.
class WinRootSelector : public WinComposit {
 public:
  explicit WinRootSelector(Components::BComponent& unit) : WinComposit(unit, "root") {}

  void DrawMenu(const engine::GuiRect& r) override;
};

}  // namespace Vantor::Game::Behavior::Window
