#pragma once
#include "vantor/Game/Behavior/Window/WinCompositOneChild.h"

namespace Vantor::Game::Behavior::Window {

/// The window of an inverter.
class WinInverter : public WinCompositOneChild {
 public:
  explicit WinInverter(Components::BComponent& unit) : WinCompositOneChild(unit, "ico_invert") {}
};

}  // namespace Vantor::Game::Behavior::Window
