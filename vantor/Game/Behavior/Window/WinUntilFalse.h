#pragma once
#include "vantor/Game/Behavior/Window/WinCompositOneChild.h"

namespace Vantor::Game::Behavior::Window {

/// The window of an until-false repeater: the full composite menu, its add
/// button always shown (adding replaces the child).
class WinUntilFalse : public WinCompositOneChild {
 public:
  explicit WinUntilFalse(Components::BComponent& unit) : WinCompositOneChild(unit, "ico_repeat") {}

  void DrawMenu(const engine::GuiRect& r) override { WinComposit::DrawMenu(r); }

 protected:
  std::string Tooltip() const override { return "Execute until FALSE"; }
};

}  // namespace Vantor::Game::Behavior::Window
