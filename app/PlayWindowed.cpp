// `vantor play` with a display: the level in a window, steered by the player.
#include "app/PlayWindowed.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/WindowFrontEnd.h"
#include "engine/core/Text.h"

namespace app {

std::string FindLevel(const std::string& contentDir, const std::string& level, bool explicitChoice) {
  namespace fs = std::filesystem;
  // Taking an error_code keeps a missing or unreadable folder from throwing; has then simply
  // answers false.
  std::error_code ec;
  const fs::path scenes = fs::path(contentDir) / "scenes";
  auto has = [&](const std::string& name) { return fs::is_regular_file(scenes / (name + ".json"), ec); };
  if (has(level)) return level;
  // A level asked for by name is not replaced by another one, so the caller can report it as
  // missing.
  if (explicitChoice) return {};
  for (const char* name : {"menu", "desert", "test_track"})
    if (has(name)) return name;
  std::vector<std::string> found;
  for (fs::directory_iterator it(scenes, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") found.push_back(it->path().stem().string());
  // Directory order is unspecified. Sorting makes the fallback repeatable: b.json and a.json give
  // "a" in whichever order they are listed.
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

std::string NoWindowReason() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
#if VANTOR_HAS_GFX
  // A machine without a display never loads the window front end.
  if ((!x || !*x) && (!wl || !*wl)) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
  const WindowFrontEnd* front = OpenWindowFrontEnd();
  if (!front) return WindowFrontEndMissing();
  if (front->displayAvailable()) return {};
  // When x is null or empty here, wl is known to be set: the test above has returned if both were
  // missing, and a build without the front end has left with a null front. That keeps
  // std::string(wl) from getting a null pointer.
  return engine::Format("no display: {0} does not answer",
                        x && *x ? "DISPLAY=" + std::string(x) : "WAYLAND_DISPLAY=" + std::string(wl));
}

WindowedResult PlayWindowed(const WindowedPlay& p) {
  const WindowFrontEnd* front = OpenWindowFrontEnd();
  // NoWindow lets the caller fall back to a headless run.
  return front ? front->play(p) : WindowedResult::NoWindow;
}

}  // namespace app
