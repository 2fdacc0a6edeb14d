// Tick semantics of the inner nodes and the root's stepping loop.
#include <gtest/gtest.h>

#include "BtFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Components/Composites/Selector.h"
#include "vantor/Game/Behavior/Components/Composites/Sequence.h"
#include "vantor/Game/Behavior/Components/Decorators/Inverter.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilTrue.h"
#include "vantor/Game/Behavior/Window/UnitWindow.h"

using namespace Vantor::Game::Behavior;
using namespace Vantor::Game::Behavior::Components;
using namespace Vantor::Game::Behavior::Components::Composites;
using namespace Vantor::Game::Behavior::Components::Decorators;
using bt::Act;
using bt::Root;
using Trace = std::vector<std::string>;

namespace {

// A answers false, so the selector goes on to B, whose true ends it, all within one tick. Index 0
// and an empty current() show that nothing is carried over into the next tick.
TEST(BehaviorNodes, SelectorFullModeFinishesInOneTickAndResetsIndex) {
  bt::Scene s;
  s.probe->fallback = {false, true, true};
  auto tree =
      s.Build(Root("<selector>" + Act("actionBool", "A") + Act("actionBool", "B") + "</selector>"), true);
  ASSERT_TRUE(tree);
  tree->rootComponent()->BehaveResult();
  EXPECT_EQ(s.TakeTrace(), (Trace{"A-", "B+"}));
  auto* sel = dynamic_cast<Selector*>(tree->rootComponent()->FirstChild().get());
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->index, 0);
  EXPECT_FALSE(tree->rootComponent()->current().has_value());
}

// In step mode a tick ends after one action. B's true is only passed up to the root in the third
// tick, which therefore runs no action, and the fourth starts again at A.
TEST(BehaviorNodes, SelectorStepModeRunsOneActionPerTickThenClimbsThenStartsOver) {
  bt::Scene s;
  s.probe->fallback = {false, true, true};
  auto tree =
      s.Build(Root("<selector>" + Act("actionBool", "A") + Act("actionBool", "B") + "</selector>"), false);
  ASSERT_TRUE(tree);
  RootSelector* root = tree->rootComponent();
  const Trace perTick[] = {{"A-"}, {"B+"}, {}, {"A-"}, {"B+"}};
  for (const auto& expected : perTick) {
    root->BehaveResult();
    EXPECT_EQ(s.TakeTrace(), expected);
  }
}

// In full mode each tick is a complete run, and a false from B stops it before C. In step mode the
// same run is spread over ticks, with one empty tick for the climb to the root before A comes
// round again: A+, B-, nothing, A+.
TEST(BehaviorNodes, SequenceBothModes) {
  struct Case {
    bool full;
    std::array<bool, 3> values;
    std::vector<Trace> ticks;
  };
  const Case cases[] = {
      {true, {true, true, true}, {{"A+", "B+", "C+"}, {"A+", "B+", "C+"}}},
      {true, {true, false, true}, {{"A+", "B-"}, {"A+", "B-"}}},
      {false, {true, false, true}, {{"A+"}, {"B-"}, {}, {"A+"}}},
      {false, {true, true, true}, {{"A+"}, {"B+"}, {"C+"}, {}, {"A+"}}},
  };
  for (const auto& c : cases) {
    // Each case gets its own scene, so that neither trace nor tree state leaks into the next.
    bt::Scene s;
    s.probe->fallback = c.values;
    auto tree = s.Build(Root("<sequence>" + Act("actionBool", "A") + Act("actionBool", "B") +
                             Act("actionBool", "C") + "</sequence>"),
                        c.full);
    ASSERT_TRUE(tree);
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      tree->rootComponent()->BehaveResult();
      EXPECT_EQ(s.TakeTrace(), c.ticks[i]) << "full " << c.full << " tick " << i;
    }
  }
}

// Both parents are needed to show that an empty composite gives no answer at all: a true would
// stop the selector before V, and a false would stop the sequence before V.
TEST(BehaviorNodes, EmptyCompositeIsSkippedByItsParent) {
  for (const char* parent : {"selector", "sequence"}) {
    bt::Scene s;
    auto tree = s.Build(
        Root(std::string("<") + parent + "><sequence/>" + Act("actionVoid", "V") + "</" + parent + ">"));
    ASSERT_TRUE(tree);
    tree->rootComponent()->BehaveResult();
    EXPECT_EQ(s.TakeTrace(), (Trace{"V"})) << parent;
  }
  // Called directly, an empty composite hands back what it was given.
  Sequence empty(nullptr, nullptr);
  EXPECT_FALSE(empty.BehaveResult({}).result.has_value());
  EXPECT_EQ(empty.BehaveResult(ReturnResult(nullptr, false)).result, false);
}

