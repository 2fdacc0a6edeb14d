/*
 * Hosts the editing of one behaviour tree. Each GUI pass advances the animations, lays the tree
 * out anew, draws it, runs the open menu and then calls the actions waiting for a fade to end.
 * Menus and animations only store their callbacks when requested, so the edits behind them happen
 * in a later step and not inside the request. The current arrangement and the window factory are
 * static and shared by all editors, so the editor opened last takes over the factory. Saves
 * replace the resource file first and the text in memory second.
 */
#include "vantor/Game/Behavior/Window/TreeEditor.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/ContentReader.h"
#include "vantor/Game/Behavior/BehaviorAI.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Actions/AAction.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"
#include "vantor/Game/Behavior/ComponentsManager.h"
#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace Vantor::Game::Behavior::Window {

using Components::BComponent;
namespace fs = std::filesystem;

namespace {

constexpr float kDimmed = 0.35f;
// The editor whose windows the node model makes (the latest one opened).
TreeEditor* gActive = nullptr;
constexpr float kFrameWidth = UnitWindow::WINDOW_BEHAVIOR_UNIT_SIZE.x;

engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

TreeEditor::TreeEditor(BehaviorAI& runner, std::string contentRoot)
    : runner_(&runner), text_(runner.xmlAI.get()), contentRoot_(std::move(contentRoot)) {
  // The path is still empty here, so the lookup builds it from the content root.
  if (text_) file_ = GetAssetTextPath(*text_);
  catalogue_ = std::make_unique<ComponentsManager>(*runner.gameObject());
  Install();
}

TreeEditor::TreeEditor(const std::string& treeFile, engine::GameObject* obj) : file_(treeFile) {
  ownText_ = std::make_unique<engine::TextAsset>();
  std::string error;
  if (!engine::ContentReader::ReadFile(treeFile, ownText_->text, error)) {
    // After a failed read neither a text nor a tree is set, so tree() gives nullptr and SaveAsset
    // refuses.
    engine::Log::Error(engine::Format("[TreeEditor] {0}: {1}", treeFile, error));
  } else {
    // Only the bare file name is kept: "trees/guard.xml" becomes "guard".
    ownText_->SetAssetPath(fs::path(treeFile).stem().string());
    text_ = ownText_.get();
    own_ = std::make_unique<Behaviors>(text_, obj, 0, true, nullptr);
    if (own_->buildFailed() || !own_->rootComponent()) own_.reset();
  }
  if (obj) catalogue_ = std::make_unique<ComponentsManager>(*obj);
  Install();
}

// Windows are dropped while the tree still exists, since an owned tree is destroyed only after
// this body. A runner's tree can live on without the editor. The clipboard is handled apart from
// the root because its nodes need not hang in the tree.
TreeEditor::~TreeEditor() {
  if (UnitArrang::arrang == arrang_.get()) UnitArrang::arrang = nullptr;
  if (Behaviors* t = tree(); t && t->rootComponent()) t->rootComponent()->DropWindows();
  if (Behaviors* t = tree(); t && t->clipboard) t->clipboard->DropWindows();
  // A later editor has installed itself by now, so the shared window state is left to it.
  if (gActive != this) return;
  gActive = nullptr;
  UnitWindow::isAddedUsed = false;
  UnitWindow::SetFactory(nullptr);
}

void TreeEditor::Install() {
  gActive = this;
  UnitWindow::isAddedUsed = false;
  UnitWindow::SetFactory(&UnitWindow::MakeFor);
}

// An owned tree comes first. The runner is asked on each call, so a tree it has replaced is not
// kept here.
Behaviors* TreeEditor::tree() const {
  if (own_) return own_.get();
  return runner_ ? runner_->behaviour() : nullptr;
}

void TreeEditor::Step() {
  Behaviors* t = tree();
  if (!t) return;
  t->TickNow();
  ++steps_;
}

void TreeEditor::OnGUI(engine::ImmediateGui& gui, float dt) {
  gui_ = &gui;
  RunAnimations(dt);  // removals finish before the grid is built
  Behaviors* t = tree();
  BComponent* root = t ? t->rootComponent() : nullptr;
  if (!root) {
    // The shared pointer is cleared before the arrangement it may point to is freed.
    UnitArrang::arrang = nullptr;
    arrang_.reset();
    return;
  }
  // The layout is made anew in each pass, so it follows edits to the tree; pointers to the
  // previous arrangement must not be kept.
  arrang_ = std::make_unique<UnitArrang>(root, this);
  UnitArrang::arrang = arrang_.get();
  arrang_->OnGUICalculate();
  bool repaint = false;
  arrang_->OnGUI(repaint, unitVisible_);
  // Runs after drawing, so a menu opened while drawing is shown in the same pass, and a pick
  // changes the tree only when the layout is done with it.
  RunMenu();
  if (fadeLeft_ <= 0 && !afterFade_.empty()) {
    // The list is emptied before the calls because an action may queue another one, which then
    // waits for a later pass.
    auto waiting = std::move(afterFade_);
    afterFade_.clear();
    for (auto& f : waiting) f();
  }
}

// --- saving ----------------------------------------------------------------------------

std::string TreeEditor::GetAssetTextPath(const engine::TextAsset& txt) {
  if (&txt == text_ && !file_.empty()) return file_;
  const std::string base = contentRoot_ + "/text/" + txt.assetPath();
  std::error_code ec;
  // The .txt file is used only when it exists and no .xml does; with neither, the .xml path is
  // returned.
  if (!fs::exists(base + ".xml", ec) && fs::exists(base + ".txt", ec)) return base + ".txt";
  return base + ".xml";
}

bool TreeEditor::SaveAsset(const engine::XmlDocument& xml, const engine::TextAsset* txt) {
  // Only the text being edited can be stored, and only when its file is known.
  if (!txt || txt != text_ || file_.empty()) return false;
  const std::string text = xml.ToString();
  // A crash or a full disk must never leave half a tree: the old file
  // stays until the new one is complete.
  const std::string temp = file_ + ".saving";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      status_ = engine::Format("could not write {0}", temp);
      engine::Log::Error(engine::Format("[TreeEditor] {0}; {1} is unchanged", status_, file_));
      return false;
    }
  }
  // The temporary file lies beside the target, so the rename stays within one directory.
  fs::rename(temp, file_, ec);
  if (ec) {
    fs::remove(temp, ec);
    status_ = engine::Format("could not replace {0}: {1}", file_, ec.message());
    engine::Log::Error("[TreeEditor] " + status_);
    return false;
  }
  // Updated only after the file was replaced, so a failed save leaves the old text in memory too.
  text_->text = text;
  ++saves_;
  status_ = "saved " + file_;
  return true;
}

