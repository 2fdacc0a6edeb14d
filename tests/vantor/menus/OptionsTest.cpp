/*
 * Tests of the options screen in a headless world: the resolution chooser, the panel with its
 * sliders and buttons, and the switches, down to what the stored choices do to a level's light and
 * cameras. Each fixture makes its objects under construction, fills the components' fields and
 * only then finishes them, so no component comes to life with its links half set. The tests then
 * act through key presses, clicks and slider values, step the world frame by frame, and read the
 * outcome from the preference record, the Screen system and PlayerPrefs. The records are plain
 * fixture members handed out by address, so components made by one test work on the same data.
 */
#include <cmath>
#include <string>
#include <vector>

#include "MenuRig.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "vantor/Game/MyCamera/CameraMove.h"
#include "vantor/Game/MyCamera/CameraViewSwitch.h"
#include "vantor/Game/MyCamera/LightShadow.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasView.h"
#include "vantor/Game/UI/MenuMain/Options/ResolutionOption.h"
#include "vantor/Game/UI/MenuMain/Options/UIOptionSwitch.h"
#include "vantor/Game/UI/MenuMain/Options/UIOptions.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasOptions;
using Vantor::Game::Preferences::PrefDatasView;
using namespace Vantor::Game::UI::MenuMain::Options;
using Vantor::Game::UI::MenuMain::Start::UIStart;

