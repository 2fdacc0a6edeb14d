// vantor tree check FILE [--scene SCENE --object PATH] [--content DIR]
// Builds a behaviour tree from an XML file the way the game does, prints
// every log line of the build and the tree written back; with a scene object
// the actions are bound against its components and its catalogue is listed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"
#include "vantor/Game/Behavior/ComponentsManager.h"

namespace {

using Vantor::Game::Behavior::Behaviors;
using Vantor::Game::Behavior::ComponentsManager;
using Vantor::Game::Behavior::GroupComponentMethods;

int Usage() {
  std::fprintf(stderr, "usage: vantor tree check FILE [--scene SCENE --object PATH] [--content DIR]\n");
  return 2;
}

/// The scene object at "Root/child/..." among the scene's root objects.
engine::GameObject* FindByPath(engine::World& world, const std::string& path) {
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (engine::GameObject* root : world.RootGameObjects()) {
    if (root->name() != first) continue;
    if (slash == std::string::npos) return root;
    if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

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

int Check(const std::vector<std::string>& args) {
  const auto pos = app::Positional(args, {"--scene", "--object", "--content"});
  if (pos.size() != 1) return Usage();
  const std::string file = pos[0];
  const std::string scene = app::Option(args, "--scene");
  const std::string objectPath = app::Option(args, "--object");
  if (scene.empty() != objectPath.empty()) return Usage();

  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "tree check: cannot read [%s]\n", file.c_str());
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();

  engine::World world;
  engine::GameObject* obj = nullptr;
  if (!scene.empty()) {
    std::string content = app::Option(args, "--content");
    if (content.empty())
      content = std::filesystem::is_directory("content", ec) ? "content" : app::SourceDir() + "/content";
    world.System<engine::AssetDatabase>().SetRoot(content);
    if (!world.System<engine::SceneManager>().LoadSceneNow(scene)) {
      std::fprintf(stderr, "tree check: cannot load the scene [%s] from [%s]\n", scene.c_str(),
                   content.c_str());
      return 2;
    }
    obj = FindByPath(world, objectPath);
    if (!obj) {
      std::fprintf(stderr, "tree check: the scene [%s] has no object [%s]\n", scene.c_str(),
                   objectPath.c_str());
      return 2;
    }
  }

  // The tree's resource is named after the file, as the game names it.
  auto txt = std::unique_ptr<engine::TextAsset>(
      static_cast<engine::TextAsset*>(engine::TypeOf<engine::TextAsset>().factory()));
  txt->text = text.str();
  txt->SetAssetPath(std::filesystem::path(file).stem().string());

  engine::Log::Sink previous = engine::Log::SetSink([](const engine::LogEntry& e) {
    std::printf("[%s] %s\n", engine::Log::LevelName(e.level), e.text.c_str());
  });
  Behaviors tree(txt.get(), obj, 0, true, nullptr);
  engine::Log::SetSink(previous);

  if (tree.buildFailed() || !tree.rootComponent()) {
    std::printf("tree check: [%s] does not build\n", file.c_str());
    return 1;
  }
  std::printf("%s\n", tree.rootComponent()->ToXmlString().c_str());
  if (obj) PrintCatalogue(*obj);
  return 0;
}

int Tree(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "check") return Usage();
  return Check(std::vector<std::string>(args.begin() + 1, args.end()));
}

const bool kReg = app::AddCommand(
    {"tree", "check FILE [--scene S --object P]", "build a behaviour tree file and write it back", Tree});

}  // namespace
