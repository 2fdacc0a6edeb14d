/*
 * Runs the behaviour-tree editor as a tool window over a running world, moved on by one OnFrame
 * call per frame. A frame first plays at most one script step, then handles the keys, then draws
 * either the list of objects that run trees or the editor on the chosen one. Which of the two is
 * drawn depends on whether editor_ is set; Open, a list button or a click in the scene sets it.
 * Pausing works through the world's time scale, so whoever pauses through the panel must also
 * resume through it.
 */
#include "app/window/TreeEditorPanel.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/gfx/ImGuiToolSurface.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "vantor/Game/Behavior/BehaviorAI.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"
#include "vantor/Game/Behavior/Window/TreeEditor.h"
#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace app {

using Vantor::Game::Behavior::BehaviorAI;
using Vantor::Game::Behavior::Window::TreeEditor;

namespace {

// Climbs from the object to its topmost parent, putting each name in front, so a child of Root
// gives "Root/child". The loop ends at a transform without a parent.
std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (engine::Transform* t = go.transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// The lower part of the screen; the game stays in sight above it.
engine::GuiRect ToolRegion() {
  // On a display 1000 high the region starts at 400 and is 600 high.
  const engine::Vec2 d = engine::ImGuiToolSurface::DisplaySize();
  return {0, d.y * 0.4f, d.x, d.y * 0.6f};
}

}  // namespace

// A closable panel starts hidden and waits for F2; one that cannot be closed is open from its
// first frame.
TreeEditorPanel::TreeEditorPanel(engine::World& world, std::string contentDir, bool closable)
    : world_(world), contentDir_(std::move(contentDir)), closable_(closable), open_(!closable) {}

// Defaulted here because the header only forward-declares TreeEditor, and unique_ptr needs the
// complete type to delete it.
TreeEditorPanel::~TreeEditorPanel() = default;

// Takes ownership and destroys any editor shown before; the pause state is left as it was.
void TreeEditorPanel::Open(std::unique_ptr<TreeEditor> editor) {
  editor_ = std::move(editor);
  open_ = true;
}

void TreeEditorPanel::SetPaused(bool paused) {
  // Without this return a second pause would save the scale 0, and resuming would then leave the
  // game stopped. With it, a game at 0.5 goes to 0 and back to 0.5.
  if (paused == paused_) return;
  paused_ = paused;
  auto& time = world_.time();
  if (paused) {
    scaleBeforePause_ = time.timeScale;
    time.timeScale = 0;
  } else {
    time.timeScale = scaleBeforePause_;
  }
}

// An unset or empty variable means no script. Blank lines and lines starting with # are dropped
// here, so scriptLine_ counts only the lines kept.
void TreeEditorPanel::LoadScriptFromEnvironment() {
  const char* file = std::getenv("VANTOR_EDITOR_SCRIPT");
  if (!file || !*file) return;
  std::ifstream in(file);
  if (!in) {
    engine::Log::Error(engine::Format("[TreeEditor] cannot read the script {0}", file));
    return;
  }
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') script_.push_back(line);
}

// One script line per frame; clicks and picks are queued on the surface and
// taken when the editor draws that button or menu.
void TreeEditorPanel::RunScript(engine::ImGuiToolSurface& surface, float dt) {
  auto& input = world_.System<engine::InputSystem>();
  // A key pressed by the script is held until the next frame, and its release uses up that frame,
  // so a key step takes two frames.
  if (scriptKeyHeld_ != engine::KeyCode::None) {
    input.ReleaseKey(scriptKeyHeld_);
    scriptKeyHeld_ = engine::KeyCode::None;
    return;
  }
  if (scriptWait_ > 0) {
    --scriptWait_;
    return;
  }
  // The next step is read on the frame after the count has reached zero or less; any overshoot is
  // not carried over.
  if (scriptSeconds_ > 0) {
    scriptSeconds_ -= dt;
    return;
  }
  if (scriptLine_ >= script_.size()) return;
  // The index moves on before the step runs, so a step that fails is not repeated, and the number
  // in the error below counts from 1.
  std::istringstream line(script_[scriptLine_++]);
  std::string verb, a, b;
  line >> verb >> a;
  // Follows child indices down from the root: "0/2" is the third child of the first child. Gives
  // null without an editor or tree, or when a child is missing. A negative index turns into a huge
  // size_t and fails the bounds test.
  auto node = [this](const std::string& path) -> Vantor::Game::Behavior::Components::BComponent* {
    auto* tree = editor_ ? editor_->tree() : nullptr;
    Vantor::Game::Behavior::Components::BComponent* n = tree ? tree->rootComponent() : nullptr;
    if (path == "-") return n;
    std::istringstream steps(path);
    for (std::string step; n && std::getline(steps, step, '/');) {
      const auto* kids = n->childrenComponents();
      const size_t i = static_cast<size_t>(std::atoi(step.c_str()));
      n = kids && i < kids->size() ? (*kids)[i].get() : nullptr;
    }
    return n;
  };
  // Gives "none" in place of a window number when the node or its window does not exist, so the
  // step still queues a name.
  auto id = [&node](const std::string& path) {
    auto* n = node(path);
    auto* w = n ? n->window() : nullptr;
    return w ? std::to_string(w->idWindow) : std::string("none");
  };
  // The trailing s tells the two waits apart: "wait 2s" counts seconds, "wait 2" counts frames.
  if (verb == "wait" && !a.empty() && a.back() == 's') {
    scriptSeconds_ = std::strtof(a.c_str(), nullptr);
  } else if (verb == "wait") {
    // The frame that reads the line counts as the first: "wait 3" stores 2, two more frames pass,
    // and the fourth reads the next line.
    scriptWait_ = std::max(0, std::atoi(a.c_str()) - 1);
  } else if (verb == "click") {
    line >> b;
    surface.QueueClick(a + ":" + id(b));
  } else if (verb == "insert") {
    line >> b;
    surface.QueueClick("insert:" + id(a) + ":" +
                       std::to_string(Vantor::Game::Behavior::Window::UnitWindow::ID_WINDOW_ADD + std::atoi(b.c_str())));
  } else if (verb == "pick") {
    // A label may contain spaces. The first word is already in a, and the rest keeps its leading
    // space, so joining them restores the label.
    std::string rest;
    std::getline(line, rest);
    surface.QueuePick(a + rest);
  } else if (verb == "key") {
    scriptKeyHeld_ = engine::KeyFromName(a);
    if (scriptKeyHeld_ != engine::KeyCode::None) input.PressKey(scriptKeyHeld_);
  } else if (verb == "quit") {
    surface.RequestQuit();
  } else {
    engine::Log::Error(engine::Format("[TreeEditor] script line {0}: unknown step \"{1}\"", scriptLine_, verb));
  }
}

void TreeEditorPanel::OnFrame(engine::ImGuiToolSurface& surface, float dt) {
  // Comes before the closed check, so a script can open the panel with F2, and before drawing, so
  // queued clicks are there when the buttons are drawn.
  RunScript(surface, dt);
  auto& input = world_.System<engine::InputSystem>();
  if (closable_ && input.GetKeyDown(engine::KeyCode::F2)) {
    open_ = !open_;
    if (!open_) {
      // Closing drops the editor and resumes game time, so opening again starts at the list.
      editor_.reset();
      SetPaused(false);
    }
  }
  if (!open_) return;
  if (input.GetKeyDown(engine::KeyCode::F5)) SetPaused(!paused_);
  if (editor_ && input.GetKeyDown(engine::KeyCode::F10)) editor_->Step();
  surface.SetKeySource([&input](engine::KeyCode k) { return input.GetKeyDown(k); });
  // A panel that cannot be closed keeps its editor even without a tree; edit-tree still reads the
  // editor's counts after the window has closed.
  if (editor_ && !editor_->tree() && closable_) editor_.reset();  // its object is gone
  if (!editor_) {
    DrawPicker(surface);
    return;
  }
  // ImGui takes the window's identity from the part after ###, so the title can change with file,
  // status and pause while it stays one window. The picker ends in the same id.
  const std::string title = engine::Format(
      "Tree editor: {0}  |  {1}  |  F5 {2}  F10 step one tick{3}###treeeditor", editor_->file(),
      editor_->status().empty() ? std::string("every edit is saved at once") : editor_->status(),
      paused_ ? "resume (paused)" : "pause", closable_ ? "  F2 close" : "");
  const engine::Vec2 area = editor_->areaSize();
  surface.Begin(title.c_str(), ToolRegion(), {area.x + 40, area.y + 140});
  editor_->OnGUI(surface, dt);
  surface.End();
}

void TreeEditorPanel::DrawPicker(engine::ImGuiToolSurface& surface) {
  // Searched afresh each frame, so objects that appear or go away are followed.
  std::vector<BehaviorAI*> runners = world_.FindObjectsOfType<BehaviorAI>();
  // Buttons are 28 high on a pitch of 34. Three runners need 34 * 4 + 20 = 156 in height, and the
  // third button starts at 78.
  const float row = 34;
  surface.Begin(
      "Tree editor: pick an object that runs a tree, or click it in the view  |  F2 close###treeeditor",
      ToolRegion(), {460, row * static_cast<float>(runners.size() + 1) + 20});
  if (runners.empty()) surface.Box({10, 10, 440, 28}, "no object in this scene runs a tree", 1);
  for (size_t i = 0; i < runners.size(); ++i) {
    const std::string label = PathOf(*runners[i]->gameObject());
    // The index in the id keeps objects with equal paths apart.
    if (surface.Button("pick:" + std::to_string(i), {10, 10 + row * static_cast<float>(i), 440, 28}, 0, label,
                       1)) {
      editor_ = std::make_unique<TreeEditor>(*runners[i], contentDir_);
      // Leaves only the loop, because the End call below must still match Begin.
      break;
    }
  }
  surface.End();
  if (!editor_) PickInView(surface);
}

// A click in the scene picks the nearest object on the ray that runs a tree
// (on it or on one of its parents).
void TreeEditorPanel::PickInView(const engine::ImGuiToolSurface& surface) {
  auto& input = world_.System<engine::InputSystem>();
  // Clicks over the tool belong to its own buttons and must not pick what lies behind it.
  if (!input.GetMouseButtonDown(0) || surface.Hovered()) return;
  engine::Camera* cam = engine::Camera::main(world_);
  if (!cam) return;
  const engine::Ray ray = cam->ScreenPointToRay(input.mousePosition());
  // The first hit with a runner wins, so this relies on the hits being ordered from near to far.
  // Hits without one, such as a wall in front, are passed over.
  for (const engine::RaycastHit& hit :
       world_.System<engine::PhysicsWorld>().RaycastAll(ray.origin, ray.direction)) {
    for (engine::Transform* t = hit.transform(); t; t = t->parent())
      if (auto* runner = t->gameObject()->GetComponent<BehaviorAI>()) {
        editor_ = std::make_unique<TreeEditor>(*runner, contentDir_);
        return;
      }
  }
}

}  // namespace app
