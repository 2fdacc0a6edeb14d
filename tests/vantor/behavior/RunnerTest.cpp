// BehaviorAI and Behaviors: building from the text resource, the timed tick
// and the build failures.
#include <gtest/gtest.h>

#include "BtFixture.h"
#include "engine/core/Log.h"
#include "vantor/Game/Behavior/BehaviorAI.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"

using namespace Vantor::Game::Behavior;
using bt::Act;
using bt::Root;
using engine::LogLevel;
using Texts = std::vector<std::string>;

namespace {

// Each test puts a BehaviorAI on a scene object, lets world frames drive it and reads what the
// leaves wrote to the probe's trace. Runner wires the XML text into the component; the tree itself
// is built in the first frame, or again when a test calls MakeBehaviour. Three outcomes are told
// apart: a working tree, a tree without root for missing or empty text, and no new tree for text
// that fails to build. TakeTrace empties the trace, so each call shows only what ran since the one
// before.
struct Runner {
  explicit Runner(const std::string& xml, float waitTime = 0, bool full = true,
                  const std::string& name = "tree_bot") {
    text.text = xml;
    text.SetAssetPath(name);
    // The fields are set after AddComponent returns, which works because the component does not
    // read them until the first frame.
    ai = s.obj->AddComponent<BehaviorAI>();
    // The component refers to this Runner's own text, so a test can edit r.text and rebuild, and a
    // Runner has to stay where it was constructed.
    ai->xmlAI = &text;
    ai->waitTime = waitTime;
    ai->updateAllTree = full;
  }
  bt::Scene s;
  engine::TextAsset text;
  BehaviorAI* ai = nullptr;
};

TEST(BehaviorRunner, TicksInTheFirstFrameAfterTimeZeroThenAfterEachWait) {
  Runner r(Root(Act("actionVoid", "V")), 0.5f);
  std::vector<int> ticked;
  for (int frame = 1; frame <= 12; ++frame) {
    r.s.world.Frame(0.2f);
    // The trace is taken in every frame, so a non-empty one means a tick in exactly this frame.
    // The twelve frames end at 2.4, before the tick due after 2.5.
    if (!r.s.TakeTrace().empty()) ticked.push_back(frame);
  }
  // 0.2 ticks (next after 0.7), 0.8 (next after 1.3), 1.4, 2.0, ...: the
  // wait counts from each tick's frame, not on a fixed grid.
  EXPECT_EQ(ticked, (std::vector<int>{1, 4, 7, 10}));
  ASSERT_NE(r.ai->behaviour(), nullptr);
  EXPECT_FLOAT_EQ(r.ai->behaviour()->waitTime(), 0.5f);
}

TEST(BehaviorRunner, WaitZeroTicksEveryFrameInWhichTimeAdvancedAndNoneWhilePaused) {
  Runner r(Root(Act("actionVoid", "V")));
  r.s.world.Frame(0.1f);
  r.s.world.Frame(0.1f);
  EXPECT_EQ(r.s.TakeTrace().size(), 2u);
  // Frames go on but time stands still, so even a wait of zero has nothing to tick on.
  r.s.world.time().timeScale = 0;
  for (int i = 0; i < 5; ++i) r.s.world.Frame(0.1f);
  EXPECT_TRUE(r.s.TakeTrace().empty());
  r.s.world.time().timeScale = 1;
  r.s.world.Frame(0.1f);
  EXPECT_EQ(r.s.TakeTrace().size(), 1u);
}

TEST(BehaviorRunner, RunnersSeeTheOtherComponentsButNoRunner) {
  Runner r(Root(Act("actionVoid", "V")));
  auto* second = r.s.obj->AddComponent<BehaviorAI>();
  second->xmlAI = &r.text;
  // Added after both runners and still expected in their lists, since the components are gathered
  // when the tree is built in the first frame.
  auto* base = r.s.obj->AddComponent<bt::BtBase>();
  r.s.world.Frame(0.1f);
  for (BehaviorAI* ai : {r.ai, second}) {
    ASSERT_NE(ai->behaviour(), nullptr);
    std::vector<engine::Component*> seen;
    for (const auto& c : ai->behaviour()->components()) seen.push_back(c.get());
    // The order is that of the object's components, with the transform first and both runners left
    // out.
    EXPECT_EQ(seen, (std::vector<engine::Component*>{r.s.obj->transform(), r.s.probe, base}));
    EXPECT_EQ(ai->behaviour()->FindComponent("BtBase"), base);
    EXPECT_EQ(ai->behaviour()->FindComponent("BehaviorAI"), nullptr);
  }
  EXPECT_EQ(r.s.TakeTrace().size(), 2u);  // both trees ticked
}

TEST(BehaviorRunner, MissingOrEmptyTextGivesATreeWithoutRoot) {
  Runner r("");
  // The capture has to exist before the first frame, in which the build logs its warning.
  engine::LogCapture log;
  r.s.world.Frame(0.1f);
  EXPECT_EQ(log.Texts(LogLevel::Warning), Texts{"No xml tree [Bot]"});
  ASSERT_NE(r.ai->behaviour(), nullptr);
  EXPECT_EQ(r.ai->behaviour()->rootComponent(), nullptr);
  EXPECT_EQ(r.ai->behaviour()->waitTime(), 0.0f);
  r.s.world.Frame(0.1f);  // ticks do nothing

  // A null resource takes the same path as an empty text: one warning.
  r.ai->xmlAI = nullptr;
  log.Clear();
  r.ai->MakeBehaviour();
  EXPECT_EQ(log.Texts(LogLevel::Warning), Texts{"No xml tree [Bot]"});
}

struct Broken {
  std::string xml;
  // The whole message in the first test that uses it, only its beginning in the second.
  std::string error;
};

TEST(BehaviorRunner, BuildFailuresLeaveTheRunnerWithoutTreeAndNameTheResource) {
  // The columns count from 1. In the second case <root> fills columns 1 to 6 and <selector> 7 to
  // 16, so the end tag opens at 17 and its name, the reported place, at 19. In the third, 300
  // blanks, 6 characters of tag and 100000 of text put the last < at 100307. In the fourth, column
  // 7 is the first zero byte after <root>.
  const Broken cases[] = {
      {"<selector>" + Act("actionVoid", "V") + "</selector>",
       "Behaviors: xml is invalid - has no root element [tree_bot]"},
      {"<root><selector></root>",
       "Behaviors: xml is malformed [tree_bot]: an end tag does not match its start tag (line 1, column 19)"},
      {std::string(300, ' ') + "<root>" + std::string(100000, 'x') + "<",
       "Behaviors: xml is malformed [tree_bot]: an end tag does not match its start tag (line 1, column "
       "100307)"},
      {"<root>" + std::string(1000, '\0') + "</root>",
       "Behaviors: xml is malformed [tree_bot]: an end tag does not match its start tag (line 1, column 7)"},
  };
  for (const auto& c : cases) {
    Runner r(c.xml);
    engine::LogCapture log;
    r.s.world.Frame(0.1f);
    // The second frame shows that a failed build is not tried again by itself: the log must still
    // hold a single error.
    r.s.world.Frame(0.1f);
    EXPECT_EQ(r.ai->behaviour(), nullptr) << c.error;
    EXPECT_EQ(log.Texts(LogLevel::Error), Texts{c.error});
    EXPECT_TRUE(r.s.TakeTrace().empty());
  }
}

TEST(BehaviorRunner, HostileDocumentsAreRefusedWithAClearError) {
  std::string deep;
  // The tags are never closed. The expected text for this case stops after the resource name,
  // leaving the reason open.
  for (int i = 0; i < 50000; ++i) deep += "<inverter>";
  // In the last case 3u << 20 gives the 3145728 bytes named in the message, three times the limit
  // of 1048576. Column 8 is the element name after <root> and its own <.
  const Broken cases[] = {
      {"<root>" + deep, "Behaviors: xml is malformed [tree_bot]: "},
      {"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">]><root>&a;</root>",
       "Behaviors: xml is malformed [tree_bot]: document type declarations are not accepted (line 1, column "
       "1)"},
      {"<root><actionBool componentName=\"" + std::string(3u << 20, 'c') + "\" action=\"A\"/></root>",
       "Behaviors: xml is malformed [tree_bot]: attribute [componentName] has 3145728 bytes, more than the "
       "limit of "
       "1048576 (line 1, column 8)"},
  };
  for (const auto& c : cases) {
    Runner r(c.xml);
    engine::LogCapture log;
    r.s.world.Frame(0.1f);
    EXPECT_EQ(r.ai->behaviour(), nullptr);
    // An assertion, because the next line reads element 0.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].substr(0, c.error.size()), c.error);
  }
}

