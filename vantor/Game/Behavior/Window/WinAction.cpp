/*
 * Draws an action leaf and handles its menu. The constructor settles the kind label and icon once;
 * each drawing pass then shows the name or error text, and adds the two buttons when menus are
 * allowed. Menu answers arrive through host callbacks: cut and copy go to EventOptions, while
 * deletion uses the base class's removal callback.
 */
#include "vantor/Game/Behavior/Window/WinAction.h"

#include "engine/core/Text.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Actions/AAction.h"
#include "vantor/Game/Behavior/Components/Actions/ActionBool.h"
#include "vantor/Game/Behavior/Components/Actions/ActionEnumerator.h"
#include "vantor/Game/Behavior/Components/Actions/ActionProperty.h"
#include "vantor/Game/Behavior/Components/Actions/ActionVoid.h"
#include "vantor/Game/Behavior/Window/IEditWindow.h"

namespace Vantor::Game::Behavior::Window {

using namespace Components::Actions;
using Components::BComponent;
using Components::BComponentPtr;
using engine::GuiRect;

WinAction::WinAction(AAction& action) : UnitWindow(action), actionUnit(&action) {
  imgOptions = LoadTexture("opcje");
  imgDelete = LoadTexture("usun");
  // Stays null for an unknown kind, which then has the label "[?]" and texture 0.
  const char* icon = nullptr;
  if (dynamic_cast<ActionBool*>(&action)) {
    txtType = "Bool", icon = "ActionBollean";
  } else if (dynamic_cast<ActionEnumerator*>(&action)) {
    txtType = "Enumerator", icon = "ActionEnumerator";
  } else if (dynamic_cast<ActionProperty*>(&action)) {
    txtType = "Property", icon = "ActionProperty";
  } else if (dynamic_cast<ActionVoid*>(&action)) {
    txtType = "Void", icon = "ActionVoid";
  } else {
    txtType = "[?]";
  }
  if (icon) imgActionType = LoadTexture(icon);
}

// Measures the growing prefix as a whole instead of adding up character widths. At 10 units per
// character and a width of 100, "AttackTarget" fits as "AttackTarg" and becomes "Attac...". When
// five or fewer characters fit, just "..." remains.
std::string WinAction::FitText(engine::ImmediateGui& gui, const std::string& text, float width) {
  if (gui.TextWidth(text) <= width) return text;
  std::string fits;
  for (char c : text) {
    if (gui.TextWidth(fits + c) > width) break;
    fits += c;
  }
  fits.resize(fits.size() > 5 ? fits.size() - 5 : 0);
  return fits + "...";
}

void WinAction::DrawContentWindow(const GuiRect& r) {
  engine::ImmediateGui* gui = Gui();
  if (!gui) return;
  // Undoes the shift UnitWindow::OnGUI applied, because rectForBox is relative to the corner.
  const engine::Vec2 origin{r.x - (75 - 32), r.y - 10};  // the window's corner
  const GuiRect box = rectForBox.Moved(origin);
  const std::string shown =
      actionUnit->isError ? "Lack: " + actionUnit->messageError : actionUnit->actionName;
  // The usable width is 142.5 * 0.95, about 135.4, which leaves a little room inside the box.
  const std::string text = FitText(*gui, shown, box.width * WINDOW_BEHAVIOR_UNIT_ACTION_WIDTH_SCALE);
  gui->Box(box, text, currentVisibleScale);
  gui->Tooltip(box, engine::Format(" {2}: {0} \n Component: {1} ", text, actionUnit->componentName, txtType));

  const GuiRect square = ImgOptionsUnitRect(r);
  // An unknown kind is drawn even with texture 0; a known kind whose icon did not load is skipped.
  if (imgActionType || txtType == "[?]")
    gui->Image({square.x - 60, square.y + 40, square.width * 1.5f, square.height * 1.5f}, imgActionType,
               currentVisibleScale);
  if (!MenusShown()) return;
  IEditWindow* host = Host();
  if (!host) return;
  if (gui->Button(ButtonId("options"), square.Moved({-26.4f, -1}), imgOptions, "...", currentVisibleScale)) {
    // The choice may come after this window has been destroyed, so the callback tests the guard
    // before using `this`.
    std::weak_ptr<bool> alive = Alive();
    host->MenuActionMore([this, alive](const std::string& choice) {
      if (!alive.expired()) EventOptions(choice);
    });
  }
  if (gui->Button(ButtonId("delete"), square.Moved({26.4f, -1}), imgDelete, "x", currentVisibleScale)) {
    // Needs no such guard: the removal callback owns the node and does not refer to this window.
    host->MenuActionDelete(RemovalAfterAnimation(), actionUnit->actionName);
  }
}

void WinAction::EventOptions(const std::string& choice) {
  Behaviors* tree = Tree();
  if (!tree) return;
  if (choice == "copy") {
    tree->clipboard = unit->Copy(nullptr);
  } else if (choice == "cut") {
    // Holds the node while its parent lets go of it; this window belongs to the node and is still
    // used by Save below.
    BComponentPtr self = unit->shared_from_this();
    tree->clipboard = self;
    if (BComponent* parent = self->parent()) parent->RemoveChild(self.get());
    Save();
  }
}

}  // namespace Vantor::Game::Behavior::Window
