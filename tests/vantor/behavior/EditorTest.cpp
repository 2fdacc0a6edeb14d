// The tree editor's grid, menus, clipboard and saving, driven through its
// host with a scripted surface in place of the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "BtFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "support/TempFile.h"
#include "vantor/Game/Behavior/Components/Actions/ActionBool.h"
#include "vantor/Game/Behavior/Components/Actions/ActionEnumerator.h"
#include "vantor/Game/Behavior/Components/Actions/ActionProperty.h"
#include "vantor/Game/Behavior/Components/Actions/ActionVoid.h"
#include "vantor/Game/Behavior/Components/Composites/Sequence.h"
#include "vantor/Game/Behavior/Window/TreeEditor.h"
#include "vantor/Game/Behavior/Window/UnitWindow.h"
#include "vantor/Game/Behavior/Window/WinComposit.h"

using namespace Vantor::Game::Behavior;
using namespace Vantor::Game::Behavior::Components;
using bt::Act;
using bt::Root;
using Vantor::Game::Behavior::Window::TreeEditor;
using Vantor::Game::Behavior::Window::UnitWindow;
using Vantor::Game::Behavior::Window::WinComposit;

namespace {

// Answers like a window: buttons click when a test asks, menus pick the
// entry a test names, text is 7 pixels a character.
class ScriptedGui : public engine::ImmediateGui {
 public:
  // Button ids waiting to be clicked; each one is used up by the first button drawn with that id.
  std::set<std::string> clicks;
  std::string pick;  // the label to pick in the next open menu
  bool escape = false;
  std::vector<std::string> lastMenu;
  // Ids of the buttons drawn since the rig was made. It is not cleared between passes, so it shows
  // what was offered at some point, not what is on screen now.
  std::set<std::string> drawn;

  void Frame(const engine::GuiRect&, float) override {}
  bool Button(const std::string& id, const engine::GuiRect&, engine::GuiTexture, const std::string&,
              float) override {
    drawn.insert(id);
    // erase returns how many ids it removed, so a requested click fires exactly once and later
    // passes see the button unpressed.
    return clicks.erase(id) > 0;
  }
  void Box(const engine::GuiRect&, const std::string&, float) override {}
  void Image(const engine::GuiRect&, engine::GuiTexture, float) override {}
  void Tooltip(const engine::GuiRect&, const std::string&) override {}
  float TextWidth(const std::string& text) override { return 7.f * static_cast<float>(text.size()); }
  void Bezier(const engine::Vec2&, const engine::Vec2&, const engine::Color&, float) override {}
  bool KeyDown(engine::KeyCode key) override { return key == engine::KeyCode::Escape && escape; }
  engine::GuiTexture Texture(const std::string&) override { return 0; }
  // An empty pick returns the default answer. A pick that matches an entry returns its index, and
  // one that matches nothing closes the menu, so a misspelt label shows up as a missing edit and
  // not as a menu left open. If two entries share the label, the last one wins.
  MenuAnswer Menu(const std::string&, const std::vector<std::string>& entries,
                  std::vector<std::pair<std::string, float*>>) override {
    lastMenu = entries;
    MenuAnswer a;
    if (pick.empty()) return a;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == pick) {
        a.kind = MenuAnswer::Kind::Picked;
        a.index = static_cast<int>(i);
      }
    if (a.kind != MenuAnswer::Kind::Picked) a.kind = MenuAnswer::Kind::Closed;
    // One label answers one menu; a second menu opened later must be given its own.
    pick.clear();
    return a;
  }
};

/// Members of every shape under names shared across shapes.
class BtShapes : public engine::Behaviour {
 public:
  bool Prop() const { return true; }
  void Void() {}
  bool Bool() { return true; }
  engine::BoolRoutine Routine() { co_return; }
};
// The same name is published under several shapes on purpose: P has all four, Q lacks the
// property, S has only the bool method and the routine, and T only the routine. Each step down
// removes the shape that would win, which lets one test read off the whole order of preference.
const auto kShapes = engine::Register<BtShapes, engine::Behaviour>("BtShapes")
                         .Property("P", &BtShapes::Prop)
                         .Method("P", &BtShapes::Void)
                         .Method("P", &BtShapes::Bool)
                         .Method("P", &BtShapes::Routine)
                         .Method("Q", &BtShapes::Void)
                         .Method("Q", &BtShapes::Bool)
                         .Method("Q", &BtShapes::Routine)
                         .Method("S", &BtShapes::Bool)
                         .Method("S", &BtShapes::Routine)
                         .Method("T", &BtShapes::Routine);

