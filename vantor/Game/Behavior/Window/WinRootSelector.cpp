/*
 * Draws just the add button, and only while menus show and the root is childless.
 */
#include "vantor/Game/Behavior/Window/WinRootSelector.h"

#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Window {

void WinRootSelector::DrawMenu(const engine::GuiRect& r) {
  if (MenusShown() && !unit->FirstChild() && AddButton(r)) OpenAddMenu();
}

}  // namespace Vantor::Game::Behavior::Window