TEST(BehaviorRunner, DeeplyNestedTreeWithinTheLimitBuildsAndTicks) {
  std::string open, close;
  for (int i = 0; i < 250; ++i) {
    open += "<inverter>";
    close = "</inverter>" + close;
  }
  Runner r(Root(open + Act("actionBool", "A") + close));
  r.s.world.Frame(0.1f);
  ASSERT_NE(r.ai->behaviour(), nullptr);
  // The leaf writes this entry, so a single A+ shows that the tick passed through all 250
  // inverters and ran it once.
  EXPECT_EQ(r.s.TakeTrace(), Texts{"A+"});
}

TEST(BehaviorRunner, MakeBehaviourKeepsTheOldTreeWhenTheNewOneFails) {
  Runner r(Root(Act("actionVoid", "V")));
  r.s.world.Frame(0.1f);
  Behaviors* before = r.ai->behaviour();
  ASSERT_NE(before, nullptr);
  // The XML is well formed but the leaf lacks its action attribute, so this build fails at a node
  // and not in the parser.
  r.text.text = "<root><actionVoid componentName=\"BtProbe\"/></root>";
  engine::LogCapture log;
  r.ai->MakeBehaviour();
  EXPECT_EQ(r.ai->behaviour(), before);
  EXPECT_EQ(log.Texts(LogLevel::Error), Texts{"ActionVoid: don't have action attribute"});

  r.text.text = Root(Act("actionVoid", "W"));
  r.ai->MakeBehaviour();
  // From here on before is only compared, not followed, since the tree it pointed to has been
  // replaced.
  EXPECT_NE(r.ai->behaviour(), before);
  // Drops the V left from the first frame, so that the next trace holds only what the new tree
  // did.
  r.s.TakeTrace();
  r.s.world.Frame(0.1f);
  EXPECT_EQ(r.s.TakeTrace(), Texts{"W"});
}

