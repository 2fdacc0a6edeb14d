#pragma once
#include "vantor/Game/Behavior/Window/WinComposit.h"

namespace Vantor::Game::Behavior::Components::Composites {
class RandomSelector;
}

namespace Vantor::Game::Behavior::Window {

/// The window of a random selector: its hold bounds in the tooltip, and
/// an options menu that also edits them ("Hold" saves).
class WinRandomSelector : public WinComposit {
 public:
  explicit WinRandomSelector(Components::Composites::RandomSelector& unit);

  void DrawMenu(const engine::GuiRect& r) override;
  void EventOptionsComponentRandom(const std::string& choice);

 protected:
  std::string Tooltip() const override;

 private:
  Components::Composites::RandomSelector* random_;
};

}  // namespace Vantor::Game::Behavior::Window
