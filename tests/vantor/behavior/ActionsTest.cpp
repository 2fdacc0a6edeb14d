// Action leaves: building from elements, binding by name, the catalogue and
// every failure with its log text.
#include <gtest/gtest.h>

#include "BtFixture.h"
#include "engine/core/Log.h"
#include "vantor/Game/Behavior/Components/Actions/ActionBool.h"
#include "vantor/Game/Behavior/Components/Actions/ActionEnumerator.h"
#include "vantor/Game/Behavior/Components/Actions/ActionProperty.h"
#include "vantor/Game/Behavior/Components/Actions/ActionVoid.h"
#include "vantor/Game/Behavior/ComponentsManager.h"

using namespace Vantor::Game::Behavior;
using namespace Vantor::Game::Behavior::Components;
using namespace Vantor::Game::Behavior::Components::Actions;
using bt::Act;
using bt::Root;
using engine::LogLevel;
using Texts = std::vector<std::string>;

namespace {

// Gives null when the root's first child is not an action, for example a sequence, so it suits
// trees with a single leaf under the root.
std::shared_ptr<AAction> FirstAction(const Behaviors& tree) {
  return std::dynamic_pointer_cast<AAction>(tree.rootComponent()->FirstChild());
}

TEST(BehaviorActions, EachKindCallsItsMember) {
  bt::Scene s;
  // A false flag turned round by the inverter lets the sequence go on to A. If the property were
  // not read, or read as true, "A+" would be missing from the trace. The property leaf itself
  // leaves no entry.
  s.probe->flag = false;
  auto tree =
      s.Build(Root("<sequence>" + Act("actionVoid", "V") + "<inverter>" + Act("actionProperty", "Flag") +
                   "</inverter>" + Act("actionBool", "A") + "</sequence>"));
  ASSERT_TRUE(tree);
  tree->rootComponent()->BehaveResult();
  EXPECT_EQ(s.TakeTrace(), (Texts{"V", "A+"}));
}

TEST(BehaviorActions, RoutineLeafStepsThroughTheRunThenRestartsIt) {
  bt::Scene s;
  s.probe->routineValues = {true, false, true};
  auto tree = s.Build(Root(Act("actionEnumerator", "R")));
  ASSERT_TRUE(tree);
  auto leaf = FirstAction(*tree);
  // Building the tree must not run any of the routine's body; the first start comes with the first
  // tick.
  EXPECT_EQ(s.probe->routineStarts, 0);  // the run exists but has not stepped
  std::vector<std::optional<bool>> got;
  for (int i = 0; i < 5; ++i) got.push_back(leaf->BehaveResult({}).result);
  // Calls 1 to 3 give the routine's own values. Call 4 finds it ended and answers true, and call 5
  // begins a second run with its first value, hence two starts.
  EXPECT_EQ(got, (std::vector<std::optional<bool>>{true, false, true, true, true}));
  EXPECT_EQ(s.probe->routineStarts, 2);
  // A copy made in the middle of a run starts from the routine's beginning;
  // the original goes on with its own run.
  auto midway = std::dynamic_pointer_cast<ActionEnumerator>(leaf->Copy(nullptr));
  ASSERT_TRUE(midway);
  std::vector<std::optional<bool>> fromCopy, fromOriginal;
  for (int i = 0; i < 2; ++i) fromCopy.push_back(midway->BehaveResult({}).result);
  fromOriginal.push_back(leaf->BehaveResult({}).result);
  // The original had taken one value of its second run, so its next is false. Had the copy shared
  // that run, it would have given false and true here, and the original would have found the end
  // and answered true.
  EXPECT_EQ(fromCopy, (std::vector<std::optional<bool>>{true, false}));
  EXPECT_EQ(fromOriginal, (std::vector<std::optional<bool>>{false}));

  // A routine that ends at once gives true on every call and restarts each time.
  bt::Scene e;
  auto empty = e.Build(Root(Act("actionEnumerator", "R")));
  auto routine = FirstAction(*empty);
  // Each call both starts and ends a run, so three calls make three starts.
  for (int i = 0; i < 3; ++i) {
    ReturnResult r = routine->BehaveResult({});
    EXPECT_EQ(r.result, true);
    EXPECT_TRUE(r.isAction);
  }
  EXPECT_EQ(e.probe->routineStarts, 3);
  // A copy starts its own run.
  auto copy = std::dynamic_pointer_cast<ActionEnumerator>(routine->Copy(nullptr));
  ASSERT_TRUE(copy);
  // The copy is bound to the same member, although its run is separate.
  EXPECT_EQ(copy->action().member, routine->action().member);
}

// One element to build and the full text of the single error it must log. Whether a tree still
// comes out depends on the test using it.
struct BuildFailure {
  std::string element;
  std::string error;
};

// A missing action attribute gives no tree at all, unlike a wrong component name, which leaves a
// leaf in place. Texts are compared whole, so the "[]" that ends only the ActionBool one matters.
TEST(BehaviorActions, MissingActionAttributeFailsTheWholeBuild) {
  const BuildFailure cases[] = {
      {"<actionBool componentName=\"BtProbe\"/>", "ActionBool: don't have action attribute []"},
      {"<actionProperty componentName=\"BtProbe\"/>", "ActionProperty: don't have action attribute"},
      {"<actionVoid componentName=\"BtProbe\"/>", "ActionVoid: don't have action attribute"},
      {"<actionEnumerator componentName=\"BtProbe\"/>", "ActionEnumerator: don't have action attribute"},
  };
  for (const auto& c : cases) {
    bt::Scene s;
    engine::LogCapture log;
    // Nothing after the fault is built: the later unknown element is not reported.
    auto tree = s.Build(Root("<sequence>" + c.element + "<bogus/></sequence>"));
    EXPECT_EQ(tree, nullptr) << c.element;
    // Compared with a list of one, so a second error, such as one about the bogus element, would
    // fail the test too.
    EXPECT_EQ(log.Texts(LogLevel::Error), Texts{c.error}) << c.element;
  }
}

// The build succeeds here, and the leaf keeps the same text in messageError that went to the log.
// A componentName left out is reported as an empty name in the brackets. The texts must match
// letter for letter, spelling included.
TEST(BehaviorActions, WrongComponentNameKeepsAnUnboundLeafMarkedAsAnError) {
  const BuildFailure cases[] = {
      {"<actionBool componentName=\"Nope\" action=\"A\"/>",
       "ActionBool: wrong component name [Nope] for menthod: [A]"},
      {"<actionVoid componentName=\"Nope\" action=\"V\"/>",
       "ActionVoid: wrong component name [Nope] for menthod: [V]"},
      {"<actionProperty componentName=\"Nope\" action=\"Flag\"/>",
       "ActionProperty: wrong component name [Nope] for menthod: [Flag]"},
      {"<actionEnumerator componentName=\"Nope\" action=\"R\"/>",
       "ActionEnumerator: wrong component name [Nope] for menthod: [R]"},
      {"<actionBool action=\"A\"/>", "ActionBool: wrong component name [] for menthod: [A]"},
      // The type name must match exactly.
      {"<actionBool componentName=\"btprobe\" action=\"A\"/>",
       "ActionBool: wrong component name [btprobe] for menthod: [A]"},
  };
  for (const auto& c : cases) {
    bt::Scene s;
    engine::LogCapture log;
    auto tree = s.Build(Root(c.element));
    ASSERT_TRUE(tree) << c.element;
    EXPECT_EQ(log.Texts(LogLevel::Error), Texts{c.error});
    auto leaf = FirstAction(*tree);
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->isError);
    EXPECT_EQ(leaf->messageError, c.error);
    EXPECT_FALSE(leaf->action());
    // An unbound leaf answers with no value and the tick goes on.
    tree->rootComponent()->BehaveResult();
    // An empty trace shows that no member of the probe ran during the tick.
    EXPECT_TRUE(s.TakeTrace().empty());
  }
}

