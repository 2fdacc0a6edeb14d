#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

// Notes each hook call by name; optionally wakes another behaviour in Update.
class Napper : public Behaviour {
 public:
  void FixedUpdate() override { g_calls.push_back(name() + ":fixed"); }
  void Update() override {
    g_calls.push_back(name() + ":update");
    if (wakeInUpdate) world()->Wake(wakeInUpdate);
  }
  void LateUpdate() override { g_calls.push_back(name() + ":late"); }
  void OnWake() override { g_calls.push_back(name() + ":woken"); }
  Behaviour* wakeInUpdate = nullptr;
};
const auto kRegNapper = Register<Napper, Behaviour>("TestNapper");

std::vector<std::string> Frame(World& w) {
  g_calls.clear();
  w.Frame(0.02f);
  return g_calls;
}
using Calls = std::vector<std::string>;
}  // namespace

// A sleeper is skipped in every list and keeps its place; it wakes by Wake,
// by its transform moving (told by OnWake), and leaves sleep when disabled.
TEST(Sleep, ASleeperIsSkippedKeepsItsPlaceAndWakesWhenToldOrMoved) {
  World w;
  Napper* a = w.CreateGameObject("a")->AddComponent<Napper>();
  Napper* b = w.CreateGameObject("b")->AddComponent<Napper>();
  Napper* c = w.CreateGameObject("c")->AddComponent<Napper>();
  EXPECT_FALSE(w.Sleep(b)) << "not started: in no list yet";
  Frame(w);
  ASSERT_TRUE(w.Sleep(b));
  EXPECT_TRUE(b->asleep());
  EXPECT_EQ(Frame(w), (Calls{"a:fixed", "c:fixed", "a:update", "c:update", "a:late", "c:late"}));

  // Others leaving the lists close the gaps around it; it keeps its order.
  w.CreateGameObject("d")->AddComponent<Napper>();
  w.Destroy(a->gameObject());
  Frame(w);
  w.Wake(b);
  EXPECT_FALSE(b->asleep());
  EXPECT_EQ(Frame(w), (Calls{"b:fixed", "c:fixed", "d:fixed", "b:update", "c:update", "d:update", "b:late",
                             "c:late", "d:late"}));

  // Moving its object (or a parent) wakes it at once and tells it.
  ASSERT_TRUE(w.Sleep(b));
  c->transform()->SetPosition(Vec3(1, 0, 0));
  EXPECT_TRUE(b->asleep()) << "another object moved";
  g_calls.clear();
  GameObject* parent = w.CreateGameObject("parent");
  b->transform()->SetParent(parent->transform());
  parent->transform()->SetPosition(Vec3(0, 0, 5));
  EXPECT_FALSE(b->asleep());
  EXPECT_EQ(g_calls, (Calls{"b:woken"}));
  EXPECT_EQ(Frame(w).size(), 9u);

  // Disabled while asleep: it comes back awake.
  ASSERT_TRUE(w.Sleep(b));
  b->SetEnabled(false);
  EXPECT_FALSE(b->asleep());
  b->SetEnabled(true);
  EXPECT_EQ(Frame(w), (Calls{"c:fixed", "d:fixed", "b:fixed", "c:update", "d:update", "b:update", "c:late",
                             "d:late", "b:late"}))
      << "re-enabled, it joins at the end as any enabled behaviour";
}

// Woken by a behaviour running in the same list: a place still ahead runs in
// this very pass, a place already passed runs from the next frame.
TEST(Sleep, WokenDuringTheUpdatePassItRunsThisFrameOnlyIfItsPlaceIsAhead) {
  World w;
  Napper* a = w.CreateGameObject("a")->AddComponent<Napper>();
  Napper* b = w.CreateGameObject("b")->AddComponent<Napper>();
  Napper* c = w.CreateGameObject("c")->AddComponent<Napper>();
  Frame(w);
  ASSERT_TRUE(w.Sleep(a));
  ASSERT_TRUE(w.Sleep(c));
  b->wakeInUpdate = c;
  EXPECT_EQ(Frame(w), (Calls{"b:fixed", "b:update", "c:update", "b:late", "c:late"}));
  ASSERT_TRUE(w.Sleep(c));
  b->wakeInUpdate = a;
  EXPECT_EQ(Frame(w), (Calls{"b:fixed", "b:update", "a:late", "b:late"}));
  b->wakeInUpdate = nullptr;
  EXPECT_EQ(Frame(w), (Calls{"a:fixed", "b:fixed", "a:update", "b:update", "a:late", "b:late"}));
}
