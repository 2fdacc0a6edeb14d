#pragma once
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Singleton/SingleDontDestroy.h"

namespace Vantor::Game::Fx {

/// A long-lived overlay that covers the screen while a level loads and is
/// hidden once the new level's opening fade has started (an object tagged
/// "fade_start" whose animator reaches "Fade_start"). Menus and end scenes
/// load without it.
class FxLoaderView : public Singleton::SingleDontDestroy<FxLoaderView> {
 public:
  static constexpr float kPollSeconds = 0.5f;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  /// Loads `name` through the overlay when there is a view, the scene is
  /// another one and its name has neither "menu" nor "end" in it; else directly.
  static void LoadScene(engine::World& world, const std::string& name);
  /// Loads the scene at once, without the overlay.
  static void Load(engine::World& world, const std::string& sceneName);
  static const std::string& currentLevelName(const engine::World& world) { return world.activeSceneName(); }

  /// Shows the overlay, remembers the level and loads it.
  void SetNewSceneName(const std::string& name);
  bool isShow() const;
  void SetIsShow(bool value);

  bool isStartHide = false;
  engine::Ref<engine::GameObject> show;

 private:
  void OnSceneLoaded(const std::string& name);
  engine::Co HideLoader();

  std::string _newSceneName;
  uint64_t sceneLoaded_ = 0;
};

}  // namespace Vantor::Game::Fx