namespace {

// --- the resolution chooser ---------------------------------------------------------------

struct Resolutions : menus::MenuRig {
  // The headless screen: 800x600, 1024x768, 1280x720 (current), 1366x768, 1600x900, 1920x1080.
  ResolutionOption* Make() {
    label = Object("Label");
    // The option receives the label's transform and nothing else from this group, so both hints
    // and the text have to be reachable from it as children of the label.
    left = Object("left hit", label);
    right = Object("right hit", label);
    MakeText("Text", label);
    GameObject* go = w.CreateUnderConstruction("Resolution", canvas->transform());
    go->AddComponent<RectTransform>();
    // The option's own object takes the focus in the arrow test, so it carries a Button.
    go->AddComponent<Button>();
    auto* option = go->AddComponent<ResolutionOption>();
    option->_resolutionLabel = label->transform();
    option->_prefOption = &prefs;
    w.FinishConstruction(go);
    return option;
  }
  // One frame with the key down and one with it up, so that the next Press() counts as a new press
  // and not as a key still held. Each call also moves time on by 2/60 s, which the hints use to
  // fade.
  void Press(KeyCode key) {
    input().PressKey(key);
    w.Frame(1.0f / 60);
    input().ReleaseKey(key);
    w.Frame(1.0f / 60);
  }
  InputSystem& input() { return w.System<InputSystem>(); }
  Screen& screen() { return w.System<Screen>(); }
  PrefDatasOptions prefs;
  // These follow the latest Make(). A second call leaves the earlier option in the world but
  // points label, left and right at the new objects.
  GameObject* label = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
};

// The start index is the position of the screen's current size in its list, counted from 0:
// 1280x720 is the third entry, so 2. A size without a match falls back to 0.
TEST_F(Resolutions, StartsAtTheScreensCurrentSizeOrTheFirst) {
  ResolutionOption* option = Make();
  EXPECT_EQ(option->allResolutions(), screen().resolutions());
  EXPECT_EQ(option->currentResolutionId(), 2);
  screen().SetSize(1000, 500);  // a window size that is not in the list
  // A second option is made because the test is about the index an option starts with, not about
  // one that follows later size changes.
  EXPECT_EQ(Make()->currentResolutionId(), 0);
}

TEST_F(Resolutions, ArrowsStepOnlyWithTheFocusAndStopAtTheEnds) {
  ResolutionOption* option = Make();
  Button* other = MakeButton("Other");
  // Without this the arrow key itself could move the focus from the other button to the option,
  // and the first check would no longer be about an option without focus.
  Navigation none;
  none.mode = Navigation::Mode::None;
  other->SetNavigation(none);
  w.System<EventSystem>().SetSelectedGameObject(other->gameObject());
  Press(KeyCode::RightArrow);  // the focus is elsewhere
  EXPECT_EQ(option->currentResolutionId(), 2);
  EXPECT_FALSE(right->activeSelf());

  w.System<EventSystem>().SetSelectedGameObject(option->gameObject());
  Press(KeyCode::RightArrow);
  EXPECT_EQ(option->currentResolutionId(), 3);
  EXPECT_TRUE(right->activeSelf());
  EXPECT_FALSE(left->activeSelf());
  // Five presses from index 3 ask for 8, but the six sizes end at index 5. The index stops there
  // and does not wrap round to 0.
  for (int i = 0; i < 5; ++i) Press(KeyCode::RightArrow);
  EXPECT_EQ(option->currentResolutionId(), 5);  // the last one: kept
  // Half a second lets the hint go out first, so that finding it on after the next press proves
  // that the refused step lit it again.
  Frames(30, 1.0f / 60);
  EXPECT_FALSE(right->activeSelf());
  Press(KeyCode::RightArrow);
  EXPECT_EQ(option->currentResolutionId(), 5);
  EXPECT_TRUE(right->activeSelf());  // still flashes

  // The argument is a step of any size: 5 - 9 gives -4, which is held at 0. The sign alone picks
  // the hint, here the left one.
  option->NextResolution(-9);
  EXPECT_EQ(option->currentResolutionId(), 0);
  Frames(1, 1.0f / 60);
  EXPECT_TRUE(left->activeSelf());
}

// The fade factor is ten times the frame time: 0.15 s gives 1.5 and 1/60 s gives 1/6, which leaves
// 5/6 of the level. Seven such frames leave about 0.28 of it and the hint still shows; the eighth
// hides it. A change of the rate or of the cut-off moves this frame count.
TEST_F(Resolutions, HintShowsSevenFramesAtSixtyAndGoesAtOnceAfterALongFrame) {
  ResolutionOption* option = Make();
  option->NextResolution(1);
  int shown = 0;
  for (int f = 1; f <= 8; ++f) {
    w.Frame(1.0f / 60);  // the level falls by 5/6 a frame
    if (right->activeSelf()) shown = f;
    EXPECT_EQ(right->activeSelf(), f <= 7) << "frame " << f;
  }
  // Holds the last frame on which the hint was seen, so a failure prints the real count beside the
  // 7.
  EXPECT_EQ(shown, 7);
  option->NextResolution(-1);
  // Without the clamp a factor of 1.5 would carry the level past 0 to minus half of its value.
  w.Frame(0.15f);  // factor 1.5, clamped to 1
  EXPECT_FALSE(left->activeSelf());
}

// Stepping only moves the index; the record and the window change when SetResolution() is called.
// From index 2, one step selects 1366x768 and the next 1600x900.
TEST_F(Resolutions, SetResolutionStoresTheChoiceForTheLaunchAndAppliesIt) {
  ResolutionOption* option = Make();
  // Set on the record and not on the screen, so the fullScreen() check below shows that
  // SetResolution() takes the window mode from the record.
  prefs._fullScreen = true;
  option->NextResolution(1);
  EXPECT_EQ(option->SaveResolution(), (Resolution{1366, 768, 60}));
  option->NextResolution(1);
  option->SetResolution();
  // The record has a Resolution type of its own beside the engine's, so the same three numbers are
  // compared once in each type.
  EXPECT_EQ(prefs.CurrentResolution(), (PrefDatasOptions::Resolution{1600, 900, 60}));
  EXPECT_EQ(screen().currentResolution(), (Resolution{1600, 900, 60}));
  EXPECT_TRUE(screen().fullScreen());
  // Saved means the sound values: the resolution is not a stored key.
  EXPECT_TRUE(PlayerPrefs::HasKey("_volumeMusic"));
  EXPECT_FALSE(PlayerPrefs::HasKey("_resolution"));
}

TEST_F(Resolutions, AnEmptyListChoosesNothing) {
  // The list is emptied before Make(), so the option never holds an entry. Stepping must then
  // leave the index at 0, and applying must report the error and leave the 1280 wide window as it
  // was.
  screen().SetResolutions({});
  ResolutionOption* option = Make();
  option->NextResolution(1);
  EXPECT_EQ(option->currentResolutionId(), 0);
  LogCapture log;
  option->SetResolution();
  EXPECT_EQ(screen().width(), 1280);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "[ResolutionOption] Resolution: the screen lists no resolutions"));
}

