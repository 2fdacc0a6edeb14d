// `vantor play`: the game's main job. Without a display the autopilot plays
// the level headless; without any level a small built-in scene runs.
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/PlayWindowed.h"
#include "app/Replays.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/FakeAdvertClient.h"
#include "engine/services/PlatformServices.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
#include "vantor/Game/DevAids/PlayScript.h"
#include "vantor/Game/DevAids/ScriptedPlay.h"
#include "vantor/State/States.h"

namespace {
using engine::BoolRoutine;
using Vantor::State::StateMethod;
using Vantor::State::States;

// A walker that turns at random every second and counts its steps.
class DemoWalker : public engine::Behaviour {
 public:
  void Start() override { states_ = std::make_unique<States>(StateMethod(this, &DemoWalker::StWalk)); }
  void Update() override { states_->Update(); }
  // Moves 2 units per second along z until a second has passed. At 1/60 s a frame that is about
  // 0.033 units a step and 60 steps a turn. turnAt lives in the coroutine, so it survives the
  // yields, and a new StWalk starts again at 1.
  BoolRoutine StWalk() {
    float turnAt = 1.f;
    for (;;) {
      transform()->Translate(engine::Vec3(0, 0, 2.f * time().deltaTime));
      turnAt -= time().deltaTime;
      if (turnAt <= 0) {
        // The state is replaced while this coroutine is still running, so it returns at once and
        // takes no further step.
        states_->SetState(StateMethod(this, &DemoWalker::StTurn));
        co_return;
      }
      co_yield true;
    }
  }
  BoolRoutine StTurn() {
    transform()->Rotate(engine::Vec3(0, engine::Random::Range(-90.f, 90.f), 0));
    // PlayDemo adds these up once the run is over.
    ++turns;
    states_->SetState(StateMethod(this, &DemoWalker::StWalk));
    co_yield false;
  }
  int turns = 0;

