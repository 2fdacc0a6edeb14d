// One frame over many behaviours, and one state-machine step.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "vantor/State/States.h"

using namespace engine;

namespace {
class Ticking : public Behaviour {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};
class Idle : public Behaviour {};

// Runs one frame before the callers begin timing, so the work of starting the behaviours stays out
// of the measured loop.
void FillWorld(World& w, int ticking, int idle) {
  for (int i = 0; i < ticking; ++i) w.CreateGameObject("t")->AddComponent<Ticking>();
  for (int i = 0; i < idle; ++i) w.CreateGameObject("i")->AddComponent<Idle>();
  w.Frame(0.02f);  // starts them
}

// 10,000 behaviours of which 10% override Update.
void BM_Frame_10000_With10PercentTicking(benchmark::State& state) {
  World w;
  FillWorld(w, 1000, 9000);
  for (auto _ : state) w.Frame(0.02f);
}
BENCHMARK(BM_Frame_10000_With10PercentTicking);

// The baseline: the 1,000 ticking behaviours alone.
void BM_Frame_1000TickingAlone(benchmark::State& state) {
  World w;
  FillWorld(w, 1000, 0);
  for (auto _ : state) w.Frame(0.02f);
}
BENCHMARK(BM_Frame_1000TickingAlone);

struct Machine {
  // Never finishes: each resume after the first goes from the co_yield round to the next one,
  // adding 1 to steps. The coroutine keeps using its Machine, which therefore has to outlive it.
  BoolRoutine StLoop() {
    for (;;) {
      ++steps;
      co_yield true;
    }
  }
  int steps = 0;
};

void BM_StateMachineStep(benchmark::State& state) {
  Machine m;
  // m is declared before s, so it is destroyed after it.
  Vantor::State::States s(Vantor::State::StateMethod(&m, &Machine::StLoop));
  for (auto _ : state) s.Update();
  benchmark::DoNotOptimize(m.steps);
}
BENCHMARK(BM_StateMachineStep);

void BM_StateMachineCompare(benchmark::State& state) {
  Machine m;
  Vantor::State::States s(Vantor::State::StateMethod(&m, &Machine::StLoop));
  // The right-hand StateMethod is made anew in each iteration, so the figure covers building it as
  // well as the comparison.
  for (auto _ : state) benchmark::DoNotOptimize(s == Vantor::State::StateMethod(&m, &Machine::StLoop));
}
BENCHMARK(BM_StateMachineCompare);
}  // namespace
