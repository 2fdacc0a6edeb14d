/*
 * Shows the hold bounds of a random selector as its tooltip and sends its options menu through a
 * handler of its own, which saves on "Hold" and leaves other choices to the inherited one.
 */
#include "vantor/Game/Behavior/Window/WinRandomSelector.h"

#include "engine/core/Text.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Window/IEditWindow.h"

namespace Vantor::Game::Behavior::Window {

WinRandomSelector::WinRandomSelector(Components::Composites::RandomSelector& unit)
    : WinComposit(unit, "ico_random"), random_(&unit) {}

std::string WinRandomSelector::Tooltip() const {
  return engine::Format("Hold random choice\nTime min:{0}; max:{1};", random_->timeMin, random_->timeMax);
}

void WinRandomSelector::DrawMenu(const engine::GuiRect& r) {
  if (!MenusShown()) return;
  if (OptionsButton(r))
    if (IEditWindow* host = Host()) {
      // The choice may arrive after this window is gone, so the callback tests this weak token
      // before it touches the captured pointer.
      std::weak_ptr<bool> alive = Alive();
      host->MenuMoreComponentRandom(
          [this, alive](const std::string& choice) {
            if (!alive.expired()) EventOptionsComponentRandom(choice);
          },
          unit);
    }
  if (AddButton(r)) OpenAddMenu();
  if (RemoveButton(r)) OpenRemoveMenu();
}

void WinRandomSelector::EventOptionsComponentRandom(const std::string& choice) {
  if (choice == "Hold")
    Save();
  else
    EventOptionsComponent(choice);
}

}  // namespace Vantor::Game::Behavior::Window