// The component is found but the member does not fit. The leaf stays unbound as with a wrong
// component name, yet isError stays false and messageError empty, so the log is the only sign. A
// property such as Flag does not count as a method, and a method with a parameter is refused even
// for actionVoid.
TEST(BehaviorActions, MethodMissingOrOfAnotherShapeIsOnlyLogged) {
  const BuildFailure cases[] = {
      {Act("actionVoid", "A"),
       " --- [BtProbe.A] returns bool, this action needs a method that returns nothing; Bot; A"},
      {Act("actionBool", "V"),
       " --- [BtProbe.V] returns nothing, this action needs a method that returns bool; Bot; V"},
      {Act("actionEnumerator", "A"),
       " --- [BtProbe.A] returns bool, this action needs a method that returns a bool routine; Bot; A"},
      {Act("actionBool", "Nope"), " --- [BtProbe] has no public method [Nope]; Bot; Nope"},
      {Act("actionBool", "Flag"), " --- [BtProbe] has no public method [Flag]; Bot; Flag"},
      {Act("actionVoid", "Push"),
       " --- [BtProbe.Push] takes a parameter, this action needs a method that returns nothing; Bot; Push"},
  };
  for (const auto& c : cases) {
    // A new scene and capture for each case keep one case's error out of the next comparison.
    bt::Scene s;
    engine::LogCapture log;
    auto tree = s.Build(Root(c.element));
    ASSERT_TRUE(tree) << c.element;
    EXPECT_EQ(log.Texts(LogLevel::Error), Texts{c.error});
    auto leaf = FirstAction(*tree);
    EXPECT_FALSE(leaf->action());
    EXPECT_FALSE(leaf->isError);
    EXPECT_EQ(leaf->messageError, "");
  }
}

