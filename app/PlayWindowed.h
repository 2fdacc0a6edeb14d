#pragma once
#include <cstdint>
#include <string>

namespace Vantor::Game::DevAids {
class ReplayRecorder;
}

namespace app {

struct WindowedPlay {
  std::string level;       ///< the first scene: the menu, or a level asked for
  std::string scriptFile;  ///< a play script that drives the window (empty: the player does)
  std::string contentDir;
  uint32_t seed = 1;
  float maxSeconds = 0;  ///< 0: until the window closes
  /// When set, the game is taken down as a replay.
  Vantor::Game::DevAids::ReplayRecorder* record = nullptr;
};

/// The scene to open: the one asked for when its scene exists; without an
/// explicit choice the menu, then "desert", then "test_track", then any
/// scene there is. Empty when there is none.
std::string FindLevel(const std::string& contentDir, const std::string& level, bool explicitChoice);
/// Empty when this build has the window front end and a display answers;
/// otherwise why a window cannot open, as the user should read it.
std::string NoWindowReason();
enum class WindowedResult { Played, Failed, NoWindow };
/// Plays in a window from the given scene: Failed when the scene, the
/// script or a script step failed, NoWindow when no window could be opened.
WindowedResult PlayWindowed(const WindowedPlay& play);

}  // namespace app
