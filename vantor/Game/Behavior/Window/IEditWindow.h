#pragma once
// The tree editor's host window: it owns the arrangement, draws the
// connections, shows the menus, runs the animations and stores the edited
// document. The node windows call it with the operations below. The
// defaults are a host without animations or menus: animations end at once,
// nothing is chosen and nothing is stored.
#include <functional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/xml/XmlDocument.h"

namespace Vantor::Game::Behavior {
class ComponentsManager;
namespace Components {
class BComponent;
}
}  // namespace Vantor::Game::Behavior

namespace Vantor::Game::Behavior::Window {

class IEditWindow {
 public:
  using Choice = std::function<void(const std::string&)>;

  virtual ~IEditWindow() = default;
  /// The file path of a text resource.
  virtual std::string GetAssetTextPath(const engine::TextAsset& txt) = 0;

  /// The catalogue of the edited scene object (nullptr without one).
  virtual const ComponentsManager* components() { return nullptr; }
  /// Stores `xml` as the resource's text; false when it could not be stored.
  virtual bool SaveAsset(const engine::XmlDocument& xml, const engine::TextAsset* txt) {
    (void)xml;
    (void)txt;
    return false;
  }
  /// The surface the node windows draw on (nullptr: nothing is drawn).
  virtual engine::ImmediateGui* gui() { return nullptr; }

  /// The connection from a parent's window to a child's.
  virtual void DrawBezier(const engine::GuiRect& currentRect, const engine::GuiRect& r, float visibleScale,
                          float usedColorScale, float offsetUp) {
    (void)currentRect, (void)r, (void)visibleScale, (void)usedColorScale, (void)offsetUp;
  }
  /// Fades the node highlights over `time` seconds.
  virtual void FadeOffUnits(float time) { (void)time; }
  /// Calls `action` when the running fade-off has ended.
  virtual void WaitEventFadeOff(std::function<void()> action) { action(); }
  /// Animates the insertion buttons' size up to `size`, calling `refresh`
  /// with the current size.
  virtual void AnimButtonsAdds(float size, std::function<void(float)> refresh) { refresh(size); }
  /// Animates a node's removal, then calls `endAnimEvent`.
  virtual void AnimateRemoveUnit(Components::BComponent* removeUnit, std::function<void()> endAnimEvent) {
    (void)removeUnit;
    endAnimEvent();
  }
  /// Housekeeping after an insertion.
  virtual void OffsetMoveBg() {}

  /// An action's options: `evt` gets "cut" or "copy".
  virtual void MenuActionMore(Choice evt) { (void)evt; }
  /// An action's delete button: `evt` confirms.
  virtual void MenuActionDelete(std::function<void()> evt, const std::string& actionName) {
    (void)evt, (void)actionName;
  }
  /// An inner node's options: `evt` gets "Copy-Unit" or "Cut-Unit".
  virtual void MenuMoreComponent(Choice evt) { (void)evt; }
  /// A random selector's options: as above, or "Hold" after its hold bounds changed.
  virtual void MenuMoreComponentRandom(Choice evt, Components::BComponent* unit) { (void)evt, (void)unit; }
  /// An inner node's remove button: `evt` confirms.
  virtual void MenuComponentDelete(std::function<void()> evt, const std::string& name) {
    (void)evt, (void)name;
  }
  /// An add button: `evt` gets a node kind name, "Paste", or
  /// "Add-Actions:" + component name + "|" + member name.
  virtual void MenuComponentAdd(Choice evt) { (void)evt; }
};

}  // namespace Vantor::Game::Behavior::Window