 private:
  // Made in Start, so Update relies on Start having run before it.
  std::unique_ptr<States> states_;
};
const auto kDemoWalkerType = engine::Register<DemoWalker, engine::Behaviour>("DemoWalker");

// The two "given" flags tell a typed value from a default: "--level desert" opens desert, while
// leaving the flag out opens the menu, though level holds "desert" both times.
struct PlayArgs {
  std::string level = "desert";
  std::string script;
  std::string content = app::DefaultContentDir();
  uint32_t seed = 1;
  float maxSeconds = 0;  ///< given or not: see maxSecondsGiven
  bool maxSecondsGiven = false;
  bool levelGiven = false;
  bool demo = false;
  bool headless = false;
  std::string record;  ///< replay file to write (empty: none)
};

// The built-in scene: walkers that turn at random, for a machine without
// the game's content.
int PlayDemo(const PlayArgs& a) {
  const uint32_t seed = a.seed;
  const float seconds = a.maxSecondsGiven ? a.maxSeconds : 10.f;
  // Seeded before any walker runs, because StTurn draws from this shared generator.
  engine::Random::SetSeed(seed);
  engine::World world;
  world.ReplaceSceneWithEmpty("demo");
  std::vector<DemoWalker*> walkers;
  // The walkers start 3 units apart along x, from 0 to 57.
  for (int i = 0; i < 20; ++i) {
    auto* go = world.CreateGameObject("walker " + std::to_string(i));
    go->transform()->SetPosition(engine::Vec3(static_cast<float>(i) * 3.f, 0, 0));
    walkers.push_back(go->AddComponent<DemoWalker>());
  }
  int frames = 0;
  // Time advances by a fixed 1/60 s a frame and not by the clock, so the machine's speed does not
  // change the result. The default 10 s takes about 600 frames; a limit of 0 runs none.
  while (world.time().time < seconds) {
    world.Frame(1.f / 60.f);
    ++frames;
  }
  int turns = 0;
  float far = 0;
  // The pointers lead to components in the world, so they are read before it goes out of scope.
  for (auto* w : walkers) {
    turns += w->turns;
    far = std::max(far, engine::Math::Magnitude(w->transform()->position()));
  }
  std::printf(
      "scene: %s (built-in demo, headless)\nseed: %u\nframes: %d\ngame time: %.2f s\n"
      "walkers: %zu\nturns: %d\nfarthest from origin: %.2f\n",
      world.activeSceneName().c_str(), seed, frames, world.time().time, walkers.size(), turns, far);
  return 0;
}

// `--headless --script FILE`: the whole loop from the menu, driven by the
// script; prints the scenes visited and what the store holds afterwards.
int PlayScripted(const PlayArgs& a, const std::string& firstScene) {
  // The script is loaded before the store is opened, so a script that cannot be loaded ends as a
  // usage error and leaves the player's preferences alone.
  Vantor::Game::DevAids::PlayScript script;
  std::string error;
  if (!Vantor::Game::DevAids::PlayScript::Load(a.script, script, error))
    return app::UsageError("play", "--script: " + error);
  Vantor::Game::DevAids::ScriptedPlayOptions o;
  o.contentDir = a.content;
  o.firstScene = firstScene;
  o.seed = a.seed;
  // When no limit is given, the default in ScriptedPlayOptions stays.
  if (a.maxSecondsGiven) o.maxSeconds = a.maxSeconds;
  engine::FakeAdvertClient* adverts = nullptr;
  int advertsShown = 0;
  // Both hooks write to locals of this function by reference, so they must not be called after it
  // returns.
  o.setUp = [&adverts](engine::World& w) {
    // The interstitials a script's retries would show, counted by a fake network.
    adverts = w.System<engine::PlatformServices>().InstallFakeAdverts();
  };
  // The fake network goes with the world: its count is read before that.
  o.beforeEnd = [&adverts, &advertsShown](engine::World&) {
    // The pointer stays null if setUp did not run. It is cleared after the count is read, as the
    // client ends with its world.
    if (adverts) advertsShown = adverts->ShowCount();
    adverts = nullptr;
  };
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  app::OpenPlayerStore("play");
  auto r = Vantor::Game::DevAids::PlayScriptHeadless(script, a.script, o);
  // Comes before the test of r.ok, so the preferences are saved after a failed script too.
  engine::PlayerPrefs::Save();
  std::string scenes;
  // The arrow goes in front of every name but the first: menu and desert give "menu -> desert".
  for (const auto& name : r.scenes) scenes += (scenes.empty() ? "" : " -> ") + name;
  std::printf("scenes: %s\nframes: %d\nadverts shown: %d\nstore:\n", scenes.c_str(), r.frames,
              advertsShown);
  std::istringstream store(Vantor::Game::DevAids::StoreReport());
  for (std::string line; std::getline(store, line);) std::printf("  %s\n", line.c_str());
  // Standard output may be buffered; flushing puts the report ahead of the error message when both
  // streams go to the same place.
  std::fflush(stdout);
  if (!r.ok) {
    std::fprintf(stderr, "vantor play: %s\n", r.error.c_str());
    return 1;
  }
  return 0;
}

// Chooses the kind of run: the demo first, then a window, then a headless script or a single
// level. Flags are checked before a run starts, so a mistake does not cost a played game. When the
// window cannot open, control falls through to the headless part.
int Play(const PlayArgs& a) {
  if (a.demo && !a.record.empty())
    return app::UsageError("play", "--record: the built-in demo is not recorded");
  if (a.demo) return PlayDemo(a);
  // With a named level checked here, an empty answer from FindLevel below means that no level was
  // found at all.
  if (a.levelGiven && !app::LevelExists(a.content, a.level))
    return app::UsageError("play", "--level: no level named '" + a.level + "' in " + a.content);
  if (!a.record.empty())
    if (std::string why = app::CannotWriteAt(a.record); !why.empty())
      return app::UsageError("play", "--record: " + why);
  // The game starts in its menu unless a level is asked for.
  const std::string level = app::FindLevel(a.content, a.levelGiven ? a.level : "menu", a.levelGiven);
  if (level.empty()) {
    if (!a.record.empty()) return app::UsageError("play", "--record: no level to record in " + a.content);
    std::printf("no level in %s/scenes: playing the built-in demo\n", a.content.c_str());
    return PlayDemo(a);
  }
  // Doubles as the switch: empty means a window is tried, and any other text is printed later as
  // the reason for the headless run. With --headless the display is not probed.
  std::string why = a.headless ? std::string("--headless") : app::NoWindowReason();
  if (why.empty()) {
    // Lives outside the WindowedPlay because w.record points into it; it has to last until the
    // replay is saved.
    std::optional<Vantor::Game::DevAids::ReplayRecorder> recorder;
    // In a window 0 means no limit, so "--max-seconds 0" acts as if the flag were left out. The
    // headless paths pass a given 0 on as the limit.
    app::WindowedPlay w{level, a.script, a.content, a.seed, a.maxSecondsGiven ? a.maxSeconds : 0.f};
    if (!a.record.empty()) w.record = &recorder.emplace(app::MakeRecorder(a.content));
    app::WindowedResult played = app::PlayWindowed(w);
    // A failed game returns before SaveReplay, so no replay is written for it.
    if (played == app::WindowedResult::Failed) return 1;
    if (played == app::WindowedResult::Played)
      return recorder && !app::SaveReplay("play", a.record, recorder->replay()) ? 1 : 0;
    why = "the window could not open";
  }
  if (!a.script.empty()) return PlayScripted(a, level);
  // Without a script a headless play is one run of a level: the menu needs a player.
  const std::string run = a.levelGiven ? level : app::FindLevel(a.content, a.level, false);
  // Play the level headless, as the balancing runs do, and print what happened.
  Vantor::Game::DevAids::RunOptions o;
  // Without --level the name found first may be "menu", which the autopilot cannot play. a.level
  // still holds "desert", so the second search takes desert if it exists and otherwise goes
  // through the fallbacks.
  o.level = run;
  o.contentDir = a.content;
  o.seed = a.seed;
  if (a.maxSecondsGiven) o.maxSeconds = a.maxSeconds;
  std::optional<Vantor::Game::DevAids::ReplayRecorder> recorder;
  // emplace returns the recorder stored in the optional, so the pointer stays valid until the
  // replay is saved below.
  if (!a.record.empty()) o.record = &recorder.emplace(app::MakeRecorder(a.content));
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  app::OpenPlayerStore("play");
  auto summary = Vantor::Game::DevAids::HeadlessRun(o);
  engine::PlayerPrefs::Save();
  std::printf("headless run (%s)\n%s", why.c_str(), summary.ToText().c_str());
  // A run whose replay could not be saved counts as failed and returns 1, as it does in a window.
  return recorder && !app::SaveReplay("play", a.record, recorder->replay()) ? 1 : 0;
}

const bool kPlay = app::AddCommand(
    {"play", "play the game in a window (headless with the autopilot when no display answers)",
     [](CLI::App& cmd) {
       // Shared between the options, which fill it during parsing, and the runner, which reads it
       // later.
       auto a = std::make_shared<PlayArgs>();
       CLI::Option* level =
           cmd.add_option("--level", a->level, "the level's scene name")->capture_default_str();
       cmd.add_option("--seed", a->seed, "the run's random seed")->check(app::Seed)->capture_default_str();
       CLI::Option* secs =
           cmd.add_option("--max-seconds", a->maxSeconds,
                          "game seconds before the game stops (window: until closed; headless: 120)")
               ->check(app::Seconds);
       cmd.add_option("--content", a->content, "the content folder")->capture_default_str();
       cmd.add_flag("--demo", a->demo, "play the built-in demo scene instead of a level");
       cmd.add_flag("--headless", a->headless, "no window: the autopilot plays the level");
       cmd.add_option("--record", a->record, "write the game's replay to this file");
       cmd.add_option("--script", a->script,
                      "a script of inputs (click, key, wait, scene, autopilot, shot) that plays the whole "
                      "loop from the menu; headless it prints the scenes visited and the store afterwards");
       // level and secs belong to the CLI11 app, so the runner must be called while that app still
       // exists.
       return [a, level, secs] {
         // The counts are known only after parsing, so they are read in the runner and not during
         // setup.
         a->levelGiven = level->count() > 0;
         a->maxSecondsGiven = secs->count() > 0;
         return Play(*a);
       };
     }});
}  // namespace
