// 1,000 running tweens stepped per frame. Each case is a whole frame of a
// world holding 1,000 UI panels; the baseline is the same world with no
// tweens, so the difference is the tweens' cost per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

constexpr int kCount = 1000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kLong = 1e6f;  // never ends within a run

struct Panels {
  World world;
  std::vector<CanvasGroup*> groups;
  std::vector<RectTransform*> rects;
  Panels() {
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kCount; ++i) {
      GameObject* go = world.CreateGameObject("Panel", canvas->transform());
      rects.push_back(go->AddComponent<RectTransform>());
      groups.push_back(go->AddComponent<CanvasGroup>());
    }
  }
};

void BM_FrameWithoutTweens(benchmark::State& state) {
  Panels p;
  for (auto _ : state) p.world.Frame(kDt);
}
BENCHMARK(BM_FrameWithoutTweens);

// Alpha fades: the menus' most common tween.
void BM_Frame1000Fades(benchmark::State& state) {
  Panels p;
  for (CanvasGroup* g : p.groups) TweenAlpha(g, 1, kLong).SetEase(Ease::InOutCubic);
  for (auto _ : state) p.world.Frame(kDt);
}
BENCHMARK(BM_Frame1000Fades);

// Half fades, half anchored moves, a tenth inside sequences.
void BM_Frame1000Mixed(benchmark::State& state) {
  Panels p;
  for (int i = 0; i < kCount; ++i) {
    if (i % 10 == 0) {
      NewSequence(p.world)
          .Append(TweenAnchorY(p.rects[static_cast<size_t>(i)], 100, kLong))
          .AppendInterval(1)
          .Append(TweenAnchorY(p.rects[static_cast<size_t>(i)], 0, kLong));
    } else if (i % 2 == 0) {
      TweenAlpha(p.groups[static_cast<size_t>(i)], 1, kLong);
    } else {
      TweenAnchorX(p.rects[static_cast<size_t>(i)], -170, kLong).SetEase(Ease::OutQuart);
    }
  }
  for (auto _ : state) p.world.Frame(kDt);
}
BENCHMARK(BM_Frame1000Mixed);

}  // namespace
