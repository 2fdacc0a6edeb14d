#include <array>
#include <vector>

#include "MenuRig.h"
#include "engine/core/Register.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"
#include "vantor/Game/UI/MenuMain/Controls/UIControls.h"
#include "vantor/Game/UI/MenuMain/UIButtonSelected.h"
#include "vantor/Game/UI/UIBackKey.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasControls;
using Vantor::Game::UI::UIBackKey;
using Vantor::Game::UI::MenuMain::UIButtonSelected;
using Vantor::Game::UI::MenuMain::Controls::UIControls;

namespace {
// Stands for the options screen the exit returns to.
struct OptionsSpy : Behaviour {
  int shown = 0;
  void Show() { ++shown; }
};
const auto kRegSpy =
    Register<OptionsSpy, Behaviour>("TestControlsOptionsSpy").Method("Show", &OptionsSpy::Show);

const Color kGrey{0.2f, 0.2f, 0.3f, 1};
const Color kTint{1, 0.8f, 0.15f, 1};

// The screen with its ten entries (a grey image and a "Text" child each),
// its exit, an animator that shows in 0.1 s, and a back key over the exit
// and a button of the screen below (the options' own exit).
struct Controls : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    GameObject* root = w.CreateUnderConstruction("Controls", canvas->transform());
    auto* anim = root->AddComponent<Animator>();
    anim->AddParameter("hide", true);
    for (const char* s :
         {"menu_controls_hide_idle", "menu_controls_show", "menu_controls_show_idle", "menu_controls_hide"})
      anim->AddState({s, 0.1f, 1, false});
    anim->AddTransition({"menu_controls_hide_idle", "menu_controls_show", {{"hide", false}}, false, 1, 0});
    anim->AddTransition({"menu_controls_show", "menu_controls_show_idle", {}, true, 1, 0});
    anim->AddTransition({"menu_controls_show_idle", "menu_controls_hide", {{"hide", true}}, false, 1, 0});
    anim->AddTransition({"menu_controls_hide", "menu_controls_hide_idle", {}, true, 1, 0});
    anim->SetDefaultState("menu_controls_hide_idle");
    screen = root->AddComponent<UIControls>();
    for (Ref<Button>* e : Entries()) *e = Entry(root);
    screen->_exit = MakeButton("exit", root);
    screen->_escapeButton = screen->_exit->gameObject()->AddComponent<UIButtonSelected>();
    screen->_buttonWriteColor = kTint;
    screen->_prefControls = &record;
    options = Object("options")->AddComponent<OptionsSpy>();
    screen->_menuOptions = options;
    w.FinishConstruction(root);

    below = MakeButton("options exit");
    GameObject* keys = Object("back key");
    back = keys->AddComponent<UIBackKey>();
    back->_buttons = {screen->_exit, below};
    below->onClick().AddListener([this] { ++belowClicks; });
    Frames(1);  // Start: the screen hides itself
  }
  Button* Entry(GameObject* root) {
    Button* b = MakeButton("entry", root);
    b->gameObject()->AddComponent<Image>()->SetColor(kGrey);
    MakeText("Text", b->gameObject());
    return b;
  }
  std::array<Ref<Button>*, 10> Entries() {
    UIControls* s = screen;
    return {&s->_inputControlJump, &s->_inputControlShoot, &s->_inputControlThrow, &s->_inputKeyUp,
            &s->_inputKeyDown,     &s->_inputKeyLeft,      &s->_inputKeyRight,     &s->_inputKeyJupmp,
            &s->_inputKeyShoot,    &s->_inputKeyThrow};
  }
  bool AllInteractable(bool v) {
    for (Ref<Button>* e : Entries())
      if ((*e)->interactable() != v) return false;
    return screen->_exit->interactable() == v;
  }
  Color Tint(const Ref<Button>& b) const { return b->GetComponent<Image>()->color(); }
  GameObject* Focused() { return w.System<EventSystem>().currentSelectedGameObject(); }
  void Shown() {
    screen->Show();
    Frames(15);
    ASSERT_TRUE(AllInteractable(true));
  }
  /// A key pressed and held for one frame, then released in the next.
  void Tap(KeyCode k) {
    input().PressKey(k);
    Frames(1);
    input().ReleaseKey(k);
    Frames(1);
  }
  InputSystem& input() { return w.System<InputSystem>(); }

  PrefDatasControls record;
  UIControls* screen = nullptr;
  OptionsSpy* options = nullptr;
  Button* below = nullptr;
  UIBackKey* back = nullptr;
  int belowClicks = 0;
};