// A tree file on disk, the scene object its actions call, and the editor.
struct EditorRig {
  // Writes the tree file first, because the editor loads it by path, then runs one pass so that
  // windows are laid out and button ids are drawn before the test looks at them.
  explicit EditorRig(const std::string& body) {
    file = dir.Write("text/tree_edit.xml", Root(body));
    editor = std::make_unique<TreeEditor>(file, scene.obj);
    Pass();
  }
  void Pass() { editor->OnGUI(gui, 1.0f); }  // a second per pass: every animation ends
  Composites::RootSelector* root() const { return editor->tree()->rootComponent(); }
  BComponentPtr Child(BComponent* n, size_t i) const { return (*n->childrenComponents())[i]; }
  int Id(BComponent* n) const { return n->window()->idWindow; }
  // Button ids have the form "what:window id", for example "add:5". The click is consumed by the
  // pass run here.
  void Click(const std::string& what, BComponent* n) {
    gui.clicks.insert(what + ":" + std::to_string(Id(n)));
    Pass();
  }
  // Presses the insertion button for position `index` among the parent's children. It needs a
  // pending add, so a Menu call that chose something to add has to come first.
  void Insert(BComponent* parent, int index) {
    gui.clicks.insert("insert:" + std::to_string(Id(parent)) + ":" +
                      std::to_string(UnitWindow::ID_WINDOW_ADD + index));
    Pass();
  }
  /// Opens a node's menu with `button` and picks `entry`.
  void Menu(const std::string& button, BComponent* n, const std::string& entry) {
    // Two passes are needed: pick is still empty during the click's pass, so the menu can open
    // there without being answered, and the next pass picks the entry.
    Click(button, n);
    gui.pick = entry;
    Pass();
  }
  // Reads in binary so that the bytes compare exactly with what was written, without line-end
  // translation.
  std::string Saved() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  /// The saved file builds the same tree as the one being edited.
  void ExpectSavedTreeIsTheEditedOne() const {
    engine::TextAsset txt;
    txt.text = Saved();
    // Parses the saved text into a second tree on the same object. Comparing the XML of both
    // trees, and not the file's bytes, leaves the file's layout out of the check.
    Behaviors reread(&txt, scene.obj, 0, true, nullptr);
    ASSERT_NE(reread.rootComponent(), nullptr);
    EXPECT_EQ(reread.rootComponent()->ToXmlString(), root()->ToXmlString());
  }

  // Members are destroyed in reverse order, so the editor goes first, while the gui, the scene and
  // the directory holding its file still exist. Keep it last when adding members.
  testsupport::TempDir dir;
  bt::Scene scene;
  ScriptedGui gui;
  std::string file;
  std::unique_ptr<TreeEditor> editor;
};

// Leaves stand 160 apart starting at 10, and a parent sits over the middle of its children: (10 +
// 330) / 2 = 170. The root has one child and so shares its x.
TEST(TreeEditorGrid, GrandchildrenInARowAndTheirParentsCentredAbove) {
  EditorRig rig("<sequence>" + Act("actionVoid", "V") + Act("actionVoid", "W") + Act("actionBool", "A") +
                "</sequence>");
  BComponent* seq = rig.Child(rig.root(), 0).get();
  float xs[3];
  for (size_t i = 0; i < 3; ++i) xs[i] = rig.Child(seq, i)->window()->rect.x;
  EXPECT_FLOAT_EQ(xs[0], 10);
  EXPECT_FLOAT_EQ(xs[1], 170);
  EXPECT_FLOAT_EQ(xs[2], 330);
  EXPECT_FLOAT_EQ(seq->window()->rect.x, 170);
  EXPECT_FLOAT_EQ(rig.root()->window()->rect.x, 170);
  EXPECT_FLOAT_EQ(rig.root()->window()->rect.y, 0);
  // The leaves are two rows below the root, so a row is 100 high.
  EXPECT_FLOAT_EQ(rig.Child(seq, 0)->window()->rect.y, 200);
  const auto* grid = rig.editor->arrangement();
  // Rows count from 0: root, sequence, leaves. The leaves are therefore row 2, and the fourth row
  // is the empty one.
  EXPECT_EQ(grid->currentRowId, 2);
  EXPECT_EQ(grid->rows.size(), 4u);  // the last row is always empty
  EXPECT_FLOAT_EQ(grid->offsetLeft.x, 0);
  // The width is the last leaf's x plus one column, 330 + 160 = 490.
  EXPECT_FLOAT_EQ(grid->areaSize.x, 490);
  EXPECT_FLOAT_EQ(grid->areaSize.y, 330);
}