// --- the screen -----------------------------------------------------------------------------

// A credits screen that remembers who opened it.
struct FakeCredits : Behaviour {
  // Keeps plain pointers in call order, so a test can check both who called and how often.
  void Show(UIOptions* sender) { senders.push_back(sender); }
  std::vector<UIOptions*> senders;
};
// UIOptions cannot know this test's type, so its call finds Show by the registered name. The
// constant exists to run the registration during static initialization, before a test starts.
const auto kFakeCredits =
    Register<FakeCredits, Behaviour>("OptionsTestCredits").Method("Show", &FakeCredits::Show);

struct OptionsScreen : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    Build();
  }
  // Separate from SetUp() so that StoredVolumes can fill PlayerPrefs after the rig is ready and
  // before the sliders exist.
  void Build() {
    // The options screen points at the menu and at one of its buttons, so the menu is made first,
    // and neither object is finished until these links are set.
    GameObject* menuGo = w.CreateUnderConstruction("Menu", canvas->transform());
    menu = menuGo->AddComponent<UIStart>();
    menu->_start = MakeButton("start", menuGo);
    menu->_shop = MakeButton("shop", menuGo);
    menu->_achievements = MakeButton("achievements", menuGo);
    menu->_options = MakeButton("options", menuGo);
    menu->_exit = MakeButton("exit", menuGo);

    GameObject* root = w.CreateUnderConstruction("Options", canvas->transform());
    root->AddComponent<RectTransform>();
    // The screen starts faded out. Alpha() reads this group, and until Show() it keeps the buttons
    // below it from being used.
    root->AddComponent<CanvasGroup>()->SetAlpha(0);
    panel = Object("Panel", root)->AddComponent<RectTransform>();
    screen = root->AddComponent<UIOptions>();
    screen->_prefDataOptions = &prefs;
    screen->_volumeMusic = MakeSlider("Music", panel->gameObject());
    screen->_volumeSound = MakeSlider("Sound", panel->gameObject());
    // Each pair holds the address of a field and a name, so the assignment writes into the screen
    // itself. The first pair fixes the element type for the rest, which works while all seven
    // fields share one type.
    for (auto [field, name] : {std::pair{&screen->_resolution, "Resolution"},
                               {&screen->_fullscreen, "Full Screen"},
                               {&screen->_vsync, "VSync"},
                               {&screen->_cameraView, "Camera View"},
                               {&screen->_controls, "Controls"},
                               {&screen->_exit, "Back"},
                               {&screen->btnCredits, "Credits"}})
      *field = MakeButton(name, panel->gameObject());
    screen->_menuStart = menu;
    // The button that gets the focus back once the options are closed.
    screen->_selectedButton = menu->_options->gameObject();
    screen->credits = credits = Object("Credits")->AddComponent<FakeCredits>();
    w.FinishConstruction(root);
    w.FinishConstruction(menuGo);
    Frames(1);
  }
  Slider* MakeSlider(const std::string& name, GameObject* parent) {
    GameObject* go = Object(name, parent);
    go->AddComponent<RectTransform>();
    return go->AddComponent<Slider>();
  }
  float Alpha() const { return screen->GetComponent<CanvasGroup>()->alpha(); }
  // True only when all three are switched off. False just means that at least one of them is on,
  // which is why the fade-in test asks for each one separately.
  bool Locked() const {
    return !screen->_volumeMusic->interactable() && !screen->_volumeSound->interactable() &&
           !screen->_controls->interactable();
  }
  GameObject* Focused() { return w.System<EventSystem>().currentSelectedGameObject(); }
  PrefDatasOptions prefs;
  UIStart* menu = nullptr;
  UIOptions* screen = nullptr;
  RectTransform* panel = nullptr;
  FakeCredits* credits = nullptr;
};

