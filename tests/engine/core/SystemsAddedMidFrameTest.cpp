#include <gtest/gtest.h>

#include <string>
#include <vector>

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


// Each phase calls only the systems that have a hook for it, in Order()
// order, frame after frame, also after others left the phase and when a
// system joins (from a hook of another) between two that have left.
std::vector<std::string>* g_log = nullptr;
void Log(const char* who, const char* phase) { g_log->push_back(std::string(phase) + ":" + who); }

struct Joiner : WorldSystem {
  using WorldSystem::WorldSystem;
  void FixedStep(float) override { Log("J", "fixed"); }
  void BeginFrame() override { Log("J", "begin"); }
  void PostUpdate() override { Log("J", "post"); }
  void PostLateUpdate() override { Log("J", "late"); }
  void Render() override { Log("J", "render"); }
};
struct SysA : WorldSystem {
  using WorldSystem::WorldSystem;
  bool addJoiner = false;
  void BeginFrame() override {
    Log("A", "begin");
    if (addJoiner) world().System<Joiner>();
  }
  void Render() override { Log("A", "render"); }
};
struct SysB : WorldSystem {
  using WorldSystem::WorldSystem;
  int Order() const override { return -1; }
  void FixedStep(float) override { Log("B", "fixed"); }
  void PostUpdate() override { Log("B", "post"); }
};
struct SysC : WorldSystem {
  using WorldSystem::WorldSystem;
  void BeginFrame() override { Log("C", "begin"); }
  void PostLateUpdate() override { Log("C", "late"); }
};
struct SysNone : WorldSystem {
  using WorldSystem::WorldSystem;
};

TEST(SystemsAddedMidFrame, EachPhaseCallsItsSystemsInOrderAndOnlyThose) {
  std::vector<std::string> log;
  g_log = &log;
  World world;
  world.System<SysA>();
  world.System<SysNone>();
  world.System<SysB>();
  world.System<SysC>();
  const auto step = static_cast<float>(world.time().fixedDeltaTime);
  const std::vector<std::string> plain = {"fixed:B", "begin:A", "begin:C", "post:B", "late:C", "render:A"};
  for (int frame = 0; frame < 3; ++frame) {
    log.clear();
    world.Frame(step);
    EXPECT_EQ(log, plain) << "frame " << frame;
  }
  // The joiner comes in during the begin phase: it misses that phase, takes
  // part from the next, and stands after A, SysNone and C (same order, later).
  world.System<SysA>().addJoiner = true;
  log.clear();
  world.Frame(step);
  EXPECT_EQ(log, (std::vector<std::string>{"fixed:B", "begin:A", "begin:C", "post:B", "post:J", "late:C", "late:J",
                                           "render:A", "render:J"}));
  world.System<SysA>().addJoiner = false;
  log.clear();
  world.Frame(step);
  EXPECT_EQ(log, (std::vector<std::string>{"fixed:B", "fixed:J", "begin:A", "begin:C", "begin:J", "post:B", "post:J",
                                           "late:C", "late:J", "render:A", "render:J"}));
  g_log = nullptr;
}

}  // namespace
