// Scene data: reading a scene of 2,000 objects with 6,000 components, and
// copying a 30-object template 1,000 times. Each has a baseline in the same
// run: the same objects made in code, so the figures read as the cost of
// the file format on top of object creation.
//
// The desert level: BM_DesertRead reads the level file as committed (its
// car, props, gifts, deployers and effects placed as template instances),
// BM_DesertReadFull the same scene written out in full, the baseline.
// BM_DesertLoadNow is the whole scene load the game does (file read, check
// before the old scene goes, build).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"
#include "engine/io/ContentWriter.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace engine;

namespace {

class BenchMover : public Behaviour {
 public:
  float speed = 1;
  Vec3 direction{0, 0, 1};
  std::string label;
};
class BenchLink : public Behaviour {
 public:
  Ref<GameObject> other;
  Ref<BenchMover> mover;
  int weight = 0;
};
class BenchTag : public Component {
 public:
  bool flag = false;
  std::vector<int> values;
};

const auto kMover = Register<BenchMover, Behaviour>("BenchMover")
                        .Field("speed", &BenchMover::speed)
                        .Field("direction", &BenchMover::direction)
                        .Field("label", &BenchMover::label);
const auto kLink = Register<BenchLink, Behaviour>("BenchLink")
                       .Field("other", &BenchLink::other)
                       .Field("mover", &BenchLink::mover)
                       .Field("weight", &BenchLink::weight);
const auto kTag = Register<BenchTag, Component>("BenchTag")
                      .Field("flag", &BenchTag::flag)
                      .Field("values", &BenchTag::values);

// One object with its three components; `ref` names another object of the file.
std::string ObjectJson(const std::string& name, const std::string& ref, const std::string& children) {
  std::string j =
      R"({"name": ")" + name + R"(", "transform": {"position": [1, 2, 3], "rotation": [0, 45, 0]},)";
  j +=
      R"("components": [{"type": "BenchMover", "fields": {"speed": 2.5, "direction": [1, 0, 0], "label": "m"}},)";
  j += R"({"type": "BenchLink", "fields": {"other": {"path": ")" + ref + R"("}, "mover": {"path": ")" + ref;
  j += R"("}, "weight": 3}}, {"type": "BenchTag", "fields": {"flag": true, "values": [1, 2, 3]}}])";
  if (!children.empty()) j += R"(, "children": [)" + children + "]";
  return j + "}";
}

// 200 roots with 9 children each: 2,000 objects, 6,000 components.
std::string SceneJson() {
  std::string objs;
  for (int r = 0; r < 200; ++r) {
    std::string root = "R" + std::to_string(r);
    std::string kids;
    for (int c = 0; c < 9; ++c) {
      if (c) kids += ",";
      kids += ObjectJson("C" + std::to_string(c), root, "");
    }
    if (r) objs += ",";
    objs += ObjectJson(root, root + "/C0", kids);
  }
  return R"({"scene": "bench", "objects": [)" + objs + "]}";
}

// A root with 29 children in three levels: 30 objects, 90 components.
std::string TemplateJson() {
  std::string level1;
  for (int a = 0; a < 5; ++a) {
    std::string level2;
    for (int b = 0; b < 4; ++b) {
      if (b) level2 += ",";
      level2 += ObjectJson("L2_" + std::to_string(b), "Zombie/L1_0", "");
    }
    if (a) level1 += ",";
    level1 += ObjectJson("L1_" + std::to_string(a), "Zombie", a < 5 ? level2 : "");
  }
  // 1 + 5 + 20 = 26; four more leaves on the root.
  for (int e = 0; e < 4; ++e) level1 += "," + ObjectJson("E" + std::to_string(e), "Zombie", "");
  return R"({"template": "Zombie", "objects": [)" + ObjectJson("Zombie", "Zombie/L1_0", level1) + "]}";
}

void BuildInCode(World& w, int roots, int children) {
  for (int r = 0; r < roots; ++r) {
    GameObject* root = w.CreateGameObject("R");
    for (int c = 0; c <= children; ++c) {
      GameObject* go = c == 0 ? root : w.CreateGameObject("C", root->transform());
      auto* m = go->AddComponent<BenchMover>();
      auto* l = go->AddComponent<BenchLink>();
      auto* t = go->AddComponent<BenchTag>();
      m->speed = 2.5f;
      l->other = root;
      l->mover = m;
      t->values = {1, 2, 3};
    }
  }
}

