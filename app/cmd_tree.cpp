// `vantor tree check`.
// Builds a behaviour tree from an XML file the way the game does, prints
// every log line of the build and the tree written back; with a scene object
// the actions are bound against its components and its catalogue is listed.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"
#include "engine/io/SceneManager.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"
#include "vantor/Game/Behavior/ComponentsManager.h"

namespace {

using Vantor::Game::Behavior::Behaviors;
using Vantor::Game::Behavior::ComponentsManager;
using Vantor::Game::Behavior::GroupComponentMethods;

// CLI11 writes these fields while parsing and Check reads them afterwards. An empty scene means
// the tree is built without an object, and an empty content means the default folder.
struct TreeArgs {
  std::string file, scene, object, content;
};

// Looks up each component type in the same catalogue that listed it, so the group pointer is used
// without a null test.
void PrintCatalogue(const engine::GameObject& obj) {
  ComponentsManager catalogue(obj);
  std::printf("catalogue of %s:\n", obj.name().c_str());
  for (const std::string& type : catalogue.componentsNames()) {
    const GroupComponentMethods* g = catalogue.GetActionsFromComponent(type);
    std::printf("  %s\n", type.c_str());
    auto list = [](const char* kind, const std::vector<const engine::MethodInfo*>& members) {
      for (const engine::MethodInfo* m : members) std::printf("    %-16s %s\n", kind, m->name.c_str());
    };
    list("actionProperty", g->allProperties());
    list("actionVoid", g->allVoid());
    list("actionBool", g->allBool());
    list("actionEnumerator", g->allEnumerators());
  }
}

// Returns 2 when the file, the scene or the object cannot be had, 1 when the tree does not build,
// and 0 once it has been printed.
int Check(const TreeArgs& a) {
  const std::string& file = a.file;
  const std::string& scene = a.scene;
  const std::string& objectPath = a.object;

  // With an error_code the test returns false instead of throwing, so a missing path, a folder and
  // a failed lookup all end in the same message.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "tree check: cannot read [%s]\n", file.c_str());
    return 2;
  }
  // Size first: a huge file is refused before any of it is read.
  std::string text, error;
  if (!engine::ContentReader::ReadFile(file, text, error)) {
    std::fprintf(stderr, "tree check: %s: %s\n", file.c_str(), error.c_str());
    return 2;
  }

  // Declared before the resource and the tree, so it is destroyed after them; the tree is handed a
  // raw pointer to an object of this world.
  engine::World world;
  engine::GameObject* obj = nullptr;
  if (!scene.empty()) {
    const std::string content = a.content.empty() ? app::DefaultContentDir() : a.content;
    // The content root has to be set before the scene is loaded from it.
    world.System<engine::AssetDatabase>().SetRoot(content);
    if (!world.System<engine::SceneManager>().LoadSceneNow(scene)) {
      std::fprintf(stderr, "tree check: cannot load the scene [%s] from [%s]\n", scene.c_str(),
                   content.c_str());
      return 2;
    }
    obj = world.FindPath(objectPath);
    if (!obj) {
      std::fprintf(stderr, "tree check: the scene [%s] has no object [%s]\n", scene.c_str(),
                   objectPath.c_str());
      return 2;
    }
  }

  // The tree's resource is named after the file, as the game names it.
  auto txt = std::unique_ptr<engine::TextAsset>(
      static_cast<engine::TextAsset*>(engine::TypeOf<engine::TextAsset>().factory()));
  txt->text = std::move(text);
  // The stem drops folder and extension: "trees/boss.xml" becomes "boss".
  txt->SetAssetPath(std::filesystem::path(file).stem().string());

  // The sink is swapped just around the constructor, which does the whole build, and put back
  // before the result is tested, so no return path leaves it installed.
  engine::Log::Sink previous = engine::Log::SetSink([](const engine::LogEntry& e) {
    std::printf("[%s] %s\n", engine::Log::LevelName(e.level), e.text.c_str());
  });
  Behaviors tree(txt.get(), obj, 0, true, nullptr);
  engine::Log::SetSink(previous);

  // The null test also covers the dereference of the root below.
  if (tree.buildFailed() || !tree.rootComponent()) {
    std::printf("tree check: [%s] does not build\n", file.c_str());
    return 1;
  }
  std::printf("%s\n", tree.rootComponent()->ToXmlString().c_str());
  if (obj) PrintCatalogue(*obj);
  return 0;
}

// The initialiser registers the command during static initialisation, so it is in the list by the
// time main walks it. The constant itself is not read here.
const bool kTree = app::AddCommand(
    {"tree", "check behaviour tree files", [](CLI::App& cmd) {
       // Shared because the options keep references to these fields: CLI11 fills them after this
       // setup function has returned, and the returned runner holds the same copy.
       auto a = std::make_shared<TreeArgs>();
       cmd.require_subcommand(1);
       CLI::App* check = cmd.add_subcommand("check", "build a behaviour tree file and write it back");
       check->add_option("FILE", a->file, "the tree's XML file")->required();
       CLI::Option* scene =
           check->add_option("--scene", a->scene, "bind the actions against an object of this scene");
       CLI::Option* object =
           check->add_option("--object", a->object, "the object's path in the scene (Root/child)");
       // Each option needs the other, so giving one alone is a parse error and Check can decide on
       // the scene alone.
       scene->needs(object);
       object->needs(scene);
       check->add_option("--content", a->content, "the content folder");
       return [a] { return Check(*a); };
     }});

}  // namespace