// untilTrue repeats as long as its child answers true and finishes at the first false; untilFalse
// is the mirror image. A repeat waits for the next tick even in full mode, while the finishing
// answer lets the sequence go on to V in the same tick.
TEST(BehaviorNodes, UntilNodesRepeatTheirChildOncePerTickInFullMode) {
  struct Case {
    const char* until;
    std::deque<bool> values;
  };
  const Case cases[] = {{"untilTrue", {true, true, false}}, {"untilFalse", {false, false, true}}};
  for (const auto& c : cases) {
    bt::Scene s;
    s.probe->queue[0] = c.values;
    auto tree = s.Build(Root(std::string("<sequence><") + c.until + ">" + Act("actionBool", "A") + "</" +
                             c.until + ">" + Act("actionVoid", "V") + "</sequence>"));
    ASSERT_TRUE(tree);
    // The first two queued values are equal, so v0 serves for both repeats and v2 for the answer
    // that ends them.
    const std::string v0 = c.values[0] ? "A+" : "A-";
    const std::string v2 = c.values[2] ? "A+" : "A-";
    const Trace perTick[] = {{v0}, {v0}, {v2, "V"}};
    for (const auto& expected : perTick) {
      tree->rootComponent()->BehaveResult();
      EXPECT_EQ(s.TakeTrace(), expected) << c.until;
    }
  }
}

// The repeats cost one tick each, as in full mode, but here V also needs a tick of its own and the
// climb to the root takes another. In the sixth tick the queue is used up, so A answers from its
// fallback, which is true.
TEST(BehaviorNodes, UntilNodesInStepModeRunOneActionPerTick) {
  bt::Scene s;
  s.probe->queue[0] = {true, true, false};
  auto tree = s.Build(Root("<sequence><untilTrue>" + Act("actionBool", "A") + "</untilTrue>" +
                           Act("actionVoid", "V") + "</sequence>"),
                      false);
  ASSERT_TRUE(tree);
  const Trace perTick[] = {{"A+"}, {"A+"}, {"A-"}, {"V"}, {}, {"A+"}};
  for (const auto& expected : perTick) {
    tree->rootComponent()->BehaveResult();
    EXPECT_EQ(s.TakeTrace(), expected);
  }
}

TEST(BehaviorNodes, InverterAndUntilAnswersCalledDirectly) {
  auto child = std::make_shared<Sequence>(nullptr, nullptr);
  // Nodes made with null arguments have no parent and no tree, which is enough to call them
  // directly.
  Inverter inv(nullptr, nullptr);
  EXPECT_EQ(inv.BehaveResult({}).result, std::nullopt);  // no children: passes through
  inv.AddChild(child, 5);
  // An empty result means the node is entered from above, so it answers with a descent into its
  // child. A result with a value is the child's answer coming back, and that is what gets
  // inverted.
  ReturnResult enter = inv.BehaveResult({});
  EXPECT_TRUE(enter.IsDescend());
  EXPECT_EQ(enter.componentNext, child);
  EXPECT_EQ(inv.BehaveResult(ReturnResult(nullptr, true)).result, false);
  EXPECT_EQ(inv.BehaveResult(ReturnResult(nullptr, false)).result, true);

  UntilTrue until(nullptr, nullptr);
  // A false from the child finishes the node: it answers true and sets isUntilTrue.
  ReturnResult r = until.BehaveResult(ReturnResult(nullptr, false));
  EXPECT_EQ(r.result, true);
  EXPECT_TRUE(r.isUntilTrue);
  EXPECT_EQ(until.BehaveResult(ReturnResult(nullptr, true)).result, true);  // no children array
}