// Emptied text is not a failed build: the rebuild replaces the working tree
// with one without root, and ticks then do nothing.
TEST(BehaviorRunner, ARebuildFromEmptyTextReplacesTheTreeWithOneWithoutRoot) {
  Runner r(Root(Act("actionVoid", "V")));
  r.s.world.Frame(0.1f);
  Behaviors* before = r.ai->behaviour();
  ASSERT_NE(before, nullptr);
  r.text.text.clear();
  engine::LogCapture log;
  // Called directly, so the outcome can be checked before any further frame runs.
  r.ai->MakeBehaviour();
  EXPECT_EQ(log.Texts(LogLevel::Warning), Texts{"No xml tree [Bot]"});
  ASSERT_NE(r.ai->behaviour(), nullptr);
  EXPECT_NE(r.ai->behaviour(), before);
  EXPECT_EQ(r.ai->behaviour()->rootComponent(), nullptr);
  r.s.TakeTrace();
  r.s.world.Frame(0.1f);
  EXPECT_TRUE(r.s.TakeTrace().empty());
}

TEST(BehaviorRunner, StepModeFromTheRunnerFlag) {
  // With full set to false a tick runs one action of the sequence and the next tick goes on after
  // it, so V and W need two frames.
  Runner r(Root("<sequence>" + Act("actionVoid", "V") + Act("actionVoid", "W") + "</sequence>"), 0, false);
  r.s.world.Frame(0.1f);
  EXPECT_EQ(r.s.TakeTrace(), Texts{"V"});
  r.s.world.Frame(0.1f);
  EXPECT_EQ(r.s.TakeTrace(), Texts{"W"});
  // The runner's flag is handed on to the root node, where the tree holds it.
  EXPECT_FALSE(r.ai->behaviour()->rootComponent()->updateAllTree);
}

TEST(BehaviorRunner, XmlDocOfTheTreeIsItsRootWritten) {
  Runner r(Root(Act("actionVoid", "V")));
  r.s.world.Frame(0.1f);
  ASSERT_NE(r.ai->behaviour(), nullptr);
  EXPECT_EQ(r.ai->behaviour()->xmlDocAI().ToString(), r.ai->behaviour()->rootComponent()->ToXmlString());
  EXPECT_EQ(r.ai->behaviour()->xmlAI(), &r.text);
}

}  // namespace
