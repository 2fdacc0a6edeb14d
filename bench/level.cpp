// The desert demo level with its own population and with crowds raised to
// 10 ... 4,000 live zombies.
//
// BM_LevelBarePhysics/N: the populated scene's physics step alone (the
// floor). BM_LevelFrame/N: one whole frame of the same scene (zombie states,
// walking, perception queries, guns, the car, physics), timed only while the
// car is alive and moving: a wrecked or stopped car makes a fresh population.
// N = 0 is the level as it ships; otherwise the deployers are raised so that
// about N zombies are alive. Counters of BM_LevelFrame/N:
//   live           mean live zombies over the timed frames;
//   frame_vs_floor the frame's CPU time over BM_LevelBarePhysics/N's;
//   us_per_zombie  (frame(N) - frame of the level without zombies) / live,
//                  the cost of one zombie; flat in N means linear cost.
//   autopilot_share  the part of the frame's CPU time spent in the autopilot
//                  (it stands in for the player's hands: a played frame
//                  does not have it);
//   frame_vs_floor_without_autopilot  (frame - autopilot) / floor;
//   step_share     the part of the frame spent in the physics step as the
//                  frame runs it (syncing what the frame moved, which the
//                  bare step of an unchanged scene does not);
//   update_share   the part spent in the behaviours' Update and the
//                  sequences resumed after it (the game's per-frame logic:
//                  zombies, the autopilot, gifts, knives, guns).
// The frame and frame_vs_floor include the autopilot, as a headless run does.
// The shares are read in every fifth frame (clock reads cost time), which
// the frame's own figure leaves out.
// Profilers: the timed frames are the calls of TimedFrame (for example
// valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
// BM_LevelFrameWithoutEffects/N: the same frames with the level's effects
// (barrels, switches, gates, signs, pools under "Effects") switched off, so
// the ratio to BM_LevelFrame/N is what the effects add to a frame.
// BM_HeadlessRun120: a whole fixed-seed autopilot run limited to 120 s; the
// counter `x_real_time` says how many times faster than real time it plays.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/DeployZombie/DeplayZombie.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using Vantor::Game::Car::Car;
using Vantor::Game::Car::DeployZombie::DeplayZombie;

namespace {

constexpr float kDt = 0.02f;
constexpr int kTimedFrames = 150;  // frames of one population before a fresh one
constexpr int kOwnPopulation = 0;
constexpr int kNoZombies = -1;

// Thread CPU time: the machine is shared, so wall time would count others' work.
double CpuSeconds();

// The autopilot, with the CPU time of its Update counted.
class TimedAutopilot : public Vantor::Game::DevAids::Autopilot {
 public:
  void Update() override {
    if (!counting) {
      Autopilot::Update();
      return;
    }
    double t0 = CpuSeconds();
    Autopilot::Update();
    seconds += CpuSeconds() - t0;
  }
  bool counting = false;
  double seconds = 0;
};
const auto kTimedAutopilot =
    engine::Register<TimedAutopilot, Vantor::Game::DevAids::Autopilot>("BenchTimedAutopilot");

// Two systems around the physics step (the only system with a fixed step)
// that read the clock before and after it.
struct StepClock {
  bool counting = false;
  double started = 0, seconds = 0;
};
template <int kOrder>
class StepClockSystem : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int Order() const override { return kOrder; }
  void FixedStep(float) override {
    if (!clock || !clock->counting) return;
    if constexpr (kOrder < kPhysicsOrder)
      clock->started = CpuSeconds();
    else
      clock->seconds += CpuSeconds() - clock->started;
  }
  static constexpr int kPhysicsOrder = -100;
  StepClock* clock = nullptr;
};
using StepStart = StepClockSystem<-101>;
using StepEnd = StepClockSystem<-99>;

// Two systems around the Update phase: the last to begin the frame and the
// first after Update (and the sequences) ran.
template <bool kStart>
class UpdateClockSystem : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int Order() const override {
    return kStart ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  }
  void BeginFrame() override {
    if constexpr (kStart)
      if (clock && clock->counting) clock->started = CpuSeconds();
  }
  void PostUpdate() override {
    if constexpr (!kStart)
      if (clock && clock->counting) clock->seconds += CpuSeconds() - clock->started;
  }
  StepClock* clock = nullptr;
};
using UpdateStart = UpdateClockSystem<true>;
using UpdateEnd = UpdateClockSystem<false>;

std::string ContentDir() { return std::string(VANTOR_SOURCE_DIR) + "/content"; }

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

size_t Live(World& w) {
  size_t n = 0;
  for (auto* d : w.FindObjectsOfType<DeplayZombie>()) n += d->liveCount();
  return n;
}

bool CarDriving() {
  Car* car = Car::instance();
  if (!car || car->IsDie() || !car->body()) return false;
  return Math::Magnitude(car->body()->Velocity()) > 1.f;
}