// In these trees a repeating or choosing node sits over children that may never give an answer, so
// a stepping loop that waited for one would spin for ever. The loop below has no check on results:
// returning from every tick is the test, and a failure shows as a hang. An unknown component still
// builds a tree.
TEST(BehaviorNodes, ShapesThatWouldNeverEndATickStillEndIt) {
  const std::string shapes[] = {
      Root("<untilTrue><sequence/></untilTrue>"),
      Root("<untilFalse><selector/></untilFalse>"),
      Root("<untilTrue><sequence><sequence/></sequence></untilTrue>"),
      Root("<untilFalse><selector><inverter/></selector></untilFalse>"),
      Root("<inverter><selector/></inverter>"),
      Root("<randomSelector><sequence/></randomSelector>"),
      Root("<untilTrue><actionBool componentName=\"Nobody\" action=\"X\"/></untilTrue>"),
      Root("<sequence><untilTrue><sequence/></untilTrue>" + Act("actionVoid", "V") + "</sequence>"),
  };
  for (bool full : {true, false})
    for (const auto& xml : shapes) {
      bt::Scene s;
      // Takes in what these odd trees log; nothing is asserted about it.
      engine::LogCapture log;
      auto tree = s.Build(xml, full);
      ASSERT_TRUE(tree) << xml;
      // Several ticks are run because state left by one tick could trap the next.
      for (int i = 0; i < 5; ++i) tree->rootComponent()->BehaveResult();
    }
  // The last shape still reaches the action after the degenerate until node.
  bt::Scene s;
  // Index 7 is the last entry of `shapes`, so a shape added to the end leaves this line correct,
  // but one inserted earlier does not.
  auto tree = s.Build(shapes[7]);
  tree->rootComponent()->BehaveResult();
  EXPECT_EQ(s.TakeTrace(), (Trace{"V"}));
}

// Even with no children a tick marks the root as used, which is why the colour reads 1.
TEST(BehaviorNodes, RootWithoutChildrenDoesNothing) {
  RootSelector root(nullptr, nullptr);
  root.BehaveResult();
  EXPECT_FALSE(root.current().has_value());
  EXPECT_EQ(root.usedUnitColor(), 1.0f);
}

TEST(BehaviorNodes, RandomRangeAndIndexOdds) {
  // With the bounds the wrong way round, the second one is returned.
  EXPECT_EQ(RandomSelector::RandomRange(3.0f, 1.0f), 1.0f);
  engine::Random::SetSeed(7);
  for (int i = 0; i < 100; ++i) {
    float v = RandomSelector::RandomRange(0.2f, 1.0f);
    EXPECT_GE(v, 0.2f);
    EXPECT_LE(v, 1.0f);
  }
  struct Case {
    int children;
    std::vector<double> odds;
  };
  // The odds fit a uniform value over 0 to children - 1 that is rounded to the nearest index. For
  // three children, 0 to 0.5 gives 0, 0.5 to 1.5 gives 1 and 1.5 to 2 gives 2, so the end indexes
  // get half the share of the middle one.
  const Case cases[] = {{1, {1.0}}, {2, {0.5, 0.5}}, {3, {0.25, 0.5, 0.25}}};
  for (const auto& c : cases) {
    RandomSelector rs(nullptr, nullptr);
    for (int i = 0; i < c.children; ++i) rs.AddChild(std::make_shared<Sequence>(nullptr, nullptr), i);
    // A fixed seed makes the counts repeatable. With 20000 draws the standard deviation of a share
    // is at most about 0.0035, so the tolerance of 0.02 leaves ample room.
    engine::Random::SetSeed(12345);
    std::vector<int> counts(static_cast<size_t>(c.children), 0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) ++counts[static_cast<size_t>(rs.randomIndex())];
    for (size_t i = 0; i < counts.size(); ++i)
      EXPECT_NEAR(counts[i] / static_cast<double>(n), c.odds[i], 0.02)
          << c.children << " children, index " << i;
  }
}

