#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vantor/Game/DevAids/PlayScript.h"

namespace Vantor::Game::DevAids {

struct ScriptedPlayOptions {
  std::string contentDir;
  std::string firstScene = "menu";
  uint32_t seed = 1;
  float frameTime = 0.02f;
  float maxSeconds = 3600;  ///< of frames played, whatever the script says
  /// A player with no gun yet gets the turret, as in the other runs.
  bool giveTurret = true;
  /// Called with the fresh world before the first scene loads (services, fakes).
  std::function<void(engine::World&)> setUp;
  /// Called with the world when the play is over, before the world goes.
  std::function<void(engine::World&)> beforeEnd;
};

struct ScriptedPlayResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> scenes;  ///< in the order they were loaded
  int frames = 0;
};

/// Plays the game headless from its first scene, driven by the script, in
/// fixed frames. The preference store must be open.
ScriptedPlayResult PlayScriptHeadless(const PlayScript& script, const std::string& file,
                                      const ScriptedPlayOptions& options);

}  // namespace Vantor::Game::DevAids
