#pragma once
// The window of an inner node: its icon and the options, add and remove
// buttons with their menus.
#include <string>

#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace Vantor::Game::Behavior::Window {

class WinComposit : public UnitWindow {
 public:
  WinComposit(Components::BComponent& unit, const char* icon);

  void DrawContentWindow(const engine::GuiRect& r) override;
  /// Options ("Copy-Unit", "Cut-Unit"), add and remove.
  virtual void DrawMenu(const engine::GuiRect& r);
  /// A leaf for a catalogue member of the edited object's component, put
  /// into insertion mode; nothing when the component or member is unknown.
  void CreateAction(const std::string& componentName, const std::string& actionName);
  /// "Copy-Unit": the clipboard gets a copy; "Cut-Unit": a copy, and the node leaves its parent.
  virtual void EventOptionsComponent(const std::string& choice);
  /// A node kind's name, "Paste", or "Add-Actions:component|member".
  void EventAddComponent(const std::string& choice);

  engine::GuiTexture img = 0;
  engine::GuiTexture imgAdd = 0;
  engine::GuiTexture imgDelete = 0;
  engine::GuiTexture imgOptions = 0;

 protected:
  virtual std::string Tooltip() const { return {}; }
  /// Whether the add button shows (a one-child node: only while empty).
  virtual bool MayAddChild() const { return true; }
  void DrawIcon(const engine::GuiRect& r);
  bool OptionsButton(const engine::GuiRect& r);
  bool AddButton(const engine::GuiRect& r);
  bool RemoveButton(const engine::GuiRect& r);
  /// The add button's menu.
  void OpenAddMenu();
  /// The remove button's confirmation, the host's animation, then removal.
  void OpenRemoveMenu();
};

}  // namespace Vantor::Game::Behavior::Window