// Loads the level (steered by the autopilot, as in a headless run), shares
// `zombies` among its deployers and plays until the population has (nearly)
// grown to it. Seeds are tried in turn until the car is still driving then.
std::unique_ptr<World> Populated(int zombies, uint32_t& seed, bool effects = true) {
  for (int attempt = 0; attempt < 8; ++attempt, ++seed) {
    Log::SetConsoleLevel(LogLevel::Error);
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    Vantor::Game::Utils::SeedForRun(seed);
    Vantor::Game::Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
    auto w = std::make_unique<World>();
    w->System<AssetDatabase>().SetRoot(ContentDir());
    // Nothing draws here: no posing, as in a headless run (the game plays the same).
    w->System<AnimationSystem>().SetPosing(false);
    w->System<SceneManager>();
    if (!w->LoadSceneNow("desert")) return nullptr;
    if (!effects)
      for (GameObject* g : w->AllGameObjects())
        if (!g->transform()->parent() && g->name() == "Effects") g->SetActive(false);
    w->CreateGameObject("Autopilot")->AddComponent<TimedAutopilot>();
    auto deployers = w->FindObjectsOfType<DeplayZombie>();
    if (deployers.empty()) return nullptr;
    if (zombies != kOwnPopulation) {
      int n = std::max(zombies, 0);
      int each = (n + static_cast<int>(deployers.size()) - 1) / static_cast<int>(deployers.size());
      for (auto* d : deployers) d->maxZombiesPut = each;
    }
    for (int f = 0; f < 600; ++f) {  // at most 12 s
      w->Frame(kDt);
      if (!CarDriving() && f > 100) break;
      if (zombies <= 0 && f > 150) break;
      if (zombies > 0 && f > 150 && Live(*w) * 10 >= static_cast<size_t>(zombies) * 9) break;
    }
    if (CarDriving()) return w;
  }
  return nullptr;
}

// CPU seconds per frame and per bare step, by population, from this run.
std::map<int, double> frameCost, floorCost;

// The level's own population, then the raised crowds.
void Crowds(benchmark::internal::Benchmark* b) {
  for (int n : {kOwnPopulation, 10, 100, 1000, 2000, 4000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond)->Iterations(300);
}

void BM_LevelBarePhysics(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  uint32_t seed = 7;
  std::unique_ptr<World> w = Populated(n, seed);
  if (!w) {
    state.SkipWithError("content/scenes/desert.json did not load, or the car never drove");
    return;
  }
  auto& physics = w->System<PhysicsWorld>();
  state.counters["live"] = static_cast<double>(Live(*w));
  double cpu = 0;
  for (auto _ : state) {
    double t0 = CpuSeconds();
    physics.FixedStep(kDt);
    cpu += CpuSeconds() - t0;
  }
  floorCost[n] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelBarePhysics)->Apply(Crowds);

// The frame the benchmark times (a name for profilers to find).
[[gnu::noinline]] void TimedFrame(World& w) { w.Frame(kDt); }

void LevelFrames(benchmark::State& state, bool effects) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<World> w;
  uint32_t seed = 7;
  int frames = kTimedFrames;
  double live = 0, cpu = 0, sampledCpu = 0, autopilotCpu = 0;
  int timed = 0;
  TimedAutopilot* autopilot = nullptr;
  StepClock step, update;
  for (auto _ : state) {
    if (frames == kTimedFrames || !CarDriving()) {
      state.PauseTiming();
      w.reset();
      w = Populated(n, seed, effects);
      ++seed;
      if (!w) {
        state.SkipWithError("content/scenes/desert.json did not load, or the car never drove");
        return;
      }
      frames = 0;
      autopilot = w->FindObjectOfType<TimedAutopilot>();
      w->System<StepStart>().clock = &step;
      w->System<StepEnd>().clock = &step;
      w->System<UpdateStart>().clock = &update;
      w->System<UpdateEnd>().clock = &update;
      state.ResumeTiming();
    }
    const bool sample = frames % 5 == 4;
    autopilot->counting = step.counting = update.counting = sample;
    const double a0 = autopilot->seconds, t0 = CpuSeconds();
    TimedFrame(*w);
    const double spent = CpuSeconds() - t0;
    if (sample) {
      sampledCpu += spent;
      autopilotCpu += autopilot->seconds - a0;
    } else {
      cpu += spent;
      ++timed;
    }
    ++frames;
    state.PauseTiming();
    live += static_cast<double>(Live(*w));
    state.ResumeTiming();
  }
  const double iters = static_cast<double>(state.iterations());
  const double meanLive = live / iters, meanCpu = timed > 0 ? cpu / timed : 0;
  const double autopilotShare = sampledCpu > 0 ? autopilotCpu / sampledCpu : 0;
  const double meanAutopilot = autopilotShare * meanCpu;
  if (!effects) {
    state.counters["live"] = meanLive;
    return;
  }
  frameCost[n] = meanCpu;
  state.counters["live"] = meanLive;
  state.counters["autopilot_share"] = autopilotShare;
  if (sampledCpu > 0) {
    state.counters["step_share"] = step.seconds / sampledCpu;
    state.counters["update_share"] = update.seconds / sampledCpu;
  }
  if (auto it = floorCost.find(n); it != floorCost.end() && it->second > 0) {
    state.counters["frame_vs_floor"] = meanCpu / it->second;
    state.counters["frame_vs_floor_without_autopilot"] = (meanCpu - meanAutopilot) / it->second;
  }
  if (auto it = frameCost.find(kNoZombies); n > 0 && it != frameCost.end() && meanLive > 0)
    state.counters["us_per_zombie"] = 1e6 * (meanCpu - it->second) / meanLive;
}
void BM_LevelFrame(benchmark::State& state) { LevelFrames(state, true); }
BENCHMARK(BM_LevelFrame)->Arg(kNoZombies)->Apply(Crowds);

void BM_LevelFrameWithoutEffects(benchmark::State& state) { LevelFrames(state, false); }
BENCHMARK(BM_LevelFrameWithoutEffects)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_HeadlessRun120(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  double game = 0, wall = 0;
  for (auto _ : state) {
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    Vantor::Game::DevAids::RunOptions o;
    o.level = "desert";
    o.seed = 9;  // a long run on this level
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
