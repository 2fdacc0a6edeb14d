// Reading trees from XML and writing them back.
#include <gtest/gtest.h>

#include "BtFixture.h"
#include "engine/core/Log.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"

using namespace Vantor::Game::Behavior;
using namespace Vantor::Game::Behavior::Components;
using namespace Vantor::Game::Behavior::Components::Composites;
using bt::Act;
using bt::Root;
using engine::LogLevel;
using Texts = std::vector<std::string>;

namespace {

// Trees are built from XML text, written back with ToXmlString and compared as text, so the
// written form itself is under test. Other tests follow what the reader does with input it cannot
// use: it logs the node's name and goes on with the next one, or falls back to a default value.
// The last two work without a scene object, on nodes made in code and on a tree whose actions stay
// plain names.
TEST(BehaviorXml, WritesTwoSpaceIndentCrLfDeclarationAndAttributeOrder) {
  bt::Scene s;
  // The input differs from the expected form on purpose: the first leaf has its attributes in the
  // other order and the second has a separate end tag. Both come out with componentName first and
  // self-closed.
  auto tree = s.Build(
      "<root><selector><sequence><actionBool action=\"A\" componentName=\"BtProbe\"/>"
      "<actionVoid componentName=\"BtProbe\" action=\"V\"></actionVoid></sequence>"
      "<randomSelector timeMin=\"0.5\" timeMax=\"1\"/></selector></root>");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->rootComponent()->ToXmlString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<root>\r\n"
            "  <selector>\r\n"
            "    <sequence>\r\n"
            "      <actionBool componentName=\"BtProbe\" action=\"A\" />\r\n"
            "      <actionVoid componentName=\"BtProbe\" action=\"V\" />\r\n"
            "    </sequence>\r\n"
            "    <randomSelector timeMin=\"0.5\" timeMax=\"1\" />\r\n"
            "  </selector>\r\n"
            "</root>");
}

TEST(BehaviorXml, WriteThenReadGivesTheSameTree) {
  const std::string trees[] = {
      Root("<selector>" + Act("actionBool", "A") + "<inverter>" + Act("actionProperty", "Flag") +
           "</inverter></selector>"),
      Root("<untilFalse><sequence>" + Act("actionEnumerator", "R") + Act("actionVoid", "V") +
           "</sequence></untilFalse>"),
      Root("<randomSelector timeMin=\"0.25\" timeMax=\"3.5\"><untilTrue/><sequence/></randomSelector>"),
      Root("<selector/>" + Act("actionVoid", "W")),  // a second child of the root is kept
      Root(""),
  };
  for (const auto& xml : trees) {
    bt::Scene s;
    auto first = s.Build(xml);
    ASSERT_TRUE(first) << xml;
    // The comparison starts from the first written text, since the inputs are not in the written
    // form. Writing the reread tree has to reproduce it exactly.
    const std::string written = first->rootComponent()->ToXmlString();
    auto second = s.Build(written);
    ASSERT_TRUE(second) << written;
    EXPECT_EQ(second->rootComponent()->ToXmlString(), written);
    // ToString gives a second view of the tree, independent of the XML text.
    EXPECT_EQ(second->rootComponent()->ToString(), first->rootComponent()->ToString());
  }
}

TEST(BehaviorXml, UnknownElementsAndOtherNodesAreReportedAndSkipped) {
  bt::Scene s;
  engine::LogCapture log;
  auto tree = s.Build("<root><!-- note --><sequence>text<Selector/>" + Act("actionVoid", "V") +
                      "<![CDATA[x]]><?selector pi?></sequence></root>");
  ASSERT_TRUE(tree);
  // One error per skipped node, in document order. Names are case-sensitive, so Selector is
  // unknown, and the processing instruction is reported although its target spells a valid element
  // name: the kind of node counts too.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (Texts{"I did not find the item: #comment", "I did not find the item: #text",
                   "I did not find the item: Selector", "I did not find the item: #cdata-section",
                   "I did not find the item: selector"}));
  // The skipped nodes leave the sequence usable, and its one real child runs.
  tree->rootComponent()->BehaveResult();
  EXPECT_EQ(s.TakeTrace(), Texts{"V"});
}

