// `vantor edit-tree FILE [--scene S --object P]`.
// Opens the behaviour-tree editor in a window on one tree file; with a
// scene object its actions bind to that object's components and the add
// menu offers their members. The scene stands still (F5 runs it); F10 ticks
// the tree once. Every edit is written back to FILE at once.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Commands.h"
#include "app/PlayWindowed.h"
#include "app/TreeEditorPanel.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Behavior/Window/TreeEditor.h"
#if VANTOR_HAS_GFX
#include "engine/gfx/Window.h"
#endif

namespace {

using Vantor::Game::Behavior::Window::TreeEditor;

struct EditArgs {
  std::string file, scene, object, content;
};

int Edit(const EditArgs& a) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(a.file, ec)) {
    std::fprintf(stderr, "edit-tree: cannot read [%s]\n", a.file.c_str());
    return 2;
  }
  if (std::string why = app::NoWindowReason(); !why.empty()) {
    std::fprintf(stderr, "edit-tree: the editor needs a window (%s)\n", why.c_str());
    return 1;
  }
#if VANTOR_HAS_GFX
  const std::string content = a.content.empty() ? app::DefaultContentDir() : a.content;
  engine::PlayerPrefs::UseMemory();  // the scene's records must not touch the player's store
  engine::World world;
  world.System<engine::AssetDatabase>().SetRoot(content);
  engine::GameObject* obj = nullptr;
  if (!a.scene.empty()) {
    if (!world.System<engine::SceneManager>().LoadSceneNow(a.scene)) {
      std::fprintf(stderr, "edit-tree: cannot load the scene [%s] from [%s]\n", a.scene.c_str(),
                   content.c_str());
      return 2;
    }
    obj = world.FindPath(a.object);
    if (!obj) {
      std::fprintf(stderr, "edit-tree: the scene [%s] has no object [%s]\n", a.scene.c_str(),
                   a.object.c_str());
      return 2;
    }
  }
  auto editor = std::make_unique<TreeEditor>(a.file, obj);
  if (!editor->tree()) {
    std::fprintf(stderr, "edit-tree: [%s] does not build (see the errors above)\n", a.file.c_str());
    return 1;
  }
  app::TreeEditorPanel panel(world, content, false);
  panel.Open(std::move(editor));
  panel.SetPaused(true);
  panel.LoadScriptFromEnvironment();
  engine::WindowOptions o;
  o.title = "Vantor tree editor - " + a.file;
  o.contentDir = content;
  o.escapeQuits = false;
  if (const char* shot = std::getenv("VANTOR_SCREENSHOT")) o.screenshotPath = shot;
  if (const char* at = std::getenv("VANTOR_SCREENSHOT_FRAME")) o.screenshotFrame = std::atoi(at);
  o.tools = [&panel](engine::ImGuiToolSurface& surface, float dt) { panel.OnFrame(surface, dt); };
  if (!engine::RunWindowed(world, o)) return 1;
  std::printf("edit-tree: %d edits saved to %s, %d ticks stepped\n", panel.editor()->saves(), a.file.c_str(),
              panel.editor()->steps());
  return 0;
#else
  return 1;
#endif
}

const bool kReg = app::AddCommand(
    {"edit-tree", "edit a behaviour tree file in the tree editor (a window)", [](CLI::App& cmd) {
       auto a = std::make_shared<EditArgs>();
       cmd.add_option("FILE", a->file, "the tree's XML file")->required();
       CLI::Option* scene =
           cmd.add_option("--scene", a->scene, "bind the actions to an object of this scene");
       CLI::Option* object =
           cmd.add_option("--object", a->object, "the object's path in the scene (Root/child)");
       scene->needs(object);
       object->needs(scene);
       cmd.add_option("--content", a->content, "the content folder");
       return [a] { return Edit(*a); };
     }});

}  // namespace
