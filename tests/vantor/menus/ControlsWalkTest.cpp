// The controls screen as it ships in the menu scene, reached from the options
// with the keyboard and mouse injected as the window would feed them.
#include <string>

#include "MenuSceneRig.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct ControlsWalk : menus::MenuSceneRig {
  std::string Label(const std::string& entry) {
    return At("Controls Screen/Panel/Keyboard/" + entry + "/Text")->GetComponent<Text>()->text();
  }
};

TEST_F(ControlsWalk,
       FromTheOptionsAKeyIsChosenWithTheKeyboardTheFocusStaysOnTheScreenAndBackLeadsToTheOptions) {
  LogCapture quiet;
  Seconds(2);
  Click("Menu/Options");
  Seconds(2.6f);
  Click("Options Screen/Panel/Controls");
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(Alpha("Controls Screen"), 1);
  EXPECT_EQ(Focused(), At("Controls Screen/Panel/Controller/_inputControlShoot"));

  // The options stay interactable behind: no move from any entry of this
  // screen may land on them.
  for (Transform* column : At("Controls Screen/Panel")->transform()->children())
    for (Transform* t : column->children()) {
      if (!t->gameObject()->GetComponent<Selectable>()) continue;
      for (KeyCode k : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) {
        w.System<EventSystem>().SetSelectedGameObject(t->gameObject());
        Key(k);
        ASSERT_NE(Focused(), nullptr);
        EXPECT_TRUE(Focused()->transform()->IsChildOf(At("Controls Screen/Panel")->transform()))
            << t->gameObject()->name() << " " << KeyName(k) << " goes to " << Focused()->name();
      }
    }

  // Down from shoot's column to the keyboard's left entry, Enter, a new key, Escape.
  w.System<EventSystem>().SetSelectedGameObject(At("Controls Screen/Panel/Keyboard/_inputKeyLeft"));
  input().PressKey(KeyCode::Return);
  w.Frame(0.02f);
  Key(KeyCode::Z);  // Enter is still held: not taken
  input().ReleaseKey(KeyCode::Return);
  w.Frame(0.02f);
  EXPECT_EQ(Label("_inputKeyLeft"), "A");
  Key(KeyCode::J);
  EXPECT_EQ(Label("_inputKeyLeft"), "J");
  Key(KeyCode::Escape);
  EXPECT_EQ(Focused(), At("Controls Screen/Panel/Keyboard/_inputKeyLeft"));
  EXPECT_EQ(PlayerPrefs::GetString("_keyLeft"), "J");
  EXPECT_FLOAT_EQ(Alpha("Options Screen"), 1) << "that Escape was the capture's";

  // Escape now is the back key: the screen fades and the options are shown.
  Key(KeyCode::Escape);
  Seconds(0.6f);
  EXPECT_FALSE(At("Controls Screen")->activeSelf());
  EXPECT_FLOAT_EQ(Alpha("Options Screen"), 1);
  EXPECT_FLOAT_EQ(Alpha("Menu/Options"), 0);
}

}  // namespace
