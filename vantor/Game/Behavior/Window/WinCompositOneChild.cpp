#include "vantor/Game/Behavior/Window/WinCompositOneChild.h"

#include "vantor/Game/Behavior/Components/BComponent.h"
#include "vantor/Game/Behavior/Window/IEditWindow.h"

namespace Vantor::Game::Behavior::Window {

bool WinCompositOneChild::HasChild() const { return unit->FirstChild() != nullptr; }

void WinCompositOneChild::DrawMenu(const engine::GuiRect& r) {
  if (!MenusShown()) return;
  if (OptionsButton(r))
    if (IEditWindow* host = Host()) {
      std::weak_ptr<bool> alive = Alive();
      host->MenuMoreComponent([this, alive](const std::string& choice) {
        if (!alive.expired()) EventOptionsComponent(choice);
      });
    }
  if (!HasChild() && AddButton(r)) OpenAddMenu();
  if (RemoveButton(r)) OpenRemoveMenu();
}

}  // namespace Vantor::Game::Behavior::Window
