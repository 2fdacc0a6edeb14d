#pragma once
#include "vantor/Game/Behavior/Window/WinComposit.h"

namespace Vantor::Game::Behavior::Window {

/// The window of a node with one child slot: nothing but its icon in
/// insertion mode; options and remove; the add button only while empty.
class WinCompositOneChild : public WinComposit {
 public:
  using WinComposit::WinComposit;

 protected:
  bool MayAddChild() const override;
};

}  // namespace Vantor::Game::Behavior::Window