void BM_LoadScene_2000Objects_6000Components(benchmark::State& state) {
  const std::string text = SceneJson();
  World w;
  w.System<AssetDatabase>().SetRoot("/nonexistent");
  for (auto _ : state) {
    ContentFaults faults;
    bool ok = ContentReader(w, faults).ReadScene("bench.json", text);
    if (!ok) state.SkipWithError("the scene did not load");
    state.PauseTiming();
    w.ReplaceSceneWithEmpty("empty");
    state.ResumeTiming();
  }
  state.counters["objects"] = 2000;
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene_2000Objects_6000Components)->Unit(benchmark::kMillisecond);

// Baseline: the same 2,000 objects and 6,000 components made in code.
void BM_BuildSceneInCode_2000Objects(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    BuildInCode(w, 200, 9);
    state.PauseTiming();
    w.ReplaceSceneWithEmpty("empty");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildSceneInCode_2000Objects)->Unit(benchmark::kMillisecond);

// 1,000 copies of a 30-object template per iteration; the counter gives the
// time per copy.
void BM_Instantiate_30ObjectTemplate_1000Times(benchmark::State& state) {
  World w;
  w.System<AssetDatabase>().SetRoot("/nonexistent");
  ContentFaults faults;
  GameObject* tmpl = ContentReader(w, faults).ReadTemplate("Zombie.json", TemplateJson(), "Zombie");
  if (!tmpl) {
    state.SkipWithError("the template did not load");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) w.Instantiate(*tmpl, Vec3(static_cast<float>(i), 0, 0), Math::Identity);
    state.PauseTiming();
    w.ReplaceSceneWithEmpty("empty");
    state.ResumeTiming();
  }
  state.counters["per_copy"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Instantiate_30ObjectTemplate_1000Times)->Unit(benchmark::kMillisecond);

// Baseline: 1,000 times the same 30 objects with 90 components made in code.
void BM_Build30ObjectsInCode_1000Times(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) BuildInCode(w, 1, 29);
    state.PauseTiming();
    w.ReplaceSceneWithEmpty("empty");
    state.ResumeTiming();
  }
  state.counters["per_copy"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Build30ObjectsInCode_1000Times)->Unit(benchmark::kMillisecond);

// --- the desert level -------------------------------------------------------------

std::string ContentDir() { return std::string(VANTOR_SOURCE_DIR) + "/content"; }

std::unique_ptr<World> DesertWorld() {
  Log::SetConsoleLevel(LogLevel::Error);
  PlayerPrefs::UseMemory();
  auto w = std::make_unique<World>();
  w->System<AssetDatabase>().SetRoot(ContentDir());
  w->System<SceneManager>();
  return w;
}

std::string DesertText() {
  std::string text, error;
  ContentReader::ReadFile(ContentDir() + "/scenes/desert.json", text, error);
  return text;
}

// Reads `text` into the world again and again; templates stay loaded.
void ReadRepeatedly(benchmark::State& state, World& w, const std::string& text) {
  for (auto _ : state) {
    ContentFaults faults;
    if (!ContentReader(w, faults).ReadScene("desert.json", text)) state.SkipWithError("the scene did not load");
    state.PauseTiming();
    w.ReplaceSceneWithEmpty("empty");
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_DesertRead(benchmark::State& state) {
  auto w = DesertWorld();
  ReadRepeatedly(state, *w, DesertText());
}
BENCHMARK(BM_DesertRead)->Unit(benchmark::kMillisecond);

// Baseline: the same objects from a file without instances.
void BM_DesertReadFull(benchmark::State& state) {
  auto w = DesertWorld();
  if (!w->LoadSceneNow("desert")) {
    state.SkipWithError("the scene did not load");
    return;
  }
  const std::string full = ContentWriter(&w->System<AssetDatabase>()).ExpandInstances().WriteScene(
      "desert", w->RootGameObjects());
  w->ReplaceSceneWithEmpty("empty");
  ReadRepeatedly(state, *w, full);
}
BENCHMARK(BM_DesertReadFull)->Unit(benchmark::kMillisecond);

void BM_DesertLoadNow(benchmark::State& state) {
  auto w = DesertWorld();
  for (auto _ : state) {
    if (!w->LoadSceneNow("desert")) state.SkipWithError("the scene did not load");
    state.PauseTiming();
    w->ReplaceSceneWithEmpty("empty");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DesertLoadNow)->Unit(benchmark::kMillisecond);

}  // namespace