// The first subtree is two leaves wide while the second is a single action, so the action has to
// move aside for leaves that are in the row below it.
TEST(TreeEditorGrid, ASecondSubtreeIsPushedClearOfTheFirst) {
  EditorRig rig("<selector><sequence>" + Act("actionVoid", "V") + Act("actionVoid", "W") + "</sequence>" +
                Act("actionBool", "A") + "</selector>");
  BComponent* sel = rig.Child(rig.root(), 0).get();
  const float seqX = rig.Child(sel, 0)->window()->rect.x;
  const float aX = rig.Child(sel, 1)->window()->rect.x;
  EXPECT_GE(aX - seqX, 160) << "windows of a row never overlap";
}

// Both inverters sit under one sequence, so a single pass draws the empty and the full case side
// by side. The ids are read after the constructor's pass, which has already filled `drawn`.
TEST(TreeEditorEdits, AOneChildNodeOffersTheAddButtonOnlyWhileEmpty) {
  EditorRig rig("<sequence><inverter/><inverter>" + Act("actionBool", "A") + "</inverter></sequence>");
  BComponent* seq = rig.Child(rig.root(), 0).get();
  const std::string empty = std::to_string(rig.Id(rig.Child(seq, 0).get()));
  const std::string full = std::to_string(rig.Id(rig.Child(seq, 1).get()));
  EXPECT_TRUE(rig.gui.drawn.count("add:" + empty));
  EXPECT_FALSE(rig.gui.drawn.count("add:" + full));
  EXPECT_TRUE(rig.gui.drawn.count("remove:" + full));
  EXPECT_TRUE(rig.gui.drawn.count("add:" + std::to_string(rig.Id(seq)))) << "a sequence always takes more";
}

// Adding takes two steps: the menu choice only prepares a node and turns on insertion mode, and
// the tree and file change when a position is clicked. isAddedUsed is static, so the mode is
// shared by all windows.
TEST(TreeEditorEdits, AnAddThroughTheMenusInsertsTheMemberAndSaves) {
  EditorRig rig("<sequence>" + Act("actionVoid", "V") + "</sequence>");
  BComponent* seq = rig.Child(rig.root(), 0).get();
  rig.Menu("add", seq, "BtProbe.W");
  EXPECT_TRUE(UnitWindow::isAddedUsed);
  EXPECT_EQ(rig.editor->saves(), 0) << "nothing is saved before the insertion";
  rig.Insert(seq, 1);
  EXPECT_FALSE(UnitWindow::isAddedUsed);
  ASSERT_EQ(seq->childrenComponents()->size(), 2u);
  // W is registered as a void method, so the menu entry must have become an ActionVoid and not
  // another action kind.
  auto* added = dynamic_cast<Actions::ActionVoid*>(rig.Child(seq, 1).get());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->actionName, "W");
  EXPECT_EQ(rig.editor->saves(), 1);
  rig.ExpectSavedTreeIsTheEditedOne();
  EXPECT_NE(rig.Saved().find("action=\"W\""), std::string::npos);
}

// The clipboard must survive a paste and hand out a fresh deep copy each time. If it gave out the
// same node twice, one node would sit at two places under one parent.
TEST(TreeEditorEdits, PastingOneCopyTwiceInsertsTwoIndependentNodes) {
  EditorRig rig("<selector><sequence>" + Act("actionVoid", "V") + "</sequence></selector>");
  BComponent* sel = rig.Child(rig.root(), 0).get();
  BComponent* seq = rig.Child(sel, 0).get();
  rig.Menu("options", seq, "Copy");
  rig.Menu("add", sel, "Paste");
  rig.Insert(sel, 1);
  rig.Menu("add", sel, "Paste");
  rig.Insert(sel, 2);
  ASSERT_EQ(sel->childrenComponents()->size(), 3u);
  BComponentPtr a = rig.Child(sel, 1), b = rig.Child(sel, 2);
  EXPECT_NE(a, b);
  EXPECT_NE(a.get(), seq);
  EXPECT_NE(a->FirstChild(), b->FirstChild()) << "the copies share no nodes";
  EXPECT_EQ(a->ToXmlString(), seq->ToXmlString());
  // Only the two insertions save; copying leaves the file alone.
  EXPECT_EQ(rig.editor->saves(), 2);
  rig.ExpectSavedTreeIsTheEditedOne();
}