TEST_F(Controls, ShowWaitsForTheShowStateThenFocusesShootAndExitHidesTheScreen) {
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  EXPECT_TRUE(AllInteractable(false));
  // The labels show the record's keys; the controller labels are scene text.
  EXPECT_EQ(screen->_keyboardLeft->text(), "A");
  EXPECT_EQ(screen->_keybaordSwitch->text(), "E");
  EXPECT_EQ(screen->_controlBreak.get(),
            screen->_inputControlThrow->transform()->Find("Text")->gameObject()->GetComponent<Text>());
  screen->Show();
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  Frames(3);  // still on its way in
  EXPECT_TRUE(AllInteractable(false));
  EXPECT_GE(FramesUntil([&] { return screen->_inputControlShoot->interactable(); }, 30), 0);
  EXPECT_EQ(screen->_anim->GetCurrentStateName(), "menu_controls_show_idle");
  EXPECT_TRUE(AllInteractable(true));
  EXPECT_EQ(Focused(), screen->_inputControlShoot->gameObject());

  screen->_exit->onClick().Invoke();
  Frames(2);
  EXPECT_TRUE(screen->gameObject()->activeSelf());  // hiding
  EXPECT_EQ(options->shown, 0);
  EXPECT_GE(FramesUntil([&] { return !screen->gameObject()->activeSelf(); }, 30), 0);
  EXPECT_EQ(options->shown, 1);
  EXPECT_EQ(screen->_anim->GetCurrentStateName(), "menu_controls_hide_idle");
  EXPECT_TRUE(AllInteractable(false));
}

// Enter opens the capture and is still held: nothing is taken until every key
// is up. Then keys bind (and stay bound), other keys keep the entry tinted and
// the screen locked, and Escape ends it with the focus back on the entry.
TEST_F(Controls, AKeyboardCaptureWaitsForTheReleaseBindsKeysUntilEscapeAndEscapePressesNothingElse) {
  Shown();
  const Ref<Button>& left = screen->_inputKeyLeft;
  w.System<EventSystem>().SetSelectedGameObject(left->gameObject());
  input().PressKey(KeyCode::Return);
  Frames(1);  // submit: the capture starts
  EXPECT_EQ(Tint(left), kTint);
  EXPECT_TRUE(AllInteractable(false));
  EXPECT_TRUE(screen->IsWriting());
  input().PressKey(KeyCode::Q);  // while Enter is still held
  Frames(2);
  input().PressKey(KeyCode::Escape);
  Frames(2);
  EXPECT_TRUE(screen->IsWriting()) << "Escape counts only once every key was released";
  EXPECT_EQ(record.KeyOf(PrefDatasControls::Action::Left), KeyCode::A);
  for (KeyCode k : {KeyCode::Return, KeyCode::Q, KeyCode::Escape}) input().ReleaseKey(k);
  Frames(1);

  Tap(KeyCode::D);  // right's key: the two swap
  EXPECT_EQ(record.KeyOf(PrefDatasControls::Action::Left), KeyCode::D);
  EXPECT_EQ(screen->_keyboardLeft->text(), "D");
  EXPECT_EQ(screen->_keyboardRight->text(), "A");
  Tap(KeyCode::Space);  // not a key the capture takes
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(record.KeyOf(PrefDatasControls::Action::Left), KeyCode::D);
  EXPECT_EQ(Tint(left), kTint);
  EXPECT_TRUE(AllInteractable(false));
  EXPECT_EQ(Focused(), nullptr) << "the captured keys must not move the focus";
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(screen->_keyboardLeft->text(), "Up Arrow");

  input().PressKey(KeyCode::Escape);  // a tap quicker than a frame still counts
  input().ReleaseKey(KeyCode::Escape);
  Frames(1);
  EXPECT_FALSE(screen->IsWriting());
  EXPECT_EQ(Tint(left), kGrey);
  EXPECT_TRUE(AllInteractable(true));
  EXPECT_EQ(Focused(), left->gameObject());
  EXPECT_EQ(belowClicks, 0) << "the Escape that ends a capture is not the back key";
  Frames(1);
  Tap(KeyCode::Escape);  // outside a capture it is
  EXPECT_EQ(belowClicks, 0);
  EXPECT_GE(FramesUntil([&] { return !screen->gameObject()->activeSelf(); }, 30), 0);
}

