// The level's rippling pool: one frame of a world holding the desert's pool
// (its 12 x 12 grid from content), its mesh read as drawing reads it, against
// the same world without the wave.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/render/MeshFilter.h"
#include "vantor/Game/Fx/FXWave.h"

using namespace engine;

namespace {

void PoolFrames(benchmark::State& state, bool wave) {
  Log::SetConsoleLevel(LogLevel::Error);
  World w;
  w.System<AssetDatabase>().SetRoot(std::string(VANTOR_SOURCE_DIR) + "/content");
  GameObject* tmpl = w.System<AssetDatabase>().LoadTemplate("RipplingPool");
  if (!tmpl) {
    state.SkipWithError("content/templates/RipplingPool.json did not load");
    return;
  }
  GameObject* pool = w.Instantiate(*tmpl, Vec3(0), Math::Identity);
  if (!wave)
    if (auto* f = pool->GetComponentInChildren<Vantor::Game::FXWave>()) f->SetEnabled(false);
  w.Frame(0.02f);
  Mesh* mesh = pool->GetComponentInChildren<MeshFilter>()->mesh();
  for (auto _ : state) {
    w.Frame(0.02f);
    benchmark::DoNotOptimize(mesh->normals().data());  // drawing reads the surface
  }
}

void BM_PoolFrame(benchmark::State& state) { PoolFrames(state, true); }
BENCHMARK(BM_PoolFrame);

void BM_PoolFrameStill(benchmark::State& state) { PoolFrames(state, false); }
BENCHMARK(BM_PoolFrameStill);

}  // namespace