// --- drawing and animation -------------------------------------------------------------------

void TreeEditor::DrawBezier(const engine::GuiRect& currentRect, const engine::GuiRect& r, float visibleScale,
                            float usedColorScale, float offsetUp) {
  if (!gui_) return;
  const engine::Color idle{0.55f, 0.6f, 0.7f, 1}, lit{1, 0.62f, 0.15f, 1};
  engine::Color c = Lerp(idle, lit, usedColorScale);
  c.a = std::clamp(visibleScale, 0.0f, 1.0f);
  // Runs from the middle of the parent's lower edge to the middle of the child's upper edge, both
  // shifted by the offset. The width grows with use: a scale of 0 gives 2, 0.5 gives 3.5 and 1
  // gives 5.
  gui_->Bezier({currentRect.x + kFrameWidth / 2, currentRect.y + UnitWindow::kFrameHeight - offsetUp},
               {r.x + kFrameWidth / 2, r.y + offsetUp}, c, 2 + 3 * usedColorScale);
}

void TreeEditor::FadeOffUnits(float time) {
  // Ending at once for zero or less also keeps the division by the fade time in RunAnimations from
  // meeting zero.
  if (time <= 0) {
    fadeLeft_ = 0;
    unitVisible_ = 1;
    return;
  }
  fadeTime_ = fadeLeft_ = time;
  unitVisible_ = kDimmed;
}

// The action is queued even when no fade is running; OnGUI then calls it at the end of a pass that
// has a tree.
void TreeEditor::WaitEventFadeOff(std::function<void()> action) { afterFade_.push_back(std::move(action)); }

void TreeEditor::AnimButtonsAdds(float size, std::function<void(float)> refresh) {
  anims_.push_back({0, 0.25f, [size, refresh](float t) { refresh(size * t); }, {}});
}

void TreeEditor::AnimateRemoveUnit(BComponent* removeUnit, std::function<void()> endAnimEvent) {
  // Shared ownership keeps the node alive until its animation ends, even if the tree lets go of it
  // earlier.
  std::shared_ptr<BComponent> keep = removeUnit->shared_from_this();
  anims_.push_back({0, 0.3f,
                    [keep](float t) {
                      if (UnitWindow* w = keep->window()) w->SetVisibleScale(t);
                    },
                    std::move(endAnimEvent)});
}

