#pragma once
// Scenes by name from `scenes/<name>.json` below the content root, on top
// of the world's scene replacement: installing the manager (creating it with
// world.System<SceneManager>()) makes World::LoadScene and friends read
// scene files. A scene file with faults is refused when the load is asked
// for (no operation; the current scene stays), with every fault logged.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/ContentReader.h"

namespace engine {

class SceneManager : public WorldSystem {
 public:
  explicit SceneManager(World& w);

  /// A scene file of that name exists.
  bool HasScene(const std::string& name) const;
  /// Every scene below `scenes/`, in name order.
  std::vector<std::string> SceneNames() const;

  const std::string& activeSceneName() const { return world().activeSceneName(); }
  /// Replaces the scene at the frame's scene-load step; false (and no
  /// operation) for an unknown or broken scene.
  bool LoadScene(const std::string& name) { return world().LoadScene(name); }
  /// Loads over frames: progress rises to 0.9 while loading and is 1 once
  /// done; nullptr (no operation) for an unknown or broken scene.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
    return world().LoadSceneAsync(name);
  }
  /// Replaces the scene at once (a program's first scene, tools).
  bool LoadSceneNow(const std::string& name) { return world().LoadSceneNow(name); }
  /// Called with the scene's name after each load.
  Event<std::string>& sceneLoaded() { return world().sceneLoaded; }

 private:
  std::string FileOf(const std::string& name) const;
  bool Check(const std::string& name);
  bool Stage(World& w, const std::string& name, std::vector<GameObject*>& roots);
  bool Build(World& w, const std::string& name);

  /// Scenes checked for a load that has not taken effect yet, by name.
  std::map<std::string, ParsedScene> checked_;
};

}  // namespace engine
