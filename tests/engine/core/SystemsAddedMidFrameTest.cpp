#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

struct Counts {
  int creator = 0, late = 0, early = 0;
};
Counts* g_counts = nullptr;

struct EarlySystem : WorldSystem {
  using WorldSystem::WorldSystem;
  int Order() const override { return -5; }
  void PostUpdate() override { ++g_counts->early; }
};
struct PadSystem : WorldSystem {
  using WorldSystem::WorldSystem;
  int Order() const override { return 20; }
};
struct CreatorSystem : WorldSystem {
  using WorldSystem::WorldSystem;
  void PostUpdate() override {
    ++g_counts->creator;
    world().System<EarlySystem>();  // first use from inside the phase
  }
};
struct LateSystem : WorldSystem {
  using WorldSystem::WorldSystem;
  int Order() const override { return 10; }
  void PostUpdate() override { ++g_counts->late; }
};

TEST(SystemsAddedMidFrame, EverySystemRunsOncePerPhaseAndTheNewOneJoinsNextPhase) {
  Counts counts;
  g_counts = &counts;
  World world;
  world.System<CreatorSystem>();
  world.System<LateSystem>();
  world.System<PadSystem>();
  world.Frame(0.02f);
  EXPECT_EQ(counts.creator, 1);
  EXPECT_EQ(counts.late, 1);
  EXPECT_EQ(counts.early, 0);
  world.Frame(0.02f);
  EXPECT_EQ(counts.creator, 2);
  EXPECT_EQ(counts.late, 2);
  EXPECT_EQ(counts.early, 1);
  g_counts = nullptr;
}

}  // namespace