// Unlike a missing method, a missing property does mark the leaf, and the logged text differs from
// the one kept in messageError. A exists on the probe, but as a method, so the property lookup
// must not accept it.
TEST(BehaviorActions, PropertyMissingMarksTheLeaf) {
  bt::Scene s;
  engine::LogCapture log;
  auto tree = s.Build(Root(Act("actionProperty", "A")));
  ASSERT_TRUE(tree);
  EXPECT_EQ(log.Texts(LogLevel::Error), Texts{" --- property don't find: A"});
  auto leaf = FirstAction(*tree);
  EXPECT_TRUE(leaf->isError);
  EXPECT_EQ(leaf->messageError, "ActionProperty: I can't find property [A]");

  // A catalogue entry that is not a readable bool property.
  engine::LogCapture log2;
  const engine::MethodInfo* method = s.probe->type().FindMethod("A");
  ASSERT_NE(method, nullptr);
  // Hands the property lookup an entry that does exist but describes a method; it must give an
  // empty result and log why.
  EXPECT_FALSE(AAction::FindProperty(s.probe, *method));
  EXPECT_EQ(log2.Texts(LogLevel::Error), Texts{" --- [A] is not a readable bool property"});
}

// Several methods of one name stop the build and give no tree, whereas a name that is not found
// only costs the leaf its binding.
TEST(BehaviorActions, AmbiguousNameFailsTheWholeBuild) {
  bt::Scene s;
  // Added before Build, which looks the component up by its type name while making the leaf.
  s.obj->AddComponent<bt::BtOverloads>();
  engine::LogCapture log;
  auto tree = s.Build(Root("<actionVoid componentName=\"BtOverloads\" action=\"Push\"/>"));
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            Texts{"Ambiguous match found: [BtOverloads] has several public methods named [Push]"});
}

TEST(BehaviorActions, InheritedMembersBindAndOverridesResolveToTheSubclass) {
  bt::Scene s;
  auto* derived = s.obj->AddComponent<bt::BtDerived>();
  engine::LogCapture log;
  auto tree =
      s.Build(Root("<sequence><actionProperty componentName=\"BtDerived\" action=\"IsReady\"/>"
                   "<actionBool componentName=\"BtDerived\" action=\"Check\"/>"
                   "<actionVoid componentName=\"BtDerived\" action=\"Go\"/></sequence>"));
  ASSERT_TRUE(tree);
  // Checks entries of every level, so even a warning while binding inherited members would fail.
  EXPECT_TRUE(log.Entries().empty());
  auto seq = tree->rootComponent()->FirstChild();
  for (const auto& leaf : *seq->childrenComponents()) {
    auto a = std::dynamic_pointer_cast<AAction>(leaf);
    // Inherited members too must be bound to the derived component, not to the separate BtProbe on
    // the same object.
    EXPECT_EQ(a->action().component.get(), derived);
  }
  // Index 1 is the Check leaf, following the order of the elements above.
  ReturnResult check = (*seq->childrenComponents())[1]->BehaveResult({});
  EXPECT_EQ(check.result, true);  // the override, not the base
}

// The action comes before the component name here, so binding has to wait until both have been
// read. The unknown attribute must neither fail the build nor disturb the other two.
TEST(BehaviorActions, AttributesReadInAnyOrderAndOthersAreIgnored) {
  bt::Scene s;
  auto tree = s.Build(Root("<actionBool extra=\"1\" action=\"A\" componentName=\"BtProbe\"/>"));
  ASSERT_TRUE(tree);
  auto leaf = FirstAction(*tree);
  EXPECT_EQ(leaf->actionName, "A");
  EXPECT_EQ(leaf->componentName, "BtProbe");
  EXPECT_TRUE(leaf->action());
}

