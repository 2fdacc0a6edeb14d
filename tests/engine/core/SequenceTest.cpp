#include <gtest/gtest.h>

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
  s->flag = true;
  for (int i = 0; i < 5; ++i) w.Frame(0.02f);
  EXPECT_EQ(s->log, (std::vector<std::string>{"outer:1", "inner:1"}));
  s->log.clear();
  CoHandle h = s->StartCoroutine(s->Outer());
  s->StopCoroutine(h);
  w.Frame(0.02f);
  EXPECT_EQ(s->log.size(), 2u);
}
