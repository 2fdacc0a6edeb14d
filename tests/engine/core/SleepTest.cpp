#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

namespace {
// In Update: notes its index, then gives its orders to the others.
class Caller : public Behaviour {
 public:
  enum class Order { sleep, wake, disable, enable };
  struct Step {
    int target;
    Order order;
  };
  void Update() override {
    g_order->push_back(index);
    for (const Step& s : steps) {
      Caller* t = (*g_all)[static_cast<size_t>(s.target)];
      switch (s.order) {
        case Order::sleep: world()->Sleep(t); break;
        case Order::wake: world()->Wake(t); break;
        case Order::disable: t->SetEnabled(false); break;
        case Order::enable: t->SetEnabled(true); break;
      }
    }
  }
  int index = 0;
  std::vector<Step> steps;
  static inline std::vector<int>* g_order = nullptr;
  static inline std::vector<Caller*>* g_all = nullptr;
};
const auto kRegCaller = Register<Caller, Behaviour>("TestCaller");
}  // namespace

// A crowd over several words of the list's bits: whatever a caller does to
// entries ahead, behind, in its own word or the next, the pass calls each
// entry as it stands when the pass gets to it, in the list's order.
TEST(Sleep, APassOverACrowdCallsEachEntryAsItStandsWhenReached) {
  using O = Caller::Order;
  struct Case {
    const char* what;
    std::vector<int> asleep;  // before the frame
    std::vector<int> disabled;
    int caller;
    std::vector<Caller::Step> steps;
    bool secondWordAsleep = false;
  };
  const Case cases[] = {
      {"wakes one ahead in its word and one in the next", {5, 70}, {}, 3, {{5, O::wake}, {70, O::wake}}},
      {"wakes one behind", {2}, {}, 10, {{2, O::wake}}},
      {"puts the next and one a word on to sleep", {}, {}, 62, {{63, O::sleep}, {126, O::sleep}}},
      {"disables the word's last and the next word's first", {}, {}, 60, {{63, O::disable}, {64, O::disable}}},
      {"enables one that joins at the end, in a new word", {}, {7}, 150, {{7, O::enable}}},
      {"a whole word asleep, one in it woken from the word before", {}, {}, 0, {{100, O::wake}}, true},
      {"the last of a word wakes the first of the next", {64}, {}, 63, {{64, O::wake}}},
      {"the next one and the one after it", {}, {}, 20, {{21, O::sleep}, {22, O::disable}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    std::vector<Caller*> all;
    std::vector<int> order;
    Caller::g_all = &all;
    Caller::g_order = &order;
    const int n = 192;  // three words
    for (int i = 0; i < n; ++i) {
      Caller* b = w.CreateGameObject("c" + std::to_string(i))->AddComponent<Caller>();
      b->index = i;
      all.push_back(b);
    }
    w.Frame(0.02f);
    for (int i : c.disabled) all[static_cast<size_t>(i)]->SetEnabled(false);
    w.Frame(0.02f);  // the gaps closed
    for (int i : c.asleep) ASSERT_TRUE(w.Sleep(all[static_cast<size_t>(i)]));
    if (c.secondWordAsleep) {
      for (int i = 64; i < 128; ++i) ASSERT_TRUE(w.Sleep(all[static_cast<size_t>(i)]));
    }
    all[static_cast<size_t>(c.caller)]->steps = c.steps;

    // The rule, entry by entry, on the list as the test keeps it.
    std::vector<Caller*> list;
    std::set<Caller*> sleeping;
    for (Caller* b : all)
      if (b->enabled()) list.push_back(b);
    for (Caller* b : all)
      if (b->asleep()) sleeping.insert(b);
    std::vector<int> want;
    for (size_t i = 0; i < list.size(); ++i) {
      Caller* b = list[i];
      if (!b || sleeping.count(b)) continue;
      want.push_back(b->index);
      for (const Caller::Step& s : b->steps) {
        Caller* t = all[static_cast<size_t>(s.target)];
        const auto at = std::find(list.begin(), list.end(), t);
        switch (s.order) {
          case O::sleep:
            if (at != list.end()) sleeping.insert(t);
            break;
          case O::wake: sleeping.erase(t); break;
          case O::disable:
            if (at != list.end()) *at = nullptr;
            sleeping.erase(t);
            break;
          case O::enable:
            if (at == list.end()) list.push_back(t);
            break;
        }
      }
    }
    order.clear();
    w.Frame(0.02f);
    EXPECT_EQ(order, want);
  }
}