TEST(BehaviorActions, CatalogueListsOwnAndBaseMembersUpToTheEngineBase) {
  bt::Scene s;
  // Has to come before the catalogue is made, since the catalogue is built from the object's
  // components.
  s.obj->AddComponent<bt::BtDerived>();
  ComponentsManager catalogue(*s.obj);
  EXPECT_EQ(catalogue.componentsNames(), (Texts{"BtDerived", "BtProbe", "Transform"}));
  const GroupComponentMethods* g = catalogue.GetActionsFromComponent("BtDerived");
  // Names of different kinds are merged into one sorted list. The sizes below add up to it: one
  // property (IsReady), two bool methods (Check twice) and two void ones (Extra and Go) make five.
  ASSERT_NE(g, nullptr);
  // Check is declared by both classes, so it is listed twice.
  EXPECT_EQ(g->allActions(), (Texts{"Check", "Check", "Extra", "Go", "IsReady"}));
  EXPECT_EQ(g->allProperties().size(), 1u);
  EXPECT_EQ(g->allBool().size(), 2u);
  EXPECT_EQ(g->allVoid().size(), 2u);
  EXPECT_EQ(catalogue.GetActionsFromComponent("Nope"), nullptr);

  const GroupComponentMethods* probe = catalogue.GetActionsFromComponent("BtProbe");
  ASSERT_NE(probe, nullptr);
  // Members with a payload cannot be leaves.
  EXPECT_EQ(probe->allActions(), (Texts{"A", "B", "C", "Flag", "R", "V", "W"}));
  // R is the probe's one routine.
  EXPECT_EQ(probe->allEnumerators().size(), 1u);
}

// Leaves can also be made straight from a catalogue entry and a component, without a tree. They
// then have no parent and no manager, but must still bind and answer when ticked.
TEST(BehaviorActions, CatalogueEntriesBindLeaves) {
  bt::Scene s;
  ComponentsManager catalogue(*s.obj);
  const GroupComponentMethods* g = catalogue.GetActionsFromComponent("BtProbe");
  ASSERT_NE(g, nullptr);
  for (const engine::MethodInfo* m : g->allBool()) {
    ActionBool leaf(m->name, "BtProbe", *m, s.probe);
    EXPECT_TRUE(leaf.action());
    EXPECT_EQ(leaf.parent(), nullptr);
    EXPECT_EQ(leaf.behaviorManager(), nullptr);
    // Only the presence of a value is checked, as the bool methods may answer differently.
    EXPECT_TRUE(leaf.BehaveResult({}).result.has_value());
  }
  engine::LogCapture log;
  // Gives a bool method to a leaf that needs one returning nothing. The error ends after the
  // object's name; the same mismatch in a built tree adds the action's name as well.
  ActionVoid wrong("A", "BtProbe", *g->allBool().front(), s.probe);
  EXPECT_FALSE(wrong.action());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            Texts{" --- [BtProbe.A] returns bool, this action needs a method that returns nothing; Bot"});
}

TEST(BehaviorActions, SecondComponentOfOneTypeIsReportedInTheCatalogue) {
  bt::Scene s;
  s.obj->AddComponent<bt::BtProbe>();
  // Started after the second probe is added and before the catalogue is made, so it holds just
  // what building the catalogue logs.
  engine::LogCapture log;
  ComponentsManager catalogue(*s.obj);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            Texts{"ComponentsManager: [Bot] has a second [BtProbe] component; only the first is listed"});
  // The repeated type appears once, so a name still stands for a single group.
  EXPECT_EQ(catalogue.componentsNames(), (Texts{"BtProbe", "Transform"}));
}

// The leaf outlives its component here. It must then answer with no value rather than false, so a
// vanished component is not taken for a failed condition, and the result is still marked as an
// action's. The probe must not be used after it is destroyed.
TEST(BehaviorActions, LeafWhoseComponentIsDestroyedAnswersWithNoValue) {
  bt::Scene s;
  auto tree = s.Build(Root(Act("actionBool", "A")));
  ASSERT_TRUE(tree);
  auto leaf = FirstAction(*tree);
  s.world.DestroyImmediate(s.probe);
  ReturnResult r = leaf->BehaveResult({});
  EXPECT_FALSE(r.result.has_value());
  EXPECT_TRUE(r.isAction);
}

}  // namespace
