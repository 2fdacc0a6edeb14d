// `vantor play`: the game's main job. Until the levels exist it plays a small
// built-in scene headless and prints what ran.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Commands.h"
#include "app/PlayWindowed.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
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
  BoolRoutine StWalk() {
    float turnAt = 1.f;
    for (;;) {
      transform()->Translate(engine::Vec3(0, 0, 2.f * time().deltaTime));
      turnAt -= time().deltaTime;
      if (turnAt <= 0) {
        states_->SetState(StateMethod(this, &DemoWalker::StTurn));
        co_return;
      }
      co_yield true;
    }
  }
  BoolRoutine StTurn() {
    transform()->Rotate(engine::Vec3(0, engine::Random::Range(-90.f, 90.f), 0));
    ++turns;
    states_->SetState(StateMethod(this, &DemoWalker::StWalk));
    co_yield false;
  }
  int turns = 0;

 private:
  std::unique_ptr<States> states_;
};
const auto kReg = engine::Register<DemoWalker, engine::Behaviour>("DemoWalker");

// The built-in scene: walkers that turn at random, for a machine without
// the game's content.
int PlayDemo(const std::vector<std::string>& args) {
  uint32_t seed = static_cast<uint32_t>(std::strtoul(app::Option(args, "--seed", "1").c_str(), nullptr, 10));
  float seconds = std::strtof(app::Option(args, "--max-seconds", "10").c_str(), nullptr);
  engine::Random::SetSeed(seed);
  engine::World world;
  world.ReplaceSceneWithEmpty("demo");
  std::vector<DemoWalker*> walkers;
  for (int i = 0; i < 20; ++i) {
    auto* go = world.CreateGameObject("walker " + std::to_string(i));
    go->transform()->SetPosition(engine::Vec3(static_cast<float>(i) * 3.f, 0, 0));
    walkers.push_back(go->AddComponent<DemoWalker>());
  }
  int frames = 0;
  while (world.time().time < seconds) {
    world.Frame(1.f / 60.f);
    ++frames;
  }
  int turns = 0;
  float far = 0;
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

int Play(const std::vector<std::string>& args) {
  const std::string content = app::Option(args, "--content", app::SourceDir() + "/content");
  const std::string level = app::Option(args, "--level", "desert");
  // With a display the level is played in a window; --headless keeps the old run.
  if (!app::HasFlag(args, "--demo") && !app::HasFlag(args, "--headless") && app::CanPlayWindowed()) {
    app::WindowedPlay w{
        app::FindLevel(content, level, !app::Option(args, "--level").empty()), content,
        static_cast<uint32_t>(std::strtoul(app::Option(args, "--seed", "1").c_str(), nullptr, 10)),
        std::strtof(app::Option(args, "--max-seconds", "0").c_str(), nullptr)};
    if (!w.level.empty() && app::PlayWindowed(w)) return 0;
  }
  std::error_code ec;
  if (app::HasFlag(args, "--demo") || !std::filesystem::exists(content + "/scenes/" + level + ".json", ec))
    return PlayDemo(args);
  // No window front end in this build: play the level headless, as the
  // balancing runs do, and print what happened.
  Vantor::Game::DevAids::RunOptions o;
  o.level = level;
  o.contentDir = content;
  o.seed = static_cast<uint32_t>(std::strtoul(app::Option(args, "--seed", "1").c_str(), nullptr, 10));
  o.maxSeconds = std::strtof(app::Option(args, "--max-seconds", "120").c_str(), nullptr);
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::PlayerPrefs::OpenDefault();
  auto summary = Vantor::Game::DevAids::HeadlessRun(o);
  engine::PlayerPrefs::Save();
  std::printf("headless run (no window front end in this build)\n%s", summary.ToText().c_str());
  return 0;
}

const bool kCmd =
    app::AddCommand({"play", "[--level NAME] [--seed N] [--max-seconds S] [--demo] [--headless]",
                     "play the game (a headless run when there is no window front end)", Play});
}  // namespace
