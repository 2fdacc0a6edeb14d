#pragma once
#include "vantor/Game/Behavior/Window/WinComposit.h"

namespace Vantor::Game::Behavior::Window {

/// The window of a selector node.
class WinSelector : public WinComposit {
 public:
  explicit WinSelector(Components::BComponent& unit) : WinComposit(unit, "ico_quest") {}
};

}  // namespace Vantor::Game::Behavior::Window
