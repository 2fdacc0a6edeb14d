#pragma once
// The tree editor's window of one node: its place on the grid, its drawing
// and the insertion mode in which buttons between its children take a
// waiting node. The node model creates it on the first request through the
// factory the editor installs; without an editor there is no window and the
// model's hooks (KeepVisible, WaitFadeOffFroUnits) reach nothing.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/ImmediateGui.h"

namespace Vantor::Game::Behavior {
class Behaviors;
namespace Components {
class BComponent;
}
}  // namespace Vantor::Game::Behavior

namespace Vantor::Game::Behavior::Window {

class IEditWindow;
class UnitArrang;

class UnitWindow {
 public:
  using Factory = std::function<std::unique_ptr<UnitWindow>(Components::BComponent& unit)>;

  static constexpr float IMG_OPIONS_SIZE = 24;
  static constexpr engine::Vec2 IMG_OPIONS_SIZE_VEC{24, 24};
  static constexpr engine::Vec2 IMG_SIZE{64, 64};
  static constexpr engine::Vec2 WINDOW_BEHAVIOR_UNIT_SIZE{150, 70};
  static constexpr engine::Vec2 WINDOW_FRAMES{10, 30};
  static constexpr engine::Vec2 WINDOW_ADD_SIZE{50, 50};
  static constexpr float BUTTON_ADD_PASTE_SIZE = 40;
  static constexpr int ID_WINDOW_ADD = 100;
  static constexpr int ID_WINDOW_SHOW_CLIPBOARD = 90;
  static constexpr int ID_WINDOW_BEHAVIOR_UNITS = 1000;
  static constexpr engine::Color COLOR_WIN{1, 1, 1, 0};
  static constexpr float USED_COLOR_OFF = 0.975f;
  /// Height of a node's drawn frame (its grid cell plus the menu row).
  static const float kFrameHeight;

  /// Insertion mode is on somewhere in the editor.
  static inline bool isAddedUsed = false;
  /// Extra spacing between windows, set by the host.
  static inline engine::Vec2 additionalOffset{0, 0};
  /// The next window's GUI id.
  static inline int windowsCount = ID_WINDOW_BEHAVIOR_UNITS;

  /// Grid steps: one window plus its gap (160 and 100 by default).
  static float StepX() { return WINDOW_BEHAVIOR_UNIT_SIZE.x + WINDOW_FRAMES.x + additionalOffset.x; }
  static float StepY() { return WINDOW_BEHAVIOR_UNIT_SIZE.y + WINDOW_FRAMES.y + additionalOffset.y; }

  explicit UnitWindow(Components::BComponent& unit);
  virtual ~UnitWindow();
  UnitWindow(const UnitWindow&) = delete;
  UnitWindow& operator=(const UnitWindow&) = delete;

  /// Places this window at `position` and its subtree below it.
  void OnGUICalculate(engine::Vec2 position);
  /// Draws the window, its connections and (in insertion mode) its
  /// insertion buttons; `repaintEvent` is set when another pass is needed.
  void OnGUI(engine::Vec2 offsetPosition, bool& repaintEvent, float unitVisible);
  /// The node's own content: icon, name and menu buttons.
  virtual void DrawContentWindow(const engine::GuiRect& r) { (void)r; }

  /// Keep full visibility until the host's next fade-off has ended.
  virtual void KeepVisible();
  /// Ask the host to fade the node highlights.
  virtual void WaitFadeOffFroUnits();

  /// Insertion mode with `u` waiting.
  void ShowAdd(std::shared_ptr<Components::BComponent> u);
  /// Insertion mode with the tree's clipboard waiting; the clipboard keeps a copy.
  void ShowPaste();
  void HideAdd();
  /// An insertion button was clicked: the waiting node goes in at id - 100.
  void ActionAdd(int windowID);

  /// Subtracted from the visibility; writing it writes the whole subtree.
  float visibleScale() const { return visibleScale_; }
  void SetVisibleScale(float value);

  Components::BComponent* unit = nullptr;
  engine::GuiTexture skin = 0;
  bool showAddsButons = false;
  std::shared_ptr<Components::BComponent> unitToAdd;
  float widnowsAddSize = 0;
  float currentVisibleScale = 1;
  bool keepVisible = false;
  engine::GuiTexture imgAddNext = 0;
  int idWindow = 0;
  engine::GuiRect rect{-1, -1, -1, -1};

  /// Installed by the editor (an empty factory removes it).
  static void SetFactory(Factory factory);
  static bool HasFactory();
  /// The window for a node, or nullptr without an editor.
  static std::unique_ptr<UnitWindow> Create(Components::BComponent& unit);
  /// The editor's factory: the window kind of each node kind.
  static std::unique_ptr<UnitWindow> MakeFor(Components::BComponent& unit);

 protected:
  /// The live arrangement's host, or nullptr.
  static IEditWindow* Host();
  static engine::ImmediateGui* Gui();
  static engine::GuiTexture LoadTexture(const char* name);
  /// The tree this window's node belongs to.
  Behaviors* Tree() const;
  /// Writes the whole tree into its text resource.
  void Save() const { SaveTree(Tree()); }
  static void SaveTree(Behaviors* tree);
  /// What a confirmed delete does: the host's removal animation, then the
  /// node leaves its parent and the tree is saved.
  std::function<void()> RemovalAfterAnimation() const;
  /// Menu buttons show only outside insertion mode, on a visible window.
  bool MenusShown() const;
  /// The 24 x 24 square the menu buttons are placed from.
  static engine::GuiRect ImgOptionsUnitRect(const engine::GuiRect& r);
  /// A unique id for this window's buttons.
  std::string ButtonId(const char* what) const;
  /// Host callbacks check this before touching a window that may be gone.
  std::weak_ptr<bool> Alive() const { return alive_; }

 private:
  /// True when the insertion button before child `index` was clicked.
  bool DrawAddButton(int index, engine::Vec2 center);

  float visibleScale_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Vantor::Game::Behavior::Window