struct StoredVolumes : OptionsScreen {
  void SetUp() override {
    // Calls the rig's SetUp() and skips OptionsScreen's, which would build the screen before the
    // two values are stored. The values differ, so sliders reading each other's key would be
    // noticed.
    MenuRig::SetUp();
    PlayerPrefs::SetFloat("_volumeMusic", 0.3f);
    PlayerPrefs::SetFloat("_volumeSound", 0.7f);
    Build();
  }
};

TEST_F(StoredVolumes, SlidersStartFromTheStoreAndSaveEveryChange) {
  EXPECT_FLOAT_EQ(screen->_volumeMusic->value(), 0.3f);
  EXPECT_FLOAT_EQ(screen->_volumeSound->value(), 0.7f);
  for (float v : {0.4f, 0.9f, 0.0f}) {
    screen->_volumeMusic->SetValue(v);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_volumeMusic"), v);
  }
  screen->_volumeSound->SetValue(0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_volumeSound"), 0.25f);
  // Still 0, the last value of the loop: moving the sound slider leaves the music key alone.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_volumeMusic"), 0.0f);
}

// A frame is 0.02 s, so the checks sit on both sides of the fade's end: locked at 0.28 s, open at
// 0.32 s. The slide runs longer and is checked for its final place at 0.52 s.
TEST_F(OptionsScreen, ShowFadesAndSlidesInAndUnlocksOnceFadedIn) {
  screen->Show();
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(screen->_exit->interactable());  // only the sliders and the controls are locked
  EXPECT_TRUE(screen->_resolution->interactable());
  Frames(14);  // 0.28 s
  EXPECT_TRUE(Locked());
  EXPECT_LT(panel->anchoredPosition().x, -250);  // out-quart: most of the way early
  Frames(2);                                     // 0.32 s
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_TRUE(screen->_volumeMusic->interactable() && screen->_volumeSound->interactable() &&
              screen->_controls->interactable());
  EXPECT_EQ(Focused(), screen->_volumeMusic->gameObject());  // a keyboard player starts here
  Frames(10);                                                // 0.52 s
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, UIOptions::kShownX);
}

// The order is reversed on the way out: the slide is over by 0.32 s while the group is still
// partly visible, and the fade ends later. A smaller x is nearer to the shown place, so staying
// below -200 at 0.16 s means the panel has hardly left.
TEST_F(OptionsScreen, ExitSlidesAndFadesOutThenTheMenuFocusesTheOptionsButton) {
  screen->Show();
  Frames(30);
  screen->_exit->onClick().Invoke();
  EXPECT_TRUE(Locked());
  Frames(8);  // 0.16 s: in-cubic, still near the shown place
  EXPECT_LT(panel->anchoredPosition().x, -200);
  Frames(8);  // 0.32 s
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, UIOptions::kHiddenX);
  EXPECT_GT(Alpha(), 0);
  Frames(10);  // 0.52 s: faded out, the menu shows again and focuses 1 s later
  EXPECT_FLOAT_EQ(Alpha(), 0);
  // 0.9 s more makes 1.42 s since the click. The fade ended at about 0.5 s, so the 1 s wait is not
  // over yet; six more frames reach 1.54 s.
  Frames(45);
  EXPECT_NE(Focused(), menu->_options->gameObject());
  Frames(6);
  EXPECT_EQ(Focused(), menu->_options->gameObject());
}