TEST_F(Controls, AControllerEntrysTintAndEscapeLockLastOneFrame) {
  Shown();
  const Ref<Button>& jump = screen->_inputControlJump;
  auto* lock = screen->_escapeButton.get();
  jump->onClick().Invoke();
  EXPECT_EQ(Tint(jump), kTint);
  EXPECT_TRUE(lock->LockEscape());
  EXPECT_TRUE(AllInteractable(false));
  Frames(1);
  EXPECT_EQ(Tint(jump), kGrey);
  EXPECT_FALSE(lock->LockEscape());
  EXPECT_TRUE(AllInteractable(true));
  EXPECT_EQ(Focused(), jump->gameObject());
  EXPECT_EQ(record.KeyOf(PrefDatasControls::Action::Jump),
            KeyCode::Space);  // a controller capture keeps nothing
}

TEST_F(Controls, AScreenSwitchedOffInAKeyboardCaptureGivesTheNavigationBack) {
  Shown();
  screen->_inputKeyUp->onClick().Invoke();
  Frames(1);
  EXPECT_FALSE(w.System<EventSystem>().sendNavigationEvents);
  screen->gameObject()->SetActive(false);  // the event system lives on into the next scene
  EXPECT_TRUE(w.System<EventSystem>().sendNavigationEvents);
  EXPECT_FALSE(screen->IsWriting());
}

TEST_F(Controls, CheckKeyboardPressTakesTheFirstHeldKeyInRowOrder) {
  const auto& keys = UIControls::CaptureKeys();
  const std::vector<KeyCode> expected = {
      KeyCode::Q, KeyCode::W, KeyCode::E, KeyCode::R, KeyCode::T, KeyCode::Y,       KeyCode::U,
      KeyCode::I, KeyCode::O, KeyCode::P, KeyCode::A, KeyCode::S, KeyCode::D,       KeyCode::F,
      KeyCode::G, KeyCode::H, KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::Z,       KeyCode::X,
      KeyCode::C, KeyCode::V, KeyCode::B, KeyCode::N, KeyCode::M, KeyCode::UpArrow, KeyCode::DownArrow};
  ASSERT_EQ(std::vector<KeyCode>(keys.begin(), keys.end()), expected);
  // Holding each key with the next one gives the earlier; alone, each is found.
  for (size_t i = 0; i < keys.size(); ++i) {
    input().PressKey(keys[i]);
    if (i + 1 < keys.size()) input().PressKey(keys[i + 1]);
    Frames(1);
    EXPECT_EQ(UIControls::CheckKeyboardPress(input()), keys[i]) << KeyName(keys[i]);
    input().ReleaseKey(keys[i]);
    Frames(1);
    EXPECT_EQ(UIControls::CheckKeyboardPress(input()), i + 1 < keys.size() ? keys[i + 1] : KeyCode::None);
    if (i + 1 < keys.size()) input().ReleaseKey(keys[i + 1]);
  }
  for (KeyCode k :
       {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Space, KeyCode::Alpha1, KeyCode::Escape})
    input().PressKey(k);
  Frames(1);
  EXPECT_EQ(UIControls::CheckKeyboardPress(input()), KeyCode::None);
  input().PressKey(KeyCode::M);  // pressed and let go between two frames
  input().ReleaseKey(KeyCode::M);
  Frames(1);
  EXPECT_EQ(UIControls::CheckKeyboardPress(input()), KeyCode::M);
  Frames(1);
  EXPECT_EQ(UIControls::CheckKeyboardPress(input()), KeyCode::None);
}

}  // namespace
