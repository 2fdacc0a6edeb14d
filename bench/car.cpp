// One frame of the test track with the player car, against the same frame
// with the car's game components removed (the bare physics and engine work
// of the same scene, the rear wheels driven by a stand-in with the same torque
// rule instead).
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/InputWheel/InputManager.h"
#include "vantor/Game/MyCamera/CameraCar.h"

using namespace engine;

namespace {

constexpr int kFramesPerRun = 400;  // 8 s of driving: the car stays on the track

// The game components on the car's object tree.
const std::set<std::string> kGameTypes = {"Car",         "Wheel",     "ColliderHit", "SoundsHit",
                                          "SoundEngine", "BreakHand", "ShowHide",    "FallOutUnder"};

/// The bare run's stand-in for the game: the rear wheels drive with the car's
/// torque below its top speed, so the physics does the same work.
struct BareDriver {
  std::vector<WheelCollider*> rear;
  Rigidbody* body = nullptr;
  void Step() {
    if (!body) return;
    float torque = Math::Magnitude(body->Velocity()) * 3.6f < 40 ? 800.0f : 0.0f;
    for (WheelCollider* wc : rear) wc->motorTorque = torque;
  }
};

std::unique_ptr<World> LoadTrack(bool bare, BareDriver& driver) {
  auto w = std::make_unique<World>();
  w->System<AssetDatabase>().SetRoot(std::string(VANTOR_SOURCE_DIR) + "/content");
  w->System<SceneManager>();
  if (!w->LoadSceneNow("test_track")) return nullptr;
  if (bare) {
    GameObject* car = w->FindWithTag("Player");
    driver.body = car->GetComponent<Rigidbody>();
    std::vector<Component*> game;
    std::vector<Transform*> todo{car->transform()};
    while (!todo.empty()) {
      Transform* t = todo.back();
      todo.pop_back();
      for (Transform* c : t->children()) todo.push_back(c);
      for (Component* c : t->gameObject()->components())
        if (kGameTypes.count(c->type().name)) game.push_back(c);
      if (auto* wc = t->gameObject()->GetComponent<WheelCollider>())
        if (t->gameObject()->name() == "WheelRL" || t->gameObject()->name() == "WheelRR")
          driver.rear.push_back(wc);
    }
    for (auto* c : w->FindObjectsOfType<CameraCar>()) game.push_back(c);
    for (auto* c : w->FindObjectsOfType<Vantor::Game::Car::InputWheel::InputManager>()) game.push_back(c);
    for (Component* c : game) w->DestroyImmediate(c);
  }
  w->Frame(0.02f);
  return w;
}

void RunTrack(benchmark::State& state, bool bare) {
  Log::SetSink([](const LogEntry&) {});  // scene loads repeat; their first-launch notes are noise here
  PlayerPrefs::UseMemory();
  std::unique_ptr<World> w;
  BareDriver driver;
  int frames = kFramesPerRun;
  for (auto _ : state) {
    if (frames == kFramesPerRun) {
      state.PauseTiming();
      w.reset();
      driver = {};
      w = LoadTrack(bare, driver);
      if (!w) {
        state.SkipWithError("content/scenes/test_track.json did not load");
        return;
      }
      frames = 0;
      state.ResumeTiming();
    }
    driver.Step();
    w->Frame(0.02f);
    ++frames;
  }
}

void BM_TestTrackFrame_WithCar(benchmark::State& state) { RunTrack(state, false); }
BENCHMARK(BM_TestTrackFrame_WithCar);

void BM_TestTrackFrame_BarePhysics(benchmark::State& state) { RunTrack(state, true); }
BENCHMARK(BM_TestTrackFrame_BarePhysics);

}  // namespace