TEST(BehaviorNodes, RandomSelectorHoldsItsChoiceForFourTimesTheBoundInGameTime) {
  bt::Scene s;
  // Equal bounds remove the randomness from the hold: the draw is exactly 1, and four times that
  // is 4 seconds.
  auto tree = s.Build(Root("<randomSelector timeMin=\"1\" timeMax=\"1\">" + Act("actionBool", "A") +
                           Act("actionBool", "B") + "</randomSelector>"));
  ASSERT_TRUE(tree);
  auto* rs = dynamic_cast<RandomSelector*>(tree->rootComponent()->FirstChild().get());
  ASSERT_NE(rs, nullptr);
  // At half speed a frame of 0.06 s advances game time by 0.03 s, so the 300 frames cover 9 s. A
  // hold measured in real time would end at other frames.
  s.world.time().timeScale = 0.5f;
  std::vector<float> draws;  // game time of each new hold end
  for (int frame = 0; frame < 300; ++frame) {
    s.world.Frame(0.06f);
    // currentTime is the game time at which the hold ends, so a change across a tick marks a new
    // draw.
    const float before = rs->currentTime;
    tree->rootComponent()->BehaveResult();
    if (rs->currentTime != before) {
      // A new draw happens only once the previous hold is over, and holds 4 s.
      EXPECT_GT(tree->gameTime(), before);
      EXPECT_FLOAT_EQ(rs->currentTime, tree->gameTime() + 4.0f);
      draws.push_back(tree->gameTime());
    }
  }
  // Frames of 0.03 s of game time: holds begin at 0.03, then at the first
  // frames past 4.03 and 8.05.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_NEAR(draws[0], 0.03f, 1e-4);
  // The first hold ends at 4.03. Frame 134 is at 4.02, still inside it, and frame 135 at 4.05 is
  // the first one past it. The next hold ends at 8.05, which frame 269 at 8.07 is the first to
  // pass.
  EXPECT_NEAR(draws[1], 4.05f, 1e-4);
  EXPECT_NEAR(draws[2], 8.07f, 1e-4);

  // With game time stopped, 300 frames of 0.1 s are 30 s of real time, far more than a hold lasts,
  // and still neither the choice nor its end may change.
  s.world.time().timeScale = 0;
  const int index = rs->currentIndex;
  const float hold = rs->currentTime;
  for (int frame = 0; frame < 300; ++frame) {
    s.world.Frame(0.1f);
    tree->rootComponent()->BehaveResult();
  }
  EXPECT_EQ(rs->currentIndex, index);
  EXPECT_EQ(rs->currentTime, hold);
}

TEST(BehaviorNodes, FirstSeedMixesTheGeneratorAndTheLocalClock) {
  // The fixed clock value has different high and low halves, so the test can tell that only the
  // low 32 bits, 0x9ABCDEF0, enter the seed.
  RandomSelector::SetSeedClock([] { return int64_t{0x123456789ABCDEF0}; });
  engine::Random::SetSeed(99);
  const float u = engine::Random::Value();
  // Seeding with 99 again makes FirstSeed draw the same u that was just read.
  engine::Random::SetSeed(99);
  RandomSelector::FirstSeed();
  // The top bit is set, so as a signed number this is -1698898192. The sum is formed in signed
  // arithmetic and only then turned into the unsigned seed.
  const int32_t low = static_cast<int32_t>(0x9ABCDEF0u);
  EXPECT_EQ(engine::Random::Seed(), static_cast<uint32_t>(static_cast<int>(u * 100) + low));
  // The clock is static and would otherwise stay fixed for the tests that run later.
  RandomSelector::SetSeedClock(nullptr);
}

TEST(BehaviorNodes, EditingChildren) {
  auto sel = std::make_shared<Selector>(nullptr, nullptr);
  // A node without children has no array at all, not an empty one, so callers must check for null.
  // RemoveAllChildren returns it to that state.
  EXPECT_EQ(sel->childrenComponents(), nullptr);
  auto a = std::make_shared<Sequence>(nullptr, nullptr);
  auto b = std::make_shared<Sequence>(nullptr, nullptr);
  auto c = std::make_shared<Sequence>(nullptr, nullptr);
  sel->AddChild(a, 0);
  // Inserting shifts later children: adding a at 0 and b at 0 gives b, a, and then c at 1 gives b,
  // c, a.
  sel->AddChild(b, 0);
  sel->AddChild(c, 1);
  ASSERT_EQ(sel->childrenComponents()->size(), 3u);
  EXPECT_EQ((*sel->childrenComponents())[0], b);
  EXPECT_EQ((*sel->childrenComponents())[1], c);
  EXPECT_EQ(a->parent(), sel.get());
  sel->RemoveChild(c.get());
  EXPECT_EQ(sel->childrenComponents()->size(), 2u);
  // Removal also clears the child's parent link; c itself lives on through the test's own pointer.
  EXPECT_EQ(c->parent(), nullptr);
  sel->RemoveAllChildren();
  EXPECT_EQ(sel->childrenComponents(), nullptr);

  // One-child kinds keep only the newest child, whatever the index.
  Inverter inv(nullptr, nullptr);
  inv.AddChild(a, 0);
  // Index 3 is past the end, yet accepted: a one-child node replaces a with b.
  inv.AddChild(b, 3);
  ASSERT_EQ(inv.childrenComponents()->size(), 1u);
  EXPECT_EQ(inv.FirstChild(), b);
}

