// `vantor play` with a display: the level in a window, steered by the player.
#include "app/PlayWindowed.h"

#include "app/TreeEditorPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/Commands.h"
#include "app/LayerColors.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/DevAids/Replay.h"
#include "vantor/Game/DevAids/RunWatch.h"
#include "vantor/Game/DevAids/PlayScript.h"
#if VANTOR_HAS_GFX
#include "engine/gfx/DesktopBrowser.h"
#include "engine/gfx/Window.h"
#endif

namespace app {

std::string FindLevel(const std::string& contentDir, const std::string& level, bool explicitChoice) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path scenes = fs::path(contentDir) / "scenes";
  auto has = [&](const std::string& name) { return fs::is_regular_file(scenes / (name + ".json"), ec); };
  if (has(level)) return level;
  if (explicitChoice) return {};
  for (const char* name : {"menu", "desert", "test_track"})
    if (has(name)) return name;
  std::vector<std::string> found;
  for (fs::directory_iterator it(scenes, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") found.push_back(it->path().stem().string());
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

std::string NoWindowReason() {
#if VANTOR_HAS_GFX
  if (engine::Window::DisplayAvailable()) return {};
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return engine::Format("no display: {0} does not answer",
                        x && *x ? "DISPLAY=" + std::string(x) : "WAYLAND_DISPLAY=" + std::string(wl));
#else
  return "no window front end in this build";
#endif
}

WindowedResult PlayWindowed(const WindowedPlay& p) {
#if VANTOR_HAS_GFX
  using Vantor::Game::DevAids::RunWatch;
  // The game's chatter stays in the log; the terminal shows what went wrong.
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  Vantor::Game::DevAids::PlayScript script;
  if (!p.scriptFile.empty()) {
    std::string error;
    if (!Vantor::Game::DevAids::PlayScript::Load(p.scriptFile, script, error)) {
      engine::Log::Error(error);
      return WindowedResult::Failed;
    }
  }
  OpenPlayerStore("play");
  // As in the headless runs: reproducible from the seed, and a fresh store
  // still gets a gun to change to.
  Vantor::Game::DevAids::PrepareRun(p.seed, true);
  engine::World world;
  world.System<engine::AssetDatabase>().SetRoot(p.contentDir);
  engine::Window::OpenSound(world);
  engine::UseDesktopBrowser(world);
  if (p.record) p.record->Start(world, p.level, p.seed);
  auto* runner = p.scriptFile.empty() ? nullptr : &world.System<Vantor::Game::DevAids::PlayScriptRunner>();
  if (runner) runner->Play(script, p.scriptFile);
  engine::WindowOptions o;
  o.title = "Vantor";
  o.maxSeconds = p.maxSeconds;
  // Escape is the game's back and pause key; the menu's exit button or the
  // window's close button end the game.
  o.escapeQuits = false;
  if (runner) o.screenshotNow = [runner] { return runner->TakeShotRequest(); };
  if (const char* shot = std::getenv("VANTOR_SCREENSHOT")) o.screenshotPath = shot;
  if (const char* at = std::getenv("VANTOR_SCREENSHOT_FRAME")) o.screenshotFrame = std::atoi(at);
  o.layerColor = LayerColor;
  o.placeholderColor = PlaceholderColor;
  o.overlay = [] {
    auto* car = Vantor::Game::Car::Car::instance();
    if (!car) return std::string();
    return engine::Format("speed {0} km/h{1}", static_cast<int>(car->CurrentSpeed()),
                          car->IsDie() ? "  (run over)" : "");
  };
  // Each run in the window prints the summary a headless run prints, when
  // it is over; the one still going when the window closes prints too.
  std::optional<RunWatch> watch;
  const Vantor::Game::Car::Car* watched = nullptr;
  o.frameTime = [&](float dt) {
    if (p.record) p.record->BeforeFrame(dt);
    return dt;
  };
  o.afterFrame = [&] {
    if (p.record) p.record->AfterFrame(world);
    const auto* car = Vantor::Game::Car::Car::instance();
    if (car && car != watched) {
      watched = car;
      watch.emplace(world.activeSceneName(), p.seed);
    }
    if (watch && watch->AfterFrame(world)) {
      std::fputs(watch->Summary(world).ToText().c_str(), stdout);
      std::fflush(stdout);
      watch.reset();
    }
    // The menu's exit button, or the end of a script, closes the window.
    return !engine::Application::QuitRequested(world) && !(runner && runner->done());
  };
  // F2: the behaviour-tree editor on a running tree.
  TreeEditorPanel trees(world, p.contentDir, true);
  trees.LoadScriptFromEnvironment();
  o.contentDir = p.contentDir;
  o.tools = [&trees](engine::ImGuiToolSurface& surface, float dt) { trees.OnFrame(surface, dt); };
  // The window first: the first scene reads the display's modes.
  engine::Window window;
  const bool opened = window.Open(o);
  if (opened) window.Attach(world);
  if (!world.System<engine::SceneManager>().LoadSceneNow(p.level)) {
    engine::Log::Error(engine::Format("play: the scene {0} could not be loaded", p.level));
    return WindowedResult::Failed;
  }
  if (opened) window.Run(world);
  if (opened && watch)
    std::fputs(watch
                   ->Summary(world, p.maxSeconds > 0 && world.time().time >= p.maxSeconds ? "time limit"
                                                                                          : "window closed")
                   .ToText()
                   .c_str(),
               stdout);
  if (p.record) p.record->Finish(world);
  engine::PlayerPrefs::Save();
  if (!opened) return WindowedResult::NoWindow;
  return runner && runner->failed() ? WindowedResult::Failed : WindowedResult::Played;
#else
  (void)p;
  return WindowedResult::NoWindow;
#endif
}

}  // namespace app
