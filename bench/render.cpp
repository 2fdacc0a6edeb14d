// The desert level drawn at 1280x720 offscreen (Mesa's llvmpipe here), with
// the light's shadows on and off.
//
// BM_GameStep: one frame of game and physics with no drawing, the baseline.
// BM_Draw/shadows:S: drawing alone (scene, particles, lines, HUD) of a
// frame, waited for to the end (glFinish). BM_Frame/shadows:S: a step and
// a draw, as the window plays. Times are per frame in milliseconds; the
// counters `draws` and `meshes` say what was drawn. The level is played
// 300 frames in (zombies about) before timing starts, and each benchmark
// times the next 150 frames (3 s of the run), so all see the same stretch.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gfx/Window.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/Utils.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

Window* TheWindow() {
  static std::unique_ptr<Window> w = [] {
    auto win = std::make_unique<Window>();
    WindowOptions o;
    o.hidden = true;
    o.showOverlay = false;
    o.width = 1280;
    o.height = 720;
    o.placeholderColor = [](int, bool trigger) { return trigger ? Color{0, 0, 0, 0} : Color{0.8f, 0.7f, 0.5f, 1}; };
    if (!win->Open(o)) win.reset();
    return win;
  }();
  return w.get();
}

std::unique_ptr<World> MidRun() {
  Log::SetConsoleLevel(LogLevel::Error);
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  Vantor::Game::Utils::SeedForRun(1);
  Vantor::Game::Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
  auto w = std::make_unique<World>();
  w->System<AssetDatabase>().SetRoot(std::string(VANTOR_SOURCE_DIR) + "/content");
  w->System<SceneManager>();
  if (!w->LoadSceneNow("desert")) return nullptr;
  w->CreateGameObject("Autopilot")->AddComponent<Vantor::Game::DevAids::Autopilot>();
  for (int f = 0; f < 300; ++f) w->Frame(kDt);
  return w;
}

void SetShadows(World& w, bool on) {
  for (Light* l : w.FindObjectsOfType<Light>()) l->SetShadows(on ? LightShadows::Hard : LightShadows::None);
}

void Counters(benchmark::State& state, Window& win) {
  state.counters["draws"] = win.renderStats().meshDraws;
  state.counters["meshes"] = win.renderStats().instances;
}

void BM_GameStep(benchmark::State& state) {
  auto w = MidRun();
  if (!w) return state.SkipWithError("the desert level did not load");
  for (auto _ : state) w->Frame(kDt);
}
BENCHMARK(BM_GameStep)->Iterations(150)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
  Window* win = TheWindow();
  if (!win) return state.SkipWithError("no OpenGL 3.3 context");
  auto w = MidRun();
  if (!w) return state.SkipWithError("the desert level did not load");
  SetShadows(*w, state.range(0) != 0);
  win->DrawFrame(*w);  // meshes uploaded before timing
  for (auto _ : state) {
    win->DrawFrame(*w);
    win->Finish();
  }
  Counters(state, *win);
}
BENCHMARK(BM_Draw)->ArgName("shadows")->Arg(1)->Arg(0)->Iterations(150)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
  Window* win = TheWindow();
  if (!win) return state.SkipWithError("no OpenGL 3.3 context");
  auto w = MidRun();
  if (!w) return state.SkipWithError("the desert level did not load");
  SetShadows(*w, state.range(0) != 0);
  for (auto _ : state) {
    w->Frame(kDt);
    win->DrawFrame(*w);
    win->Finish();
  }
  Counters(state, *win);
}
BENCHMARK(BM_Frame)->ArgName("shadows")->Arg(1)->Arg(0)->Iterations(150)->Unit(benchmark::kMillisecond);

}  // namespace