// A cut differs from a copy in that the first paste moves the original node, keeping its identity.
// From the second paste on, the node already has a place in the tree, so copies are inserted.
TEST(TreeEditorEdits, ACutActionIsMovedItselfAndLaterPastesInsertCopies) {
  EditorRig rig("<selector><sequence>" + Act("actionVoid", "V") + "</sequence><sequence/></selector>");
  BComponent* sel = rig.Child(rig.root(), 0).get();
  BComponent* from = rig.Child(sel, 0).get();
  BComponent* to = rig.Child(sel, 1).get();
  // Holding a shared_ptr keeps the node alive while it is out of the tree, so the identity checks
  // below compare against a live object.
  BComponentPtr cut = rig.Child(from, 0);
  rig.Menu("options", cut.get(), "Cut");
  EXPECT_TRUE(from->childrenComponents()->empty());
  // A cut changes the tree at once, so it saves before anything is pasted.
  EXPECT_EQ(rig.editor->saves(), 1);
  rig.ExpectSavedTreeIsTheEditedOne();
  rig.Menu("add", to, "Paste");
  rig.Insert(to, 0);
  EXPECT_EQ(rig.Child(to, 0), cut) << "the first paste inserts the very node";
  EXPECT_EQ(cut->parent(), to);
  rig.Menu("add", from, "Paste");
  rig.Insert(from, 0);
  EXPECT_NE(rig.Child(from, 0), cut);
  EXPECT_EQ(rig.Child(from, 0)->ToXmlString(), cut->ToXmlString());
  rig.ExpectSavedTreeIsTheEditedOne();
}

// Choosing an entry has not touched the tree yet, so Escape only has to drop the pending node. The
// last check compares the file with the text the rig wrote, byte for byte.
TEST(TreeEditorEdits, EscapeInInsertionModeLeavesTheTreeAsItWas) {
  EditorRig rig("<sequence>" + Act("actionVoid", "V") + "</sequence>");
  const std::string before = rig.root()->ToXmlString();
  BComponent* seq = rig.Child(rig.root(), 0).get();
  rig.Menu("add", seq, "Selector");
  ASSERT_TRUE(UnitWindow::isAddedUsed);
  // Escape counts as held until it is reset, so it is lowered right after the one pass that should
  // see it.
  rig.gui.escape = true;
  rig.Pass();
  rig.gui.escape = false;
  EXPECT_FALSE(UnitWindow::isAddedUsed);
  EXPECT_EQ(rig.root()->ToXmlString(), before);
  EXPECT_EQ(rig.editor->saves(), 0);
  EXPECT_EQ(rig.Saved(), Root("<sequence>" + Act("actionVoid", "V") + "</sequence>"));
}

// Confirming the menu only starts the fade. The node leaves the tree in the following pass, whose
// full second ends the animation.
TEST(TreeEditorEdits, DeletingWaitsForTheAnimationThenRemovesAndSaves) {
  EditorRig rig("<sequence>" + Act("actionVoid", "V") + Act("actionVoid", "W") + "</sequence>");
  BComponent* seq = rig.Child(rig.root(), 0).get();
  rig.Menu("delete", rig.Child(seq, 0).get(), "Delete V");
  EXPECT_EQ(seq->childrenComponents()->size(), 2u) << "still there while it fades";
  rig.Pass();
  ASSERT_EQ(seq->childrenComponents()->size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<Actions::AAction>(rig.Child(seq, 0))->actionName, "W");
  rig.ExpectSavedTreeIsTheEditedOne();
  // Removing the sequence takes its remaining child W along, which leaves a root with no children.
  // That empty tree must also save and load again.
  rig.Menu("remove", seq, "Remove sequence");
  rig.Pass();
  EXPECT_EQ(rig.root()->FirstChild(), nullptr);
  rig.ExpectSavedTreeIsTheEditedOne();
}