TEST(BehaviorXml, DecoratorBuildsOnlyItsFirstBuildableChild) {
  bt::Scene s;
  engine::LogCapture log;
  auto tree = s.Build(Root("<inverter><!-- c --><bogus/>" + Act("actionBool", "A") +
                           "<actionBool componentName=\"Nope\" action=\"X\"/></inverter>"));
  ASSERT_TRUE(tree);
  // The later sibling is not built at all, so its bad component goes unreported.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (Texts{"I did not find the item: #comment", "I did not find the item: bogus"}));
  BComponentPtr inv = tree->rootComponent()->FirstChild();
  // An assertion, so that a wrong child count stops the test before the written form is compared.
  ASSERT_EQ(inv->childrenComponents()->size(), 1u);
  EXPECT_EQ(tree->rootComponent()->ToXmlString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n  <inverter>\r\n"
            "    <actionBool componentName=\"BtProbe\" action=\"A\" />\r\n  </inverter>\r\n</root>");

  // Nothing buildable: one empty slot, written as an empty element.
  auto empty = s.Build(Root("<untilTrue><bogus/></untilTrue>"));
  BComponentPtr until = empty->rootComponent()->FirstChild();
  ASSERT_NE(until->childrenComponents(), nullptr);
  ASSERT_EQ(until->childrenComponents()->size(), 1u);
  // The slot exists but is null, so code that walks childrenComponents has to allow for a null
  // entry.
  EXPECT_EQ((*until->childrenComponents())[0], nullptr);
}

TEST(BehaviorXml, RandomSelectorBounds) {
  struct Case {
    std::string attributes;
    float min, max;
  };
  // Each bound falls back on its own: timeMin="abc" gives 0.2 while the valid timeMax beside it is
  // kept. A decimal comma, NaN and Infinity count as unreadable, blanks around a number are
  // accepted, and neither attribute order nor an unknown attribute matters.
  const Case cases[] = {
      {"", 0.2f, 1.0f},
      {" timeMin=\"abc\" timeMax=\"2\"", 0.2f, 2.0f},
      {" timeMax=\"3\" timeMin=\"1.5\"", 1.5f, 3.0f},
      {" timeMin=\"1,5\"", 0.2f, 1.0f},
      {" timeMin=\"NaN\" timeMax=\"Infinity\"", 0.2f, 1.0f},
      {" timeMin=\" 0.75 \" other=\"9\"", 0.75f, 1.0f},
  };
  for (const auto& c : cases) {
    bt::Scene s;
    auto tree = s.Build(Root("<randomSelector" + c.attributes + "/>"));
    ASSERT_TRUE(tree);
    // FirstChild returns the base type; the cast gives null if another kind of node was built.
    auto rs = std::dynamic_pointer_cast<RandomSelector>(tree->rootComponent()->FirstChild());
    ASSERT_TRUE(rs) << c.attributes;
    EXPECT_EQ(rs->holdTime().min, c.min) << c.attributes;
    EXPECT_EQ(rs->holdTime().max, c.max) << c.attributes;
  }
}

TEST(BehaviorXml, NodesCreatedInCodeWriteTheSameForm) {
  RootSelector root(nullptr, nullptr);
  auto rs = std::make_shared<RandomSelector>(nullptr, nullptr);
  rs->SetHoldTime({0.1f, 2.5f});
  root.AddChild(rs, 0);
  // The document is kept in a local because the element pointers below lead into it.
  engine::XmlDocument doc = root.ToXml();
  ASSERT_NE(doc.DocumentElement(), nullptr);
  EXPECT_EQ(doc.DocumentElement()->name(), "root");
  const engine::XmlNode* e = doc.DocumentElement()->FirstElement();
  ASSERT_NE(e, nullptr);
  // The float 0.1f is written in short form, not with the extra digits of its binary value.
  EXPECT_EQ(e->Attribute("timeMin"), "0.1");
  EXPECT_EQ(e->Attribute("timeMax"), "2.5");
}

}  // namespace

namespace {

TEST(BehaviorXml, TreeWithoutSceneObjectKeepsActionNamesUnbound) {
  engine::TextAsset txt;
  txt.text = Root("<sequence><actionBool componentName=\"Car\" action=\"IsDead\"/><bogus/></sequence>");
  txt.SetAssetPath("checks/tree_file.xml");
  engine::LogCapture log;
  // The null second argument is the scene object. With nothing to search, Car is not looked up and
  // no error is logged for it, while the unknown element is still reported.
  Behaviors tree(&txt, nullptr, 0, true, nullptr);
  ASSERT_NE(tree.rootComponent(), nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Error), Texts{"I did not find the item: bogus"});
  // The names survive as text, so such a tree can be written out again unchanged.
  EXPECT_NE(
      tree.rootComponent()->ToXmlString().find("<actionBool componentName=\"Car\" action=\"IsDead\" />"),
      std::string::npos);
  // Both the folder and the extension are dropped from the asset path.
  EXPECT_EQ(Behaviors::ResourceName(txt), "tree_file");
  tree.Update();  // no world: nothing ticks, nothing breaks
}

}  // namespace
