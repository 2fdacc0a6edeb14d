#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

// Records every hook and sequence step with the frame it ran in.
class Recorder : public Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    StartCoroutine(Sequence());
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  Co Sequence() {
    Note("seq:start");
    co_await NextFrame();
    Note("seq:next-frame");
    co_await EndOfFrame();
    Note("seq:end-of-frame");
    co_await Seconds(0.05);
    Note("seq:seconds");
  }
  void Note(const std::string& what) {
    g_log.push_back(std::to_string(world()->time().frameCount) + " " + what);
  }
};

class UpdateOnly : public Behaviour {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

class Plain : public Behaviour {};

const auto kRegRecorder = Register<Recorder, Behaviour>("TestRecorder");
const auto kRegUpdateOnly = Register<UpdateOnly, Behaviour>("TestUpdateOnly");
const auto kRegPlain = Register<Plain, Behaviour>("TestPlain");
}  // namespace

TEST(FrameOrder, HooksAndSequencesRunInTheirPhases) {
  g_log.clear();
  World w;
  GameObject* go = w.CreateGameObject("rec");
  go->AddComponent<Recorder>();
  // Frame 0 (creation): Awake and OnEnable at once.
  for (int i = 0; i < 4; ++i) w.Frame(0.02f);
  w.Destroy(go);
  w.Frame(0.02f);

  const std::vector<std::string> expected = {
      "0 Awake",
      "0 OnEnable",
      // frame 1: Start (runs the sequence to its first wait), one fixed step, Update, LateUpdate
      "1 Start",
      "1 seq:start",
      "1 FixedUpdate",
      "1 Update",
      "1 LateUpdate",
      // frame 2: the sequence resumes after Update, then waits for the end of this frame
      "2 FixedUpdate",
      "2 Update",
      "2 seq:next-frame",
      "2 LateUpdate",
      "2 seq:end-of-frame",
      "3 FixedUpdate",
      "3 Update",
      "3 LateUpdate",
      // 0.05 s after frame 2 (time 0.04 -> 0.09): frame 5 at time 0.10
      "4 FixedUpdate",
      "4 Update",
      "4 LateUpdate",
      "5 FixedUpdate",
      "5 Update",
      "5 seq:seconds",
      "5 LateUpdate",
      // destruction at the end of the frame
      "5 OnDisable",
      "5 OnDestroy",
  };
  EXPECT_EQ(g_log, expected);
}

TEST(FrameOrder, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  struct Counter : Behaviour {
    void FixedUpdate() override { ++steps; }
    int steps = 0;
  };
  InitTypeTraits<Counter>();
  World w;
  auto* c = w.CreateGameObject("c")->AddComponent<Counter>();
  w.Frame(0.05f);  // 2 steps, 0.01 left over
  EXPECT_EQ(c->steps, 2);
  w.Frame(0.01f);  // 0.02 accumulated
  EXPECT_EQ(c->steps, 3);
  w.time().timeScale = 0;
  for (int i = 0; i < 10; ++i) w.Frame(0.1f);
  EXPECT_EQ(c->steps, 3);
  EXPECT_FLOAT_EQ(w.time().deltaTime, 0.f);
  EXPECT_NEAR(w.time().unscaledTime, 1.06, 1e-6);
  w.time().timeScale = 1;
  w.Frame(1.0f);  // clamped to 1/3 s: 16 steps
  EXPECT_EQ(c->steps, 3 + 16);
}

TEST(FrameOrder, OnlyOverridingBehavioursAreListed) {
  World w;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = w.CreateGameObject("o");
    if (i % 5 == 0)
      go->AddComponent<UpdateOnly>();
    else
      go->AddComponent<Plain>();
  }
  w.Frame(0.02f);
  EXPECT_EQ(w.liveBehaviourCount(1), 2u);  // update list
  EXPECT_EQ(w.liveBehaviourCount(0), 0u);  // fixed list
  EXPECT_EQ(w.liveBehaviourCount(2), 0u);  // late list
}

TEST(FrameOrder, InstantiatedDuringUpdateStartsNextFrame) {
  g_log.clear();
  struct Spawner : Behaviour {
    void Update() override {
      if (!spawned) {
        spawned = true;
        GameObject* g = world()->CreateGameObject("child");
        g->AddComponent<Recorder>();
      }
    }
    bool spawned = false;
  };
  InitTypeTraits<Spawner>();
  World w;
  w.CreateGameObject("s")->AddComponent<Spawner>();
  w.Frame(0.02f);  // frame 1: spawner starts and spawns; Awake/OnEnable now
  w.Frame(0.02f);  // frame 2: the new one starts
  ASSERT_GE(g_log.size(), 4u);
  EXPECT_EQ(g_log[0], "1 Awake");
  EXPECT_EQ(g_log[1], "1 OnEnable");
  EXPECT_EQ(g_log[2], "2 Start");
}

// The end-of-frame pass is left out when nothing waits for it: a wait for
// the end of the frame begun anywhere (a Start, an Update, a LateUpdate, a
// sequence resumed after Update, a sequence resumed at the end of the frame
// itself) still ends in the right frame, and a frame between them has none.
namespace {
class EndWaiter : public Behaviour {
 public:
  void Start() override { StartCoroutine(Wait("start")); }
  void Update() override {
    if (time().frameCount == 2) StartCoroutine(Wait("update"));
    if (time().frameCount == 2) StartCoroutine(Chain());
  }
  void LateUpdate() override {
    if (time().frameCount == 5) StartCoroutine(Wait("late"));
  }
  Co Wait(std::string who) {
    co_await EndOfFrame();
    Note(who);
  }
  Co Chain() {
    co_await NextFrame();
    co_await EndOfFrame();
    Note("after-next-frame");
    co_await EndOfFrame();
    Note("chained");
  }
  void Note(const std::string& what) { g_log.push_back(std::to_string(time().frameCount) + " " + what); }
};

TEST(FrameOrder, EndOfFrameWaitsEndInTheirFrameWhereverTheyBegin) {
  InitTypeTraits<EndWaiter>();
  g_log.clear();
  World w;
  w.CreateGameObject("e")->AddComponent<EndWaiter>();
  for (int i = 0; i < 7; ++i) w.Frame(0.02f);
  const std::vector<std::string> expected = {"1 start", "2 update", "3 after-next-frame", "4 chained", "5 late"};
  EXPECT_EQ(g_log, expected);
}
}  // namespace