// Counts hook calls in place of showing anything. The counters are static and shared by all
// windows, because the factory creates the windows and the test holds none of them.
struct CountingWindow : Window::UnitWindow {
  explicit CountingWindow(BComponent& unit) : UnitWindow(unit) {}
  static inline int kept = 0, faded = 0, made = 0;
  void KeepVisible() override { ++kept; }
  void WaitFadeOffFroUnits() override { ++faded; }
};

TEST(BehaviorNodes, EditorHooksAreNoOpsWithoutAnEditorAndReachWindowsWithOne) {
  auto sel = std::make_shared<Selector>(nullptr, nullptr);
  // Without a factory there is nothing to create a window, so asking for one gives null.
  EXPECT_EQ(sel->window(), nullptr);
  Window::UnitWindow::SetFactory([](BComponent& unit) {
    ++CountingWindow::made;
    return std::make_unique<CountingWindow>(unit);
  });
  auto sub = std::make_shared<Sequence>(nullptr, nullptr);
  sub->AddChild(std::make_shared<Sequence>(nullptr, nullptr), 0);
  // Building the subtree above already calls the hooks, so the counts are reset to cover only the
  // add that follows.
  CountingWindow::kept = CountingWindow::faded = 0;
  sel->AddChild(sub, 0);
  EXPECT_EQ(CountingWindow::kept, 2);  // the added subtree
  // The fade is requested once for the whole add, whereas KeepVisible reaches both nodes of the
  // subtree.
  EXPECT_EQ(CountingWindow::faded, 1);
  Window::UnitWindow* w = sel->window();
  EXPECT_NE(w, nullptr);
  EXPECT_EQ(sel->window(), w);  // one per node
  // The factory is static as well; clearing it lets later tests run without windows.
  Window::UnitWindow::SetFactory(nullptr);
}

TEST(BehaviorNodes, CopiesStartFreshAndTheRootCopiesToItself) {
  bt::Scene s;
  auto tree =
      s.Build(Root("<selector><randomSelector timeMin=\"0.5\" timeMax=\"2\">" + Act("actionBool", "A") +
                   "</randomSelector>" + Act("actionVoid", "V") + "</selector>"));
  ASSERT_TRUE(tree);
  RootSelector* root = tree->rootComponent();
  // The root is not duplicated: copying it gives back the same object.
  EXPECT_EQ(root->Copy(nullptr).get(), root);
  auto sel = std::dynamic_pointer_cast<Selector>(root->FirstChild());
  // A non-zero index on the original makes the copy's 0 below prove that running state is not
  // copied.
  sel->index = 2;
  auto copy = std::dynamic_pointer_cast<Selector>(sel->Copy(nullptr));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->index, 0);
  EXPECT_EQ(copy->parent(), nullptr);
  // The copy has no parent until it is inserted, but it already belongs to the same tree, and its
  // children point to the new parent. Settings such as timeMin and timeMax carry over, while the
  // hold timer starts at 0.
  EXPECT_EQ(copy->behaviorManager(), tree.get());
  auto rs = std::dynamic_pointer_cast<RandomSelector>((*copy->childrenComponents())[0]);
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->parent(), copy.get());
  EXPECT_EQ(rs->timeMin, 0.5f);
  EXPECT_EQ(rs->timeMax, 2.0f);
  EXPECT_EQ(rs->currentTime, 0.0f);
  EXPECT_EQ(copy->ToString(), sel->ToString());
}

TEST(BehaviorNodes, TextFormsForLogs) {
  bt::Scene s;
  auto tree = s.Build(Root("<selector>" + Act("actionBool", "A") + "<inverter>" + Act("actionVoid", "V") +
                           "</inverter><untilTrue/><sequence/></selector>"));
  ASSERT_TRUE(tree);
  // Composites put their children on separate lines, while one-child nodes print theirs inline. An
  // empty until node prints nothing after its colon, but an empty sequence keeps its line breaks,
  // so the whitespace here is part of the expected text.
  EXPECT_EQ(tree->rootComponent()->ToString(),
            "[RootSelector: \n\n[Selector: \n\n[ActionBool: BtProbe.A]\n[Inverter: [ActionVoid: BtProbe.V]]"
            "\n[UntilTrue: ]\n[Sequence: \n \n] \n]\n]");
  EXPECT_EQ(Location(2, 3).ToString(), "L [2,3]");
}

}  // namespace
