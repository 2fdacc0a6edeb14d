// Behaviour trees: one full-mode tick of a 200-node tree whose leaves are
// bool methods, and building that tree from its XML text. Baselines: the
// same 176 member calls made directly through the registry (the leaves' own
// work), and parsing the same text without building nodes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/xml/XmlDocument.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"

namespace {

using Vantor::Game::Behavior::Behaviors;

// The component that the tree's leaves call. Yes and No share one counter, so its change across a
// tick tells how many leaves ran.
class BenchProbe : public engine::Behaviour {
 public:
  // Both methods increment before comparing: from calls = 4, either one stores 5, and Yes returns
  // true where No returns false. The answers swap only on a call that wraps the counter to 0.
  bool Yes() { return ++calls != 0; }
  bool No() { return ++calls == 0; }
  unsigned calls = 0;
};
// The XML from TreeXml and the FindMethod lookups use these strings, so a rename has to be made in
// all of them.
const auto kReg = engine::Register<BenchProbe, engine::Behaviour>("BenchProbe")
                      .Method("Yes", &BenchProbe::Yes)
                      .Method("No", &BenchProbe::No);

constexpr int kSelectors = 22;
constexpr int kLeavesPerSelector = 8;  // 1 root + 1 sequence + 22 selectors + 176 leaves = 200 nodes

// A sequence of selectors; in each selector every leaf fails but the last,
// so one tick visits every node.
std::string TreeXml() {
  std::string xml = "<root><sequence>";
  for (int s = 0; s < kSelectors; ++s) {
    xml += "<selector>";
    // With 8 leaves, l = 0 to 6 write No and l = 7 writes Yes. The closing Yes makes the selector
    // succeed; if it failed, the sequence would stop there and skip the remaining selectors.
    for (int l = 0; l < kLeavesPerSelector; ++l)
      xml += std::string("<actionBool componentName=\"BenchProbe\" action=\"") +
             (l + 1 == kLeavesPerSelector ? "Yes" : "No") + "\"/>";
    xml += "</selector>";
  }
  return xml + "</sequence></root>";
}

// Behaviors is given pointers to txt and obj, so the Stage is declared before the tree and
// destroyed after it.
struct Stage {
  Stage() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    obj = world.CreateGameObject("Bench");
    probe = obj->AddComponent<BenchProbe>();
    txt.text = TreeXml();
    txt.SetAssetPath("bench_tree");
  }
  engine::World world;
  engine::GameObject* obj = nullptr;
  BenchProbe* probe = nullptr;
  engine::TextAsset txt;
};

void BM_Baseline_176DirectMemberCalls(benchmark::State& state) {
  Stage s;
  const engine::MethodInfo* yes = s.probe->type().FindMethod("Yes");
  const engine::MethodInfo* no = s.probe->type().FindMethod("No");
  for (auto _ : state) {
    bool all = true;
    for (int sel = 0; sel < kSelectors; ++sel) {
      bool any = false;
      // Seven No calls and then one Yes, 22 times over, make 176. The |= does not short-circuit,
      // so no call is skipped.
      for (int l = 0; l + 1 < kLeavesPerSelector; ++l) any |= no->callBool(s.probe);
      any |= yes->callBool(s.probe);
      all &= any;
    }
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_Baseline_176DirectMemberCalls);

void BM_Tick_200Nodes_FullMode(benchmark::State& state) {
  Stage s;
  Behaviors tree(&s.txt, s.obj, 0, true, nullptr);
  auto* root = tree.rootComponent();
  if (!root) {
    state.SkipWithError("tree did not build");
    return;
  }
  const unsigned before = s.probe->calls;
  root->BehaveResult();
  // Checked once before timing: 22 * 8 = 176 calls are expected, and a tree that stopped early
  // would report too high a leaf rate.
  if (s.probe->calls - before != kSelectors * kLeavesPerSelector) {
    state.SkipWithError("a tick did not visit every leaf");
    return;
  }
  for (auto _ : state) root->BehaveResult();
  state.counters["leaves/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSelectors * kLeavesPerSelector, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tick_200Nodes_FullMode);

void BM_Baseline_ParseXml(benchmark::State& state) {
  Stage s;
  for (auto _ : state) {
    engine::XmlDocument doc;
    benchmark::DoNotOptimize(doc.Parse(s.txt.text).ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.txt.text.size()));
}
BENCHMARK(BM_Baseline_ParseXml);

void BM_Build_200Nodes_FromXml(benchmark::State& state) {
  Stage s;
  for (auto _ : state) {
    // Built and destroyed inside the loop, so the time covers teardown too.
    Behaviors tree(&s.txt, s.obj, 0, true, nullptr);
    benchmark::DoNotOptimize(tree.rootComponent());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.txt.text.size()));
}
BENCHMARK(BM_Build_200Nodes_FromXml);

}  // namespace
