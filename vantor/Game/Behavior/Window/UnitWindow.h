#pragma once
// The tree editor's window of one node. The node model creates it on the
// first request through the factory the editor installs, and only asks it to
// stay visible and to fade the highlights after an edit; without an editor
// there is no window and those hooks do nothing.
#include <functional>
#include <memory>

namespace Vantor::Game::Behavior::Components {
class BComponent;
}

namespace Vantor::Game::Behavior::Window {

class UnitWindow {
 public:
  using Factory = std::function<std::unique_ptr<UnitWindow>(Components::BComponent& unit)>;

  virtual ~UnitWindow() = default;
  /// Keep full visibility until the editor's next fade-off has ended.
  virtual void KeepVisible() {}
  /// Ask the editor host to fade the node highlights.
  virtual void WaitFadeOffFroUnits() {}

  /// Installed by the editor (an empty factory removes it).
  static void SetFactory(Factory factory);
  static bool HasFactory();
  /// The window for a node, or nullptr without an editor.
  static std::unique_ptr<UnitWindow> Create(Components::BComponent& unit);
};

}  // namespace Vantor::Game::Behavior::Window
