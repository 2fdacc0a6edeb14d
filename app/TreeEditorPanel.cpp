// Only in builds with the window front end.
#if VANTOR_HAS_GFX
#include "app/TreeEditorPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/gfx/ImGuiToolSurface.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "vantor/Game/Behavior/BehaviorAI.h"
#include "vantor/Game/Behavior/Window/TreeEditor.h"

namespace app {

using Vantor::Game::Behavior::BehaviorAI;
using Vantor::Game::Behavior::Window::TreeEditor;

namespace {

// Climbs from the object to its root and puts each parent's name in front, giving "Root/child" for
// a child of Root.
std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (engine::Transform* t = go.transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// The lower part of the screen; the game stays in sight above it.
engine::GuiRect ToolRegion() {
  const engine::Vec2 d = engine::ImGuiToolSurface::DisplaySize();
  // A 1280 by 720 display gives a region that starts at y = 288 and is 432 high.
  return {0, d.y * 0.4f, d.x, d.y * 0.6f};
}

}  // namespace

// A panel that cannot be closed starts open, and F2 leaves it so; a closable one starts hidden.
TreeEditorPanel::TreeEditorPanel(engine::World& world, std::string contentDir, bool closable)
    : world_(world), contentDir_(std::move(contentDir)), closable_(closable), open_(!closable) {}

// Defined here, where TreeEditor is a complete type, as destroying the owned editor requires.
TreeEditorPanel::~TreeEditorPanel() = default;

void TreeEditorPanel::Open(std::unique_ptr<TreeEditor> editor) {
  // Takes ownership; an editor already open is destroyed.
  editor_ = std::move(editor);
  open_ = true;
}

void TreeEditorPanel::SetPaused(bool paused) {
  // Without this test a second pause would save the 0 set by the first. From a scale of 0.5,
  // pausing stores 0.5 and sets 0; resuming then brings 0.5 back.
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

// F2 is handled first because the other keys count only while the panel is open. An editor whose
// tree is gone is dropped before drawing, so the same frame already shows the picker.
void TreeEditorPanel::OnFrame(engine::ImGuiToolSurface& surface, float dt) {
  auto& input = world_.System<engine::InputSystem>();
  if (closable_ && input.GetKeyDown(engine::KeyCode::F2)) {
    open_ = !open_;
    if (!open_) {
      editor_.reset();
      // F5 is not heard while the panel is closed, so a pause left on would have no key to end it.
      SetPaused(false);
    }
  }
  if (!open_) return;
  if (input.GetKeyDown(engine::KeyCode::F5)) SetPaused(!paused_);
  if (editor_ && input.GetKeyDown(engine::KeyCode::F10)) editor_->Step();
  // The lambda refers to the world's input system and must not be called once that world is gone.
  surface.SetKeySource([&input](engine::KeyCode k) { return input.GetKeyDown(k); });
  if (editor_ && !editor_->tree() && closable_) editor_.reset();  // its object is gone
  if (!editor_) {
    DrawPicker(surface);
    return;
  }
  // ImGui takes the window's id from the part starting at ###, so the title can change with file,
  // status and pause while the window stays the same. The picker uses the same id.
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
  std::vector<BehaviorAI*> runners = world_.FindObjectsOfType<BehaviorAI>();
  const float row = 34;
  // The height leaves one spare row: three runners need 34 * 4 + 20 = 156.
  surface.Begin(
      "Tree editor: pick an object that runs a tree, or click it in the view  |  F2 close###treeeditor",
      ToolRegion(), {460, row * static_cast<float>(runners.size() + 1) + 20});
  if (runners.empty()) surface.Box({10, 10, 440, 28}, "no object in this scene runs a tree", 1);
  for (size_t i = 0; i < runners.size(); ++i) {
    const std::string label = PathOf(*runners[i]->gameObject());
    // The id is built from the index, so objects with equal paths still get separate buttons.
    if (surface.Button("pick:" + std::to_string(i), {10, 10 + row * static_cast<float>(i), 440, 28}, 0, label,
                       1)) {
      editor_ = std::make_unique<TreeEditor>(*runners[i], contentDir_);
      // Leaves the loop but not the function, because End must still match Begin.
      break;
    }
  }
  surface.End();
  // Skipped when a button has just made an editor, so one click cannot pick twice.
  if (!editor_) PickInView(surface);
}

// A click in the scene picks the nearest object on the ray that runs a tree
// (on it or on one of its parents).
void TreeEditorPanel::PickInView(const engine::ImGuiToolSurface& surface) {
  auto& input = world_.System<engine::InputSystem>();
  // A click over the tool's own window is not meant for the scene.
  if (!input.GetMouseButtonDown(0) || surface.Hovered()) return;
  engine::Camera* cam = engine::Camera::main(world_);
  if (!cam) return;
  const engine::Ray ray = cam->ScreenPointToRay(input.mousePosition());
  // Takes the first hit, in the order RaycastAll lists them, that leads to a runner. Hits without
  // one are passed over, so a wall in front does not block the pick.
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
#endif  // VANTOR_HAS_GFX
