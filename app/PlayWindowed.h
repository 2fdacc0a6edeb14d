#pragma once
#include <cstdint>
#include <string>

namespace Vantor::Game::DevAids {
class ReplayRecorder;
}

namespace app {

struct WindowedPlay {
  std::string level;
  std::string contentDir;
  uint32_t seed = 1;
  float maxSeconds = 0;  ///< 0: until the window closes
  /// When set, the game is taken down as a replay.
  Vantor::Game::DevAids::ReplayRecorder* record = nullptr;
};

/// The level to open: the one asked for when its scene exists; without an
/// explicit choice "desert", then "test_track", then any scene there is.
/// Empty when there is none.
std::string FindLevel(const std::string& contentDir, const std::string& level, bool explicitChoice);
/// Empty when this build has the window front end and a display answers;
/// otherwise why a window cannot open, as the user should read it.
std::string NoWindowReason();
/// Plays the level in a window; false when the window or the level failed.
bool PlayWindowed(const WindowedPlay& play);

}  // namespace app
