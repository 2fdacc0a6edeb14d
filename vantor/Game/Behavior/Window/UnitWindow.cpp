/*
 * Places, draws and edits the window of one tree node. Layout recurses through the child windows
 * and then recentres the parent, while drawing handles one node plus the links to its children. In
 * insertion mode a waiting node is held until a click picks its slot; it is then added and the
 * tree saved through the host. Host and GUI are reached through the static `arrang` at the time of
 * use, and host callbacks are guarded because they can outlive the window.
 */
#include "vantor/Game/Behavior/Window/UnitWindow.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Actions/AAction.h"
#include "vantor/Game/Behavior/Components/BComponent.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"
#include "vantor/Game/Behavior/Components/Composites/Selector.h"
#include "vantor/Game/Behavior/Components/Composites/Sequence.h"
#include "vantor/Game/Behavior/Components/Decorators/Inverter.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilFalse.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilTrue.h"
#include "vantor/Game/Behavior/Window/UnitArrang.h"
#include "vantor/Game/Behavior/Window/WinAction.h"
#include "vantor/Game/Behavior/Window/WinInverter.h"
#include "vantor/Game/Behavior/Window/WinRandomSelector.h"
#include "vantor/Game/Behavior/Window/WinRootSelector.h"
#include "vantor/Game/Behavior/Window/WinSelector.h"
#include "vantor/Game/Behavior/Window/WinSequence.h"
#include "vantor/Game/Behavior/Window/WinUntilFalse.h"
#include "vantor/Game/Behavior/Window/WinUntilTrue.h"

