/*
 * Draws the icon and menu of nodes that can have children, and turns menu choices into edits.
 * Drawing polls the buttons, a click opens a host menu, and the chosen string comes back through a
 * callback. Adding does not touch the tree at once: the new node or pasted clipboard is handed to
 * the base class's insertion mode, which adds and saves it when a slot is clicked. Cutting, by
 * contrast, changes and saves the tree immediately.
 */
#include "vantor/Game/Behavior/Window/WinComposit.h"

#include "engine/core/Text.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Actions/ActionBool.h"
#include "vantor/Game/Behavior/Components/Actions/ActionEnumerator.h"
#include "vantor/Game/Behavior/Components/Actions/ActionProperty.h"
#include "vantor/Game/Behavior/Components/Actions/ActionVoid.h"
#include "vantor/Game/Behavior/Components/BComponent.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Components/Composites/Selector.h"
#include "vantor/Game/Behavior/Components/Composites/Sequence.h"
#include "vantor/Game/Behavior/Components/Decorators/Inverter.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilFalse.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilTrue.h"
#include "vantor/Game/Behavior/ComponentsManager.h"
#include "vantor/Game/Behavior/Window/IEditWindow.h"

namespace Vantor::Game::Behavior::Window {

using Components::BComponent;
using Components::BComponentPtr;
using engine::GuiRect;

namespace {

// Returns the first member with that name, or nullptr; the list must hold no null entries.
const engine::MethodInfo* Named(const std::vector<const engine::MethodInfo*>& members,
                                const std::string& name) {
  for (const engine::MethodInfo* m : members)
    if (m->name == name) return m;
  return nullptr;
}

std::vector<std::string> Split(const std::string& s, char at) {
  // Starting with one empty part gives one part more than there are separators, empty ones
  // included: "a||b" yields "a", "" and "b", and an empty text yields one empty part. The size
  // checks in EventAddComponent rely on this.
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == at)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

WinComposit::WinComposit(BComponent& u, const char* icon) : UnitWindow(u) {
  img = LoadTexture(icon);
  imgAdd = LoadTexture("add");
  imgDelete = LoadTexture("usun");
  imgOptions = LoadTexture("opcje");
}

void WinComposit::DrawIcon(const GuiRect& r) {
  engine::ImmediateGui* gui = Gui();
  if (!gui) return;
  const GuiRect icon{r.x, r.y, IMG_SIZE.x, IMG_SIZE.y};
  gui->Image(icon, img, currentVisibleScale);
  if (std::string tip = Tooltip(); !tip.empty()) gui->Tooltip(icon, tip);
}

void WinComposit::DrawContentWindow(const GuiRect& r) {
  DrawIcon(r);
  DrawMenu(r);
}

bool WinComposit::OptionsButton(const GuiRect& r) {
  // 26.4 is 1.1 times the button size of 24, so this button and the remove button stand at equal
  // distances either side of the middle.
  GuiRect b = ImgOptionsUnitRect(r).Moved({-26.4f, -1});
  return Gui() && Gui()->Button(ButtonId("options"), b, imgOptions, "...", currentVisibleScale);
}

bool WinComposit::RemoveButton(const GuiRect& r) {
  GuiRect b = ImgOptionsUnitRect(r).Moved({26.4f, -1});
  return Gui() && Gui()->Button(ButtonId("remove"), b, imgDelete, "x", currentVisibleScale);
}

bool WinComposit::AddButton(const GuiRect& r) {
  // With a 75-high square the shift is 75 + 10 - 21.6 = 63.4, which brings the button from the
  // window's top edge down to the bottom edge of its frame.
  GuiRect b = ImgOptionsUnitRect(r).Moved({0, r.height + 10 - 0.9f * IMG_OPIONS_SIZE});
  return Gui() && Gui()->Button(ButtonId("add"), b, imgAdd, "+", currentVisibleScale);
}

void WinComposit::OpenAddMenu() {
  if (IEditWindow* host = Host()) {
    // The menu may answer after this window is gone, so the callback checks the guard first.
    std::weak_ptr<bool> alive = Alive();
    host->MenuComponentAdd([this, alive](const std::string& choice) {
      if (!alive.expired()) EventAddComponent(choice);
    });
  }
}

void WinComposit::OpenRemoveMenu() {
  // The removal callback keeps the node alive by itself, so no guard is needed here.
  if (IEditWindow* host = Host()) host->MenuComponentDelete(RemovalAfterAnimation(), unit->name());
}

void WinComposit::DrawMenu(const GuiRect& r) {
  if (!MenusShown()) return;
  if (OptionsButton(r))
    if (IEditWindow* host = Host()) {
      std::weak_ptr<bool> alive = Alive();
      host->MenuMoreComponent([this, alive](const std::string& choice) {
        if (!alive.expired()) EventOptionsComponent(choice);
      });
    }
  // MayAddChild is asked first, so a node that takes no further child does not even draw the
  // button.
  if (MayAddChild() && AddButton(r)) OpenAddMenu();
  if (RemoveButton(r)) OpenRemoveMenu();
}

void WinComposit::EventOptionsComponent(const std::string& choice) {
  Behaviors* tree = Tree();
  if (!tree) return;
  if (choice == "Copy-Unit") {
    tree->clipboard = unit->Copy(nullptr);
  } else if (choice == "Cut-Unit") {
    // Stores a copy, unlike WinAction, where the cut leaf itself goes to the clipboard. Without a
    // parent the node stays in place and cutting amounts to copying.
    tree->clipboard = unit->Copy(nullptr);
    if (BComponent* parent = unit->parent()) {
      BComponentPtr keep = unit->shared_from_this();  // this window dies with the node
      parent->RemoveChild(unit);
      // Uses the tree pointer fetched before the removal, so saving does not depend on the
      // detached node.
      SaveTree(tree);
    }
  }
}

void WinComposit::EventAddComponent(const std::string& choice) {
  using namespace Components::Composites;
  using namespace Components::Decorators;
  Behaviors* tree = Tree();
  BComponentPtr made;
  if (choice == Selector::NAME)
    made = std::make_shared<Selector>(nullptr, tree);
  else if (choice == Sequence::NAME)
    made = std::make_shared<Sequence>(nullptr, tree);
  else if (choice == RandomSelector::NAME)
    made = std::make_shared<RandomSelector>(nullptr, tree);
  else if (choice == Inverter::NAME)
    made = std::make_shared<Inverter>(nullptr, tree);
  else if (choice == UntilFalse::NAME)
    made = std::make_shared<UntilFalse>(nullptr, tree);
  else if (choice == UntilTrue::NAME)
    made = std::make_shared<UntilTrue>(nullptr, tree);
  // The node has no parent yet; insertion mode owns it until a slot is clicked or the mode is
  // cancelled.
  if (made) {
    ShowAdd(std::move(made));
    return;
  }
  if (choice == "Paste") {
    ShowPaste();
    return;
  }
  // Expects the form "Add-Actions:Door|Open", which splits into "Add-Actions" and "Door|Open",
  // then into component "Door" and action "Open". A name containing ':' or '|' yields too many
  // parts, and the choice is ignored.
  if (choice.find("Add-Actions:") == std::string::npos) return;
  const std::vector<std::string> parts = Split(choice, ':');
  if (parts.size() != 2) return;
  const std::vector<std::string> names = Split(parts[1], '|');
  if (names.size() != 2) return;
  CreateAction(names[0], names[1]);
}

void WinComposit::CreateAction(const std::string& componentName, const std::string& actionName) {
  using namespace Components::Actions;
  IEditWindow* host = Host();
  const ComponentsManager* catalogue = host ? host->components() : nullptr;
  const GroupComponentMethods* group =
      catalogue ? catalogue->GetActionsFromComponent(componentName) : nullptr;
  Behaviors* tree = Tree();
  // Ends quietly without a host, a catalogue, a group for that component or a tree.
  if (!group || !tree) return;
  engine::Component* target = tree->FindComponent(componentName);
  BComponentPtr leaf;
  // The order decides when a name occurs in several lists: properties win over void, bool and
  // enumerator methods.
  if (const auto* m = Named(group->allProperties(), actionName))
    leaf = std::make_shared<ActionProperty>(actionName, componentName, *m, target);
  else if (const auto* m = Named(group->allVoid(), actionName))
    leaf = std::make_shared<ActionVoid>(actionName, componentName, *m, target);
  else if (const auto* m = Named(group->allBool(), actionName))
    leaf = std::make_shared<ActionBool>(actionName, componentName, *m, target);
  else if (const auto* m = Named(group->allEnumerators(), actionName))
    leaf = std::make_shared<ActionEnumerator>(actionName, componentName, *m, target);
  if (!leaf) return;
  // The action constructors take no tree, unlike the composites above, so it is set here before
  // the leaf starts waiting for its slot.
  leaf->SetBehaviorManager(tree);
  ShowAdd(std::move(leaf));
}

}  // namespace Vantor::Game::Behavior::Window
