/*
 * Drives coroutines on behaviours inside a small World and checks when they resume, stepping
 * frames of 0.02 s by hand. StartCoroutine runs the body at once up to its first wait; later
 * progress comes from Frame. The tests cover nested waits, game and real time, stopping, and how
 * long a wait holds its predicate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
class Seq : public Behaviour {
 public:
  std::vector<std::string> log;
  bool flag = false;
  Co Inner() {
    log.push_back("inner:1");
    co_await NextFrame();
    log.push_back("inner:2");
  }
  Co Outer() {
    log.push_back("outer:1");
    co_await Inner();
    log.push_back("outer:2");
    co_await Until([this] { return flag; });
    log.push_back("outer:3");
    co_await RealSeconds(0.1);
    log.push_back("outer:4");
  }
};
}  // namespace

TEST(Sequences, NestedUntilAndRealTimeWaits) {
  World w;
  auto* s = w.CreateGameObject("s")->AddComponent<Seq>();
  s->StartCoroutine(s->Outer());
  EXPECT_EQ(s->log, (std::vector<std::string>{"outer:1", "inner:1"}));
  // One frame finishes Inner and carries straight on in Outer, so "inner:2" and "outer:2" are both
  // logged before the wait on flag begins.
  w.Frame(0.02f);
  EXPECT_EQ(s->log.back(), "outer:2");
  w.Frame(0.02f);
  EXPECT_EQ(s->log.back(), "outer:2");
  s->flag = true;
  w.Frame(0.02f);
  EXPECT_EQ(s->log.back(), "outer:3");
  w.time().timeScale = 0;  // real-time waits go on under a paused game
  for (int i = 0; i < 6; ++i) w.Frame(0.02f);
  EXPECT_EQ(s->log.back(), "outer:4");
}

TEST(Sequences, GameTimeWaitsFreezeAtTimeScaleZero) {
  struct Timer : Behaviour {
    bool done = false;
    Co Run() {
      co_await Seconds(0.1);
      done = true;
    }
  };
  InitTypeTraits<Timer>();
  World w;
  auto* t = w.CreateGameObject("t")->AddComponent<Timer>();
  t->StartCoroutine(t->Run());
  w.time().timeScale = 0;
  // Twenty frames make 0.4 s of frame time, four times the wait, yet none of it counts at scale 0.
  for (int i = 0; i < 20; ++i) w.Frame(0.02f);
  EXPECT_FALSE(t->done);
  w.time().timeScale = 1;
  for (int i = 0; i < 5; ++i) w.Frame(0.02f);
  EXPECT_TRUE(t->done);
}

TEST(Sequences, DeactivationStopsAndStopCoroutineCancels) {
  World w;
  GameObject* go = w.CreateGameObject("s");
  auto* s = go->AddComponent<Seq>();
  s->StartCoroutine(s->Outer());
  go->SetActive(false);
  go->SetActive(true);
  // With flag set, a sequence that had survived the deactivation would run past Until and log
  // more, so the unchanged log shows it was dropped.
  s->flag = true;
  for (int i = 0; i < 5; ++i) w.Frame(0.02f);
  EXPECT_EQ(s->log, (std::vector<std::string>{"outer:1", "inner:1"}));
  s->log.clear();
  CoHandle h = s->StartCoroutine(s->Outer());
  s->StopCoroutine(h);
  w.Frame(0.02f);
  // Both entries come from StartCoroutine itself; a third would mean the stopped sequence resumed.
  EXPECT_EQ(s->log.size(), 2u);
}

namespace {
struct Owning {
  std::shared_ptr<int> held;
  bool operator()() const { return *held > 0; }
};
template <class F>
concept WaitableTemporary = requires(F f) { Until(std::move(f)); };
}  // namespace

// Temporaries that own something are refused at compile time (the compiler
// destroys them twice inside a co_await); named ones and plain lambdas pass.
static_assert(!WaitableTemporary<Owning>);
static_assert(WaitableTemporary<decltype([] { return true; })>);
static_assert(WaitableTemporary<std::function<bool()>>);
static_assert(requires(Owning& named) { Until(named); });

TEST(Sequences, AnOwningPredicateHoldsItsCapturesWhileWaitingAndReleasesThemOnce) {
  struct Waiter : Behaviour {
    std::shared_ptr<int> gate = std::make_shared<int>(0);
    bool done = false;
    Co Run() {
      Owning open{gate};
      co_await Until(open);
      done = true;
    }
  };
  InitTypeTraits<Waiter>();
  World w;
  auto* s = w.CreateGameObject("s")->AddComponent<Waiter>();
  const std::weak_ptr<int> watch = s->gate;
  s->StartCoroutine(s->Run());
  EXPECT_EQ(watch.use_count(), 3);  // the field, the named predicate, the wait's copy
  w.Frame(0.02f);
  *s->gate = 1;
  w.Frame(0.02f);
  EXPECT_TRUE(s->done);
  // Only the field is left: the finished coroutine has released its local and the wait's copy. A
  // second release of either would push the count lower.
  EXPECT_EQ(watch.use_count(), 1);
}