namespace Vantor::Game::Behavior::Window {

using Components::BComponent;
using engine::GuiRect;
using engine::Vec2;

namespace {
// A function-local static is built on first use, so a factory can be installed during static
// initialisation of another source file.
UnitWindow::Factory& Installed() {
  static UnitWindow::Factory factory;
  return factory;
}

UnitWindow* WindowOf(BComponent* n) { return n ? n->window() : nullptr; }
}  // namespace

const float UnitWindow::kFrameHeight = WINDOW_BEHAVIOR_UNIT_SIZE.y + 10;

namespace {}  // namespace

void UnitWindow::SetFactory(Factory factory) { Installed() = std::move(factory); }
bool UnitWindow::HasFactory() { return static_cast<bool>(Installed()); }

std::unique_ptr<UnitWindow> UnitWindow::Create(BComponent& unit) {
  return Installed() ? Installed()(unit) : nullptr;
}

// The first matching cast wins, so a derived class has to be tested before its base. A node that
// matches none gets a plain window without content.
std::unique_ptr<UnitWindow> UnitWindow::MakeFor(BComponent& unit) {
  using namespace Components;
  if (auto* a = dynamic_cast<Actions::AAction*>(&unit)) return std::make_unique<WinAction>(*a);
  if (dynamic_cast<Composites::RootSelector*>(&unit)) return std::make_unique<WinRootSelector>(unit);
  if (auto* r = dynamic_cast<Composites::RandomSelector*>(&unit))
    return std::make_unique<WinRandomSelector>(*r);
  if (dynamic_cast<Composites::Selector*>(&unit)) return std::make_unique<WinSelector>(unit);
  if (dynamic_cast<Composites::Sequence*>(&unit)) return std::make_unique<WinSequence>(unit);
  if (dynamic_cast<Decorators::Inverter*>(&unit)) return std::make_unique<WinInverter>(unit);
  if (dynamic_cast<Decorators::UntilTrue*>(&unit)) return std::make_unique<WinUntilTrue>(unit);
  if (dynamic_cast<Decorators::UntilFalse*>(&unit)) return std::make_unique<WinUntilFalse>(unit);
  return std::make_unique<UnitWindow>(unit);
}

// Textures are requested once, here. A window made before `arrang` has a host with a GUI keeps
// texture 0.
UnitWindow::UnitWindow(BComponent& u) : unit(&u), idWindow(windowsCount++) {
  skin = LoadTexture("Window");
  imgAddNext = LoadTexture("add new");
}

UnitWindow::~UnitWindow() = default;

// Looked up anew on each call, so a replaced arrangement takes effect at once; callers must handle
// nullptr.
IEditWindow* UnitWindow::Host() { return UnitArrang::arrang ? UnitArrang::arrang->window : nullptr; }

engine::ImmediateGui* UnitWindow::Gui() { return Host() ? Host()->gui() : nullptr; }

engine::GuiTexture UnitWindow::LoadTexture(const char* name) { return Gui() ? Gui()->Texture(name) : 0; }

Behaviors* UnitWindow::Tree() const { return unit->behaviorManager(); }

void UnitWindow::SaveTree(Behaviors* tree) {
  IEditWindow* host = Host();
  if (!tree || !host || !tree->rootComponent()) return;
  host->SaveAsset(tree->rootComponent()->ToXml(), tree->xmlAI());
}

std::function<void()> UnitWindow::RemovalAfterAnimation() const {
  // The callbacks hold the node itself instead of `this`, which keeps it alive through the
  // animation and past its removal from the parent.
  std::shared_ptr<BComponent> self = unit->shared_from_this();
  return [self] {
    IEditWindow* host = Host();
    if (!host) return;
    host->AnimateRemoveUnit(self.get(), [self] {
      // Read when the animation ends: if the node has lost its parent meanwhile, nothing is
      // removed or saved.
      BComponent* parent = self->parent();
      if (!parent) return;
      parent->RemoveChild(self.get());
      SaveTree(self->behaviorManager());
    });
  };
}

void UnitWindow::SetVisibleScale(float value) {
  visibleScale_ = value;
  if (const auto* kids = unit->childrenComponents())
    for (const auto& c : *kids)
      if (UnitWindow* w = WindowOf(c.get())) w->SetVisibleScale(value);
}

// --- layout ---------------------------------------------------------------------

void UnitWindow::OnGUICalculate(Vec2 position) {
  const float h = StepX();
  const float tooClose = WINDOW_BEHAVIOR_UNIT_SIZE.x + WINDOW_FRAMES.x;
  UnitArrang* arrang = UnitArrang::arrang;
  auto leftNeighbour = [&](const Location& at) -> UnitWindow* {
    // Column 0 has no left neighbour. For the others the rect must already be final, hence the
    // left-to-right placement.
    if (!arrang || at.coll <= 0) return nullptr;
    return WindowOf(arrang->Find(Location(at.row, at.coll - 1)));
  };
  // Never on or too close to the window on the left.
  if (UnitWindow* left = leftNeighbour(unit->locationArrang); left && position.x < left->rect.x + tooClose)
    position.x = left->rect.x + h;

  const auto* kids = unit->childrenComponents();
  const int n = kids ? static_cast<int>(kids->size()) : 0;
  // Centres the children's slots on the parent: three children with a step of 160 start at -160
  // and stand at -160, 0 and 160.
  const float firstOffset = -h * static_cast<float>(n - 1) / 2;
  // Nor may the first child come too close to its row's left neighbour.
  if (n > 0 && kids->front()) {
    if (UnitWindow* left = leftNeighbour(kids->front()->locationArrang)) {
      const float childX = position.x + firstOffset;
      // Moves the parent so that its first child lands one step right of the neighbour. With left
      // at 330, the parent at 500 and three children, childX is 340; 150 is added, giving the
      // parent 650 and the child 490.
      if (childX < left->rect.x + tooClose) position.x += left->rect.x + h - childX;
    }
  }
  rect = {position.x, position.y, WINDOW_BEHAVIOR_UNIT_SIZE.x, WINDOW_BEHAVIOR_UNIT_SIZE.y};

  int k = 0;
  // k advances only for non-null children, so a null entry leaves no gap between its siblings.
  for (int i = 0; i < n; ++i) {
    BComponent* c = (*kids)[static_cast<size_t>(i)].get();
    if (!c) continue;
    if (UnitWindow* w = WindowOf(c))
      w->OnGUICalculate(position + Vec2(h * static_cast<float>(k) + firstOffset, StepY()));
    ++k;
  }
  // Children may have been pushed right during their own placement, so the parent is centred on
  // where the first and last really ended up.
  if (n > 0 && kids->front() && kids->back())
    rect.x = (WindowOf(kids->front().get())->rect.x + WindowOf(kids->back().get())->rect.x) / 2;
}

// --- drawing ----------------------------------------------------------------------

void UnitWindow::OnGUI(Vec2 offsetPosition, bool& repaintEvent, float unitVisible) {
  IEditWindow* host = Host();
  engine::ImmediateGui* gui = Gui();
  // keepVisible overrides both the global fade and the subtree's own reduction; otherwise 1.0 with
  // a visibleScale_ of 0.25 gives 0.75.
  currentVisibleScale = keepVisible ? 1.0f : std::clamp(unitVisible, 0.0f, 1.0f) - visibleScale_;
  const GuiRect at = rect.Moved(offsetPosition);
  if (gui) {
    // The frame covers the grid cell only, so neighbours never touch.
    gui->Frame({at.x, at.y, WINDOW_BEHAVIOR_UNIT_SIZE.x, kFrameHeight},
               currentVisibleScale * (0.6f + 0.4f * unit->usedUnitColor()));
    // The content square starts 43 right of and 10 below the window's corner; WinAction subtracts
    // these same numbers to get back to the corner.
    DrawContentWindow({at.x + 75 - 32, at.y + 10, 75, 75});
  }

  const auto* kids = unit->childrenComponents();
  std::optional<GuiRect> previous;  // the last child drawn
  int index = 0;
  int clicked = -1;  // inserting at once would change the children under the loop
  if (kids)
    for (const auto& child : *kids) {
      if (!child) continue;
      UnitWindow* cw = WindowOf(child.get());
      if (!cw) continue;
      const GuiRect cr = cw->rect.Moved(offsetPosition);
      if (host) {
        const bool toAction = dynamic_cast<Components::Actions::AAction*>(child.get()) != nullptr;
        host->DrawBezier(at, cr, currentVisibleScale, child->usedUnitColor(), toAction ? 8.f : 5.f);
      }
      // The highlight decays once per drawing pass, after the link has used the current value: 1,
      // 0.975, 0.951 and so on, below half after 28 passes.
      child->SetUsedUnitColor(child->usedUnitColor() * USED_COLOR_OFF);
      if (showAddsButons) {
        // Between two children the button is centred in the gap: windows at 10 and 170 leave 160
        // to 170, so x is 165. Before the first child it is centred half a button width left of
        // the edge.
        const float x = previous ? (previous->xMax() + cr.x) / 2 : cr.x - WINDOW_ADD_SIZE.x / 2;
        if (DrawAddButton(index, {x, cr.center().y})) clicked = ID_WINDOW_ADD + index;
      }
      previous = cr;
      ++index;
    }
  if (!showAddsButons) return;
  // The last slot is right of the last child, or half a row step below the window when no child
  // was drawn.
  const Vec2 after = previous ? Vec2(previous->xMax() + WINDOW_ADD_SIZE.x / 2, previous->center().y)
                              : Vec2(at.center().x, at.yMax() + StepY() / 2);
  if (DrawAddButton(index, after)) clicked = ID_WINDOW_ADD + index;
  // The loop is over, so the child list may change now. ActionAdd also ends insertion mode, so the
  // rest is skipped.
  if (clicked >= 0) {
    ActionAdd(clicked);
    return;
  }
  if (gui && gui->KeyDown(engine::KeyCode::Escape)) {
    HideAdd();
    if (host) host->FadeOffUnits(0);
    repaintEvent = true;
  }
  // Keeps passes coming while the host's animation is still growing the buttons.
  if (widnowsAddSize < BUTTON_ADD_PASTE_SIZE) repaintEvent = true;
}

bool UnitWindow::DrawAddButton(int index, Vec2 center) {
  engine::ImmediateGui* gui = Gui();
  if (!gui || !showAddsButons) return false;
  const float s = widnowsAddSize;
  // The id joins window and slot, as in "insert:1000:101" for slot 1 of window 1000, so buttons of
  // different windows do not collide. The size is split around `center`, so the button grows in
  // place.
  return gui->Button("insert:" + std::to_string(idWindow) + ":" + std::to_string(ID_WINDOW_ADD + index),
                     {center.x - s / 2, center.y - s / 2, s, s}, imgAddNext, "+", 1);
}

// --- menus ----------------------------------------------------------------------------

bool UnitWindow::MenusShown() const { return !isAddedUsed && currentVisibleScale > 0.7f && !keepVisible; }

// For the 75 x 75 content square this gives a point 19.5 right of and 11.1 above its corner, which
// puts the menu buttons at the window's top edge.
GuiRect UnitWindow::ImgOptionsUnitRect(const GuiRect& r) {
  const Vec2 c = r.center();
  return {c.x - 0.75f * IMG_OPIONS_SIZE, c.y + 1.1f * IMG_OPIONS_SIZE - r.height, IMG_OPIONS_SIZE,
          IMG_OPIONS_SIZE};
}

std::string UnitWindow::ButtonId(const char* what) const {
  return std::string(what) + ":" + std::to_string(idWindow);
}

// --- insertion and clipboard ---------------------------------------------------------------

void UnitWindow::ShowAdd(std::shared_ptr<BComponent> u) {
  unitToAdd = std::move(u);
  showAddsButons = true;
  // Static, so insertion mode in one window hides the menu buttons of the others too.
  isAddedUsed = true;
  widnowsAddSize = 0;
  if (IEditWindow* host = Host()) {
    // The animation may still report sizes after this window is destroyed; the weak pointer is
    // tested before `this` is touched.
    std::weak_ptr<bool> alive = alive_;
    host->AnimButtonsAdds(BUTTON_ADD_PASTE_SIZE, [this, alive](float size) {
      if (!alive.expired()) widnowsAddSize = size;
    });
  }
}

void UnitWindow::ShowPaste() {
  Behaviors* tree = Tree();
  if (!tree || !tree->clipboard) return;
  // The stored node itself is inserted and a fresh copy takes its place, so repeated pastes do not
  // put the same object into the tree twice.
  std::shared_ptr<BComponent> waiting = tree->clipboard;
  tree->clipboard = waiting->Copy(nullptr);
  ShowAdd(std::move(waiting));
}

void UnitWindow::HideAdd() {
  showAddsButons = false;
  isAddedUsed = false;
  unitToAdd = nullptr;
  widnowsAddSize = 0;
}

void UnitWindow::ActionAdd(int windowID) {
  if (unitToAdd) {
    // Turns the button id back into a child position: 102 means index 2.
    unit->AddChild(unitToAdd, windowID - ID_WINDOW_ADD);
    Save();
    if (IEditWindow* host = Host()) host->OffsetMoveBg();
  }
  // Runs even when no node was waiting, so a click leaves insertion mode in either case.
  HideAdd();
}

void UnitWindow::KeepVisible() {
  keepVisible = true;
  if (IEditWindow* host = Host()) {
    // The fade-off may end after the window is gone, hence the same guard as in ShowAdd.
    std::weak_ptr<bool> alive = alive_;
    host->WaitEventFadeOff([this, alive] {
      if (!alive.expired()) keepVisible = false;
    });
  }
}

void UnitWindow::WaitFadeOffFroUnits() {
  if (IEditWindow* host = Host()) host->FadeOffUnits(1);
}

}  // namespace Vantor::Game::Behavior::Window