void TreeEditor::RunAnimations(float dt) {
  if (fadeLeft_ > 0) {
    fadeLeft_ -= dt;
    // Brightness climbs from 0.35 back to 1: with half the time left it is 1 - 0.65 * 0.5 = 0.675.
    unitVisible_ = fadeLeft_ > 0 ? 1 - (1 - kDimmed) * fadeLeft_ / fadeTime_ : 1;
  }
  // Callbacks may queue new animations, so the list is moved out before the loop; new entries
  // first advance in the next pass.
  std::vector<Anim> running = std::move(anims_);
  anims_.clear();
  for (Anim& a : running) {
    a.t += dt;
    // Capped at 1, so the last step sees the exact end value before the done callback runs.
    const float k = std::min(a.t / a.duration, 1.0f);
    if (a.step) a.step(k);
    if (k < 1) {
      anims_.push_back(std::move(a));
    } else if (a.done) {
      a.done();
    }
  }
}

// --- menus ---------------------------------------------------------------------------------

void TreeEditor::OpenMenu(PendingMenu menu) {
  static int opened = 0;
  menu.id = engine::Format("##treemenu{0}", ++opened);
  menu_ = std::move(menu);
}

void TreeEditor::RunMenu() {
  if (!menu_ || !gui_) return;
  const auto answer = gui_->Menu(menu_->id, menu_->labels, menu_->numbers);
  using Kind = engine::ImmediateGui::MenuAnswer::Kind;
  if (answer.kind == Kind::Open) return;
  // The menu is taken out before the callback runs, because the callback may open another one that
  // a later reset would discard.
  PendingMenu done = std::move(*menu_);
  menu_.reset();
  if (answer.kind == Kind::Picked && answer.index >= 0 &&
      answer.index < static_cast<int>(done.choices.size()))
    done.pick(done.choices[static_cast<size_t>(answer.index)]);
}

// Labels and choices run in parallel: the user sees the label, and the callback gets the choice at
// the same index.
void TreeEditor::MenuActionMore(Choice evt) {
  OpenMenu({{}, {"Cut", "Copy"}, {"cut", "copy"}, std::move(evt), {}});
}

void TreeEditor::MenuActionDelete(std::function<void()> evt, const std::string& actionName) {
  OpenMenu({{}, {"Delete " + actionName}, {"delete"}, [evt](const std::string&) { evt(); }, {}});
}

void TreeEditor::MenuMoreComponent(Choice evt) {
  OpenMenu({{}, {"Copy", "Cut"}, {"Copy-Unit", "Cut-Unit"}, std::move(evt), {}});
}

void TreeEditor::MenuMoreComponentRandom(Choice evt, BComponent* unit) {
  auto* random = dynamic_cast<Components::Composites::RandomSelector*>(unit);
  // Other nodes have no hold bounds and get the plain menu.
  if (!random) return MenuMoreComponent(std::move(evt));
  // The number fields are the addresses of the node's own bounds, so the node must stay alive
  // while the menu is open.
  OpenMenu({{},
            {"Copy", "Cut", "Hold (save the bounds)"},
            {"Copy-Unit", "Cut-Unit", "Hold"},
            std::move(evt),
            {{"min", &random->timeMin}, {"max", &random->timeMax}}});
}

void TreeEditor::MenuComponentDelete(std::function<void()> evt, const std::string& name) {
  OpenMenu({{}, {"Remove " + name}, {"remove"}, [evt](const std::string&) { evt(); }, {}});
}

std::vector<std::pair<std::string, std::string>> TreeEditor::AddChoices() const {
  std::vector<std::pair<std::string, std::string>> out = {
      {"Selector", "selector"}, {"Sequence", "sequence"},      {"Random selector", "randomSelector"},
      {"Inverter", "inverter"}, {"Until false", "untilFalse"}, {"Until true", "untilTrue"}};
  if (Behaviors* t = tree(); t && t->clipboard) out.emplace_back("Paste", "Paste");
  if (!catalogue_) return out;
  for (const std::string& component : catalogue_->componentsNames()) {
    const GroupComponentMethods* group = catalogue_->GetActionsFromComponent(component);
    if (!group) continue;
    // A member declared again by a subclass is named more than once, so repeats are dropped within
    // each component. For a component Guard, the member Attack gives the label "Guard.Attack" and
    // the choice "Add-Actions:Guard|Attack".
    std::set<std::string> seen;
    for (const std::string& member : group->allActions())
      if (seen.insert(member).second)
        out.emplace_back(component + "." + member, "Add-Actions:" + component + "|" + member);
  }
  return out;
}

void TreeEditor::MenuComponentAdd(Choice evt) {
  PendingMenu m;
  // Both lists are filled together, because RunMenu uses the picked index to find the choice.
  for (auto& [label, choice] : AddChoices()) {
    m.labels.push_back(label);
    m.choices.push_back(choice);
  }
  m.pick = std::move(evt);
  OpenMenu(std::move(m));
}

}  // namespace Vantor::Game::Behavior::Window