TEST_F(OptionsScreen, OutOfViewItsButtonsTakeNoFocusOrClick) {
  // IsInteractable() also counts the canvas groups above a button, while interactable() is the
  // button's own switch. One unusable button is enough for false.
  auto usable = [this] {
    for (Button* b : {screen->_resolution.get(), screen->_fullscreen.get(), screen->_exit.get(),
                      screen->btnCredits.get()})
      if (!b->IsInteractable()) return false;
    return true;
  };
  EXPECT_FALSE(usable());
  screen->Show();
  EXPECT_TRUE(usable());  // at once, as before
  Frames(30);
  screen->_exit->onClick().Invoke();
  Frames(20);  // 0.4 s: still fading out
  EXPECT_TRUE(usable());
  Frames(6);
  EXPECT_FALSE(usable());
  EXPECT_TRUE(screen->_resolution->interactable());  // their own switches are left alone
}

TEST_F(OptionsScreen, CreditsGetTheScreenAndTheScreenIsLockedMeanwhile) {
  screen->Show();
  // 0.4 s, past the fade-in, so the controls are open again and the lock seen below can only come
  // from the click.
  Frames(20);
  screen->btnCredits->onClick().Invoke();
  EXPECT_EQ(credits->senders, (std::vector<UIOptions*>{screen}));
  EXPECT_TRUE(Locked());
  screen->SetInteractableAllButtons(true);  // what the credits do when they close
  EXPECT_FALSE(Locked());

  // With no credits screen nobody would call SetInteractableAllButtons(true) afterwards, so the
  // click has to report the error without locking.
  screen->credits = nullptr;
  LogCapture log;
  screen->btnCredits->onClick().Invoke();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIOptions] Options: the credits screen is missing"));
  EXPECT_TRUE(screen->_volumeMusic->interactable());  // not left locked for nothing
}

// --- the switches -----------------------------------------------------------------------------

struct Switches : menus::MenuRig {
  // The state text is right before the first click, so the setting, the records and the text are
  // assigned before construction ends. Every switch gets both records; the setting decides which
  // one it changes.
  UIOptionSwitch* Make(UIOptionSwitch::Setting setting) {
    GameObject* go = w.CreateUnderConstruction("Switch", canvas->transform());
    auto* s = go->AddComponent<UIOptionSwitch>();
    s->_setting = setting;
    s->_prefOptions = &options;
    s->_prefView = &view;
    s->_state = MakeText("State", go);
    w.FinishConstruction(go);
    Frames(1);
    return s;
  }
  Screen& screen() { return w.System<Screen>(); }
  PrefDatasOptions options;
  PrefDatasView view;
};

TEST_F(Switches, FullScreenAndVSyncApplyToTheWindowAndTheRecordFollowsIt) {
  // Different from the current 1280x720, so that leaving full screen shows whether the chosen size
  // is used.
  options._resolution = {1024, 768, 60};
  UIOptionSwitch* full = Make(UIOptionSwitch::Setting::FullScreen);
  EXPECT_EQ(full->_state->text(), "OFF");
  full->Switch();
  EXPECT_TRUE(screen().fullScreen());
  EXPECT_TRUE(options.FullScreen());
  EXPECT_EQ(full->_state->text(), "ON");
  full->Switch();  // back in a window, at the chosen resolution
  EXPECT_FALSE(screen().fullScreen());
  EXPECT_EQ(screen().currentResolution(), (Resolution{1024, 768, 60}));

  UIOptionSwitch* vsync = Make(UIOptionSwitch::Setting::VSync);
  vsync->Switch();
  EXPECT_TRUE(screen().vSync());
  EXPECT_TRUE(options.VSync());
  EXPECT_EQ(vsync->_state->text(), "ON");

  // A display that refuses: the record keeps saying what the window is.
  struct Refusing : ScreenDisplay {
    bool ApplyResolution(int, int, bool) override { return false; }
    bool ApplyVSync(bool) override { return false; }
  } display;
  // The display is a local object, so SetDisplay(nullptr) below has to take it out of the screen
  // before the test ends.
  screen().SetDisplay(&display, true);
  LogCapture quiet;
  full->Switch();
  vsync->Switch();
  // The two switches start from opposite states, full screen off and vsync on, so both a refused
  // turning on and a refused turning off are covered.
  EXPECT_FALSE(options.FullScreen());
  EXPECT_TRUE(options.VSync());
  screen().SetDisplay(nullptr);
  EXPECT_FALSE(PlayerPrefs::HasKey("_fullScreen"));  // for this launch only

  // With no resolution chosen, full screen and back keep the window's own size.
  options._resolution = {};
  // The window's size has to be remembered on the way into full screen. Read on the way back, it
  // would be the desktop's 1920x1080 and not 1000x700.
  screen().SetSize(1000, 700);
  full->Switch();
  screen().SetSize(1920, 1080);  // the window fills the desktop
  full->Switch();
  EXPECT_EQ(screen().currentResolution().width, 1000);
  EXPECT_EQ(screen().height(), 700);
}

