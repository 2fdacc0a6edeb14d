#pragma once
// The window front end (SDL2, OpenGL, ImGui, OpenAL and the fifty-odd
// libraries they pull in) is a module beside the program,
// libvantor_window.so, opened the first time a command asks for a window,
// a display or sound. Headless commands never load those libraries. The
// module runs on the program's own engine and game (the program exports
// its symbols), so there is one world, one registry, one store.
#include <cstdint>
#include <string>

#include "app/PlayWindowed.h"

namespace engine {
class World;
}
namespace Vantor::Game::DevAids {
class ReplayPlayer;
class RunWatch;
}  // namespace Vantor::Game::DevAids

namespace app {

/// `vantor shot`: one frame of a seeded run drawn offscreen.
struct ShotRequest {
  std::string level = "desert";
  std::string content;
  std::string out;
  std::string shadows = "on";
  uint32_t seed = 1;
  int frame = 150;
  int width = 1280, height = 720;
  bool colliders = false;
};

/// `vantor edit-tree`: the tree editor on one file, optionally bound to a scene object.
struct TreeEditRequest {
  std::string file, scene, object, content;
};

/// What the module does. Every entry opens what it needs itself.
struct WindowFrontEnd {
  bool (*displayAvailable)();
  WindowedResult (*play)(const WindowedPlay& play);
  /// The exit code of `vantor shot` (`level` already found).
  int (*shot)(const ShotRequest& request, const std::string& level);
  /// The exit code of `vantor edit-tree` once the file and the display are known good.
  int (*editTree)(const TreeEditRequest& request);
  /// Plays a replay in a window; false when none opened (nothing was played).
  bool (*replay)(engine::World& world, Vantor::Game::DevAids::ReplayPlayer& player,
                 Vantor::Game::DevAids::RunWatch& watch, const std::string& title);
};

/// The module's entries, opened on first use; null when this build has no
/// window front end or the module cannot be loaded (`WindowFrontEndMissing`
/// says why).
const WindowFrontEnd* OpenWindowFrontEnd();
std::string WindowFrontEndMissing();

}  // namespace app

/// The one symbol the program looks up in the module.
extern "C" const app::WindowFrontEnd* vantor_window_front_end();
