/*
 * Offers the add button only while the node's single child slot is empty.
 */
#include "vantor/Game/Behavior/Window/WinCompositOneChild.h"

#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Window {

bool WinCompositOneChild::MayAddChild() const { return unit->FirstChild() == nullptr; }

}  // namespace Vantor::Game::Behavior::Window
