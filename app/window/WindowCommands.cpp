// The window front end's side of the commands that open a window, draw or
// play sound; built into libvantor_window.so (see app/WindowFrontEnd.h).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/Commands.h"
#include "app/LayerColors.h"
#include "app/PlayWindowed.h"
#include "app/WindowFrontEnd.h"
#include "app/window/TreeEditorPanel.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/gfx/DesktopBrowser.h"
#include "engine/gfx/Window.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Window/TreeEditor.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/DevAids/PlayScript.h"
#include "vantor/Game/DevAids/Replay.h"
#include "vantor/Game/DevAids/RunWatch.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasView.h"
#include "vantor/Game/Utils.h"

namespace app {
namespace {

bool DisplayAvailable() { return engine::Window::DisplayAvailable(); }

// VANTOR_SCREENSHOT (a PNG path) and VANTOR_SCREENSHOT_FRAME: a window saves
// that frame, for looking at a windowed run from a script.
void ScreenshotFromEnvironment(engine::WindowOptions& o) {
  if (const char* shot = std::getenv("VANTOR_SCREENSHOT")) o.screenshotPath = shot;
  if (const char* at = std::getenv("VANTOR_SCREENSHOT_FRAME")) o.screenshotFrame = std::atoi(at);
}

WindowedResult Play(const WindowedPlay& p) {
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
  ScreenshotFromEnvironment(o);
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
}

int Shot(const ShotRequest& a, const std::string& level) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  // A shot never touches the player's store: a fresh one in memory, with the
  // turret a headless run would give.
  engine::PlayerPrefs::UseMemory();
  Vantor::Game::Utils::SeedForRun(a.seed);
  Vantor::Game::Behavior::Components::Composites::RandomSelector::SetSeedClock(
      [s = a.seed] { return static_cast<int64_t>(s); });
  Vantor::Game::Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
  {
    Vantor::Game::Preferences::PrefDatasSGuns guns;
    guns.Buy(Vantor::Game::Preferences::GunsType::turret);
  }

  engine::WindowOptions o;
  o.title = "Vantor shot";
  o.width = a.width;
  o.height = a.height;
  o.hidden = true;
  o.showOverlay = false;
  o.debugColliders = a.colliders;
  o.layerColor = app::LayerColor;
  o.placeholderColor = app::PlaceholderColor;
  engine::Window window;
  if (!window.Open(o)) {
    std::fprintf(stderr, "shot: no OpenGL 3.3 context could be made (see the log above)\n");
    return 1;
  }
  engine::World world;
  auto& db = world.System<engine::AssetDatabase>();
  db.SetRoot(a.content);
  // The game's own shadow setting, as the options screen stores it.
  if (auto* view = db.LoadAsset<Vantor::Game::Preferences::PrefDatasView>("prefs/view"))
    view->SetIsShadowLight(a.shadows == "on");
  if (!world.System<engine::SceneManager>().LoadSceneNow(level)) {
    std::fprintf(stderr, "shot: the level %s could not be loaded\n", level.c_str());
    return 1;
  }
  world.CreateGameObject("Autopilot")->AddComponent<Vantor::Game::DevAids::Autopilot>();
  // The same steps as a headless run: one physics step per frame.
  for (int f = 0; f < a.frame; ++f) world.Frame(0.02f);
  window.DrawFrame(world);
  if (!window.SavePng(a.out)) return 1;
  const engine::RenderStats& st = window.renderStats();
  std::printf("%s: %s seed %u frame %d, %dx%d, shadows %s (%d meshes in %d draws, %d culled, %d particles)\n",
              a.out.c_str(), level.c_str(), a.seed, a.frame, a.width, a.height, a.shadows.c_str(),
              st.instances, st.meshDraws, st.culled, st.particles);
  return 0;
}

int EditTree(const TreeEditRequest& a) {
  using Vantor::Game::Behavior::Window::TreeEditor;
  const std::string content = a.content.empty() ? app::DefaultContentDir() : a.content;
  engine::PlayerPrefs::UseMemory();  // the scene's records must not touch the player's store
  engine::World world;
  world.System<engine::AssetDatabase>().SetRoot(content);
  engine::GameObject* obj = nullptr;
  if (!a.scene.empty()) {
    if (!world.System<engine::SceneManager>().LoadSceneNow(a.scene)) {
      std::fprintf(stderr, "edit-tree: cannot load the scene [%s] from [%s]\n", a.scene.c_str(),
                   content.c_str());
      return 2;
    }
    obj = world.FindPath(a.object);
    if (!obj) {
      std::fprintf(stderr, "edit-tree: the scene [%s] has no object [%s]\n", a.scene.c_str(),
                   a.object.c_str());
      return 2;
    }
  }
  auto editor = std::make_unique<TreeEditor>(a.file, obj);
  if (!editor->tree()) {
    std::fprintf(stderr, "edit-tree: [%s] does not build (see the errors above)\n", a.file.c_str());
    return 1;
  }
  app::TreeEditorPanel panel(world, content, false);
  panel.Open(std::move(editor));
  panel.SetPaused(true);
  panel.LoadScriptFromEnvironment();
  engine::WindowOptions o;
  o.title = "Vantor tree editor - " + a.file;
  o.contentDir = content;
  o.escapeQuits = false;
  ScreenshotFromEnvironment(o);
  o.tools = [&panel](engine::ImGuiToolSurface& surface, float dt) { panel.OnFrame(surface, dt); };
  if (!engine::RunWindowed(world, o)) return 1;
  std::printf("edit-tree: %d edits saved to %s, %d ticks stepped\n", panel.editor()->saves(), a.file.c_str(),
              panel.editor()->steps());
  return 0;
}

bool PlayReplay(engine::World& world, Vantor::Game::DevAids::ReplayPlayer& player,
                Vantor::Game::DevAids::RunWatch& watch, const std::string& title) {
  engine::Window::OpenSound(world);
  engine::WindowOptions o;
  o.title = title;
  ScreenshotFromEnvironment(o);
  // Recorded frame times, whatever the display takes: the replay stays the run.
  o.frameTime = [&](float) { return player.Next().value_or(0.02f); };
  o.afterFrame = [&] {
    watch.AfterFrame(world);
    return player.AfterFrame(world);
  };
  return engine::RunWindowed(world, o);
}

const WindowFrontEnd kEntries{DisplayAvailable, Play, Shot, EditTree, PlayReplay};

}  // namespace
}  // namespace app

extern "C" const app::WindowFrontEnd* vantor_window_front_end() { return &app::kEntries; }