// The choices are, in order: two members, no member, an extra colon, an unknown component, an
// unknown member, a paste with nothing copied in this test, and plain nonsense. Each must leave
// insertion mode off and no node pending.
TEST(TreeEditorEdits, AddChoicesOfTheWrongShapeDoNothing) {
  EditorRig rig("<sequence/>");
  auto* win = dynamic_cast<WinComposit*>(rig.Child(rig.root(), 0)->window());
  ASSERT_NE(win, nullptr);
  for (const char* choice : {"Add-Actions:BtProbe|V|W", "Add-Actions:BtProbe", "Add-Actions:A:B|V",
                             "Add-Actions:Nobody|V", "Add-Actions:BtProbe|Nothing", "Paste", "bogus"}) {
    SCOPED_TRACE(choice);
    win->EventAddComponent(choice);
    EXPECT_FALSE(UnitWindow::isAddedUsed);
    EXPECT_EQ(win->unitToAdd, nullptr);
  }
}

TEST(TreeEditorEdits, CreateActionTakesPropertyThenVoidThenBoolThenRoutine) {
  EditorRig rig("<sequence/>");
  // The component is added after the rig built its editor, so that editor's catalogue does not
  // have it; hence the new editor below.
  rig.scene.obj->AddComponent<BtShapes>();
  rig.editor.reset();  // a catalogue with the new component
  rig.editor = std::make_unique<TreeEditor>(rig.file, rig.scene.obj);
  rig.Pass();
  auto* win = dynamic_cast<WinComposit*>(rig.Child(rig.root(), 0)->window());
  ASSERT_NE(win, nullptr);
  struct Case {
    const char* member;
    const std::string& kind;
  };
  // Each row names the shape that wins once the stronger ones are absent.
  const Case cases[] = {{"P", Actions::ActionProperty::NAME},
                        {"Q", Actions::ActionVoid::NAME},
                        {"S", Actions::ActionBool::NAME},
                        {"T", Actions::ActionEnumerator::NAME}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    win->CreateAction("BtShapes", c.member);
    ASSERT_NE(win->unitToAdd, nullptr);
    EXPECT_EQ(win->unitToAdd->name(), c.kind);
    // Ends the pending add, so that the next case starts from a clean state.
    win->HideAdd();
  }
}

// A node that ran is lit at 1 and falls back to USED_COLOR_OFF within the one-second pass that
// follows.
TEST(TreeEditorRun, AStepTicksOnceAndWhatRanIsLitThenFades) {
  EditorRig rig("<sequence>" + Act("actionVoid", "V") + "</sequence>");
  // Drops whatever was traced while the rig was set up, so the next check sees only the step's own
  // calls.
  rig.scene.TakeTrace();
  rig.editor->Step();
  EXPECT_EQ(rig.scene.TakeTrace(), std::vector<std::string>{"V"});
  BComponent* leaf = rig.Child(rig.Child(rig.root(), 0).get(), 0).get();
  EXPECT_FLOAT_EQ(leaf->usedUnitColor(), 1);
  rig.Pass();
  EXPECT_FLOAT_EQ(leaf->usedUnitColor(), UnitWindow::USED_COLOR_OFF);
}

// Saving goes through a temporary file beside the real one. When that cannot be opened, the old
// file must stay whole, the save must not be counted and exactly one error must name the file.
TEST(TreeEditorSave, AFailedWriteIsReportedAndTheFileKeepsItsTree) {
  EditorRig rig("<sequence>" + Act("actionVoid", "V") + "</sequence>");
  const std::string before = rig.Saved();
  // A directory already holding the temporary file's name makes opening it for writing fail.
  std::filesystem::create_directory(rig.file + ".saving");  // the temporary file cannot be made
  // The capture has to exist before the insertion, since the insertion triggers the save that
  // logs.
  engine::LogCapture log;
  BComponent* seq = rig.Child(rig.root(), 0).get();
  rig.Menu("add", seq, "BtProbe.W");
  rig.Insert(seq, 1);
  EXPECT_EQ(rig.editor->saves(), 0);
  EXPECT_EQ(rig.Saved(), before);
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find(rig.file + " is unchanged"), std::string::npos);
}

}  // namespace