TEST_F(Switches, CameraViewTurnsOverAndShadowsAreStoredForTheLevelsLight) {
  UIOptionSwitch* camera = Make(UIOptionSwitch::Setting::CameraView);
  EXPECT_EQ(camera->_state->text(), "BACK");
  camera->Switch();
  EXPECT_EQ(options.CamView(), PrefDatasOptions::CameraView::Up);
  EXPECT_EQ(camera->_state->text(), "UP");
  camera->Switch();
  EXPECT_EQ(options.CamView(), PrefDatasOptions::CameraView::Back);

  view._isShadowLight = true;
  UIOptionSwitch* shadows = Make(UIOptionSwitch::Setting::Shadows);
  LogCapture quiet;  // the first load of an empty store reports it
  shadows->Switch();
  EXPECT_EQ(shadows->_state->text(), "OFF");
  // The next launch's record, and a level's light, read it back.
  PrefDatasView next;
  // Set to true by hand, so that the light can only lose its shadows through the value that the
  // switch stored.
  next._isShadowLight = true;
  GameObject* go = w.CreateUnderConstruction("Light");
  auto* light = go->AddComponent<Light>();
  light->SetShadows(LightShadows::Hard);
  go->AddComponent<Vantor::Game::MyCamera::LightShadow>()->_prefView = &next;
  w.FinishConstruction(go);
  Frames(1);
  EXPECT_EQ(light->shadows(), LightShadows::None);
}

// The view is read from the record when a level's camera starts. Back leaves the camera as built;
// Up swaps which of the two components is enabled and moves the object to _upPosition.
TEST_F(Switches, CameraViewPicksTheLevelCamerasFollow) {
  using Vantor::Game::MyCamera::CameraMove;
  using Vantor::Game::MyCamera::CameraViewSwitch;
  struct Case {
    PrefDatasOptions::CameraView view;
    bool chase;
  };
  for (Case c :
       {Case{PrefDatasOptions::CameraView::Back, true}, Case{PrefDatasOptions::CameraView::Up, false}}) {
    options._cameraView = c.view;
    GameObject* go = w.CreateUnderConstruction("Camera");
    go->transform()->SetPosition({0, 2, -6});
    auto* chase = go->AddComponent<CameraMove>();  // stands in for the chase camera
    auto* above = go->AddComponent<CameraMove>();
    // Starts in the state that Back needs, so the Up case has to flip both components.
    above->SetEnabled(false);
    auto* pick = go->AddComponent<CameraViewSwitch>();
    pick->_prefOptions = &options;
    pick->_back = chase;
    pick->_up = above;
    w.FinishConstruction(go);
    EXPECT_EQ(chase->enabled(), c.chase);
    EXPECT_EQ(above->enabled(), !c.chase);
    EXPECT_EQ(go->transform()->position(), c.chase ? Vec3(0, 2, -6) : pick->_upPosition);
    // Removed at once, so the second case starts without the first one's camera.
    w.DestroyImmediate(go);
  }
}

}  // namespace
