#pragma once
#include "vantor/Game/Behavior/Window/WinComposit.h"

namespace Vantor::Game::Behavior::Window {

/// The window of a sequence node.
class WinSequence : public WinComposit {
 public:
  explicit WinSequence(Components::BComponent& unit) : WinComposit(unit, "ico_right") {}
};

}  // namespace Vantor::Game::Behavior::Window
