// The desert demo level with 10, 100 and 1,000 live zombies.
//
// BM_LevelFrame/N: one whole frame of the level (zombie states, walking,
// perception queries, guns, the car, physics) with the deployers raised so
// that about N zombies are alive; the counter `live` is the mean number of
// live zombies over the timed frames. BM_LevelBarePhysics/N: the same scene's physics step alone,
// the baseline. The frame cost should grow linearly with N.
// BM_LevelFrameWithoutEffects/N: the same frames with the level's effects
// (barrels, switches, gates, signs, pools under "Effects") switched off, so
// the ratio to BM_LevelFrame/N is what the effects add to a frame.
// BM_HeadlessRun120: a whole fixed-seed autopilot run limited to 120 s; the
// counter `x_real_time` says how many times faster than real time it plays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/DeployZombie/DeplayZombie.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using Vantor::Game::Car::DeployZombie::DeplayZombie;

namespace {

constexpr float kDt = 0.02f;
constexpr int kTimedFrames = 150;

std::string ContentDir() { return std::string(VANTOR_SOURCE_DIR) + "/content"; }

size_t Live(World& w) {
  size_t n = 0;
  for (auto* d : w.FindObjectsOfType<DeplayZombie>()) n += d->liveCount();
  return n;
}

// Loads the level, shares `zombies` among its deployers and plays until the
// population has (nearly) grown to it.
std::unique_ptr<World> Populated(int zombies, bool effects = true) {
  Log::SetConsoleLevel(LogLevel::Error);
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  Vantor::Game::Utils::SeedForRun(7);
  Vantor::Game::Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
  auto w = std::make_unique<World>();
  w->System<AssetDatabase>().SetRoot(ContentDir());
  w->System<SceneManager>();
  if (!w->LoadSceneNow("desert")) return nullptr;
  if (!effects)
    for (GameObject* g : w->AllGameObjects())
      if (!g->transform()->parent() && g->name() == "Effects") g->SetActive(false);
  auto deployers = w->FindObjectsOfType<DeplayZombie>();
  if (deployers.empty()) return nullptr;
  int each = (zombies + static_cast<int>(deployers.size()) - 1) / static_cast<int>(deployers.size());
  for (auto* d : deployers) d->maxZombiesPut = each;
  for (int f = 0; f < 600; ++f) {  // at most 12 s
    w->Frame(kDt);
    if (f > 150 && Live(*w) * 10 >= static_cast<size_t>(zombies) * 9) break;
  }
  return w;
}

void LevelFrames(benchmark::State& state, bool effects) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<World> w;
  int frames = kTimedFrames;
  double live = 0;
  int samples = 0;
  for (auto _ : state) {
    if (frames == kTimedFrames) {
      state.PauseTiming();
      w.reset();
      w = Populated(n, effects);
      if (!w) {
        state.SkipWithError("content/scenes/desert.json did not load");
        return;
      }
      frames = 0;
      state.ResumeTiming();
    }
    w->Frame(kDt);
    ++frames;
    state.PauseTiming();
    live += static_cast<double>(Live(*w));
    ++samples;
    state.ResumeTiming();
  }
  double mean = samples ? live / samples : 0;
  state.counters["live"] = mean;
}

void BM_LevelFrame(benchmark::State& state) { LevelFrames(state, true); }
BENCHMARK(BM_LevelFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_LevelFrameWithoutEffects(benchmark::State& state) { LevelFrames(state, false); }
BENCHMARK(BM_LevelFrameWithoutEffects)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_LevelBarePhysics(benchmark::State& state) {
  std::unique_ptr<World> w = Populated(static_cast<int>(state.range(0)));
  if (!w) {
    state.SkipWithError("content/scenes/desert.json did not load");
    return;
  }
  auto& physics = w->System<PhysicsWorld>();
  state.counters["live"] = static_cast<double>(Live(*w));
  for (auto _ : state) physics.FixedStep(kDt);
}
BENCHMARK(BM_LevelBarePhysics)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_HeadlessRun120(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  double game = 0, wall = 0;
  for (auto _ : state) {
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    Vantor::Game::DevAids::RunOptions o;
    o.level = "desert";
    o.seed = 9;  // a long run on this level (about 86 s before the car is wrecked)
    o.maxSeconds = 120;
    o.contentDir = ContentDir();
    auto t0 = std::chrono::steady_clock::now();
    auto s = Vantor::Game::DevAids::HeadlessRun(o);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += s.gameTime;
    state.counters["game_seconds"] = s.gameTime;
  }
  state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_HeadlessRun120)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
