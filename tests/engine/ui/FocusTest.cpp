/*
 * Drives focus, navigation, clicks and sliders through simulated frames: a test injects input,
 * runs Step and then reads the selected object, a click counter or a slider value. FocusTest
 * collects select and deselect notifications from several objects in one list, so that their order
 * can be compared. NavigationTest adds four buttons whose positions decide where an arrow leads,
 * and the pointer tests reuse them. SliderTest stands apart, with one slider of known pixel
 * extent. Direct calls such as Select act at once, while injected input needs a frame.
 */
#include "UiFixture.h"
#include "engine/core/Log.h"

namespace engine::uitest {
namespace {

/// Records the focus notifications its object receives.
class FocusLog : public Behaviour, public ISelectHandler, public IDeselectHandler {
 public:
  // Borrowed, and shared between watched objects so that the order between them shows; null
  // records nothing.
  std::vector<std::string>* log = nullptr;
  GameObject* selectOnSelect = nullptr;  // tries to move the focus from inside the notification
  void OnSelect() override {
    if (log) log->push_back("select " + name());
    // This request arrives while the event system is still announcing the outer selection.
    if (selectOnSelect) world()->System<EventSystem>().SetSelectedGameObject(selectOnSelect);
  }
  void OnDeselect() override {
    if (log) log->push_back("deselect " + name());
  }
};

class FocusTest : public UiTest {
 protected:
  std::vector<std::string> log;
  // Puts the recorder on the component's own object, since that object is the one selected. The
  // returned pointer lets a test disable the recorder or set selectOnSelect.
  FocusLog* Watch(Component* c) {
    auto* f = c->gameObject()->AddComponent<FocusLog>();
    f->log = &log;
    return f;
  }
};

TEST_F(FocusTest, SelectingNotifiesTheOldObjectThenTheNew) {
  Button* a = MakeButton("A", canvas, {0, 0});
  Button* b = MakeButton("B", canvas, {0, 100});
  Watch(a);
  Watch(b);
  events.SetSelectedGameObject(a->gameObject());
  events.SetSelectedGameObject(a->gameObject());  // the same object again: nothing
  // The old object hears of the change first: "deselect A" is logged before "select B".
  events.SetSelectedGameObject(b->gameObject());
  events.SetSelectedGameObject(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"select A", "deselect A", "select B", "deselect B"}));
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(b->hasSelection());
}

TEST_F(FocusTest, DisabledBehavioursAreNotToldButTheFocusStillMoves) {
  Button* a = MakeButton("A", canvas, {0, 0});
  // Only the recorder is disabled; the button stays enabled and can take the focus.
  Watch(a)->SetEnabled(false);
  a->Select();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(events.currentSelectedGameObject(), a->gameObject());
  EXPECT_TRUE(a->hasSelection());
}

TEST_F(FocusTest, MovingTheFocusFromInsideANotificationIsRefused) {
  Button* a = MakeButton("A", canvas, {0, 0});
  Button* b = MakeButton("B", canvas, {0, 100});
  Watch(a)->selectOnSelect = b->gameObject();
  LogCapture capture;
  a->Select();
  // The outer selection wins: the nested request for B leaves nothing but an error in the log.
  EXPECT_EQ(events.currentSelectedGameObject(), a->gameObject());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Attempting to select B while already selecting an object."));
}

TEST_F(FocusTest, MakingTheFocusedButtonNonInteractableTakesTheFocus) {
  Button* a = MakeButton("A", canvas, {0, 0});
  Watch(a);
  a->Select();
  // No frame runs before the checks, so the focus must be given up within this call.
  a->SetInteractable(false);
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"select A", "deselect A"}));
}

TEST_F(FocusTest, DestroyedFocusReadsAsNone) {
  Button* a = MakeButton("A", canvas, {0, 0});
  a->Select();
  world.Destroy(a->gameObject());
  Step();
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
}

// --- navigation -------------------------------------------------------------------

class NavigationTest : public FocusTest {
 protected:
  // A row of three buttons and one above the middle:
  //            [Up]
  //   [Left] [Middle] [Right]
  Button* left = MakeButton("Left", canvas, {-200, 0});
  // Creation order counts: with Left unusable, the Tab test expects Middle as the first button,
  // although Up stands higher on the screen.
  Button* middle = MakeButton("Middle", canvas, {0, 0});
  Button* right = MakeButton("Right", canvas, {200, 0});
  // Seen from Left this is 210 right and 300 up, so it is off the straight line but still more up
  // than sideways.
  Button* up = MakeButton("Up", canvas, {10, 300});

  std::string Focused() const {
    GameObject* g = events.currentSelectedGameObject();
    return g ? g->name() : "none";
  }
  // The second frame sees the key released, so the next Tap counts as a new press and not as a
  // held key that waits for its repeat.
  void Tap(KeyCode k) {
    input.PressKey(k);
    Step();
    input.ReleaseKey(k);
    Step();
  }
};

TEST_F(NavigationTest, ArrowsMoveToTheNeighbourInThatDirection) {
  middle->Select();
  struct Move {
    KeyCode key;
    const char* expect;
  };
  // Each row starts where the one before ended; the focus goes Middle, Right, Right, Middle, Up,
  // Middle, Left, Up.
  const Move moves[] = {
      {KeyCode::RightArrow, "Right"}, {KeyCode::RightArrow, "Right"},  // nothing further right
      {KeyCode::LeftArrow, "Middle"}, {KeyCode::UpArrow, "Up"},       {KeyCode::DownArrow, "Middle"},
      {KeyCode::LeftArrow, "Left"},   {KeyCode::UpArrow, "Up"},  // up-right of Left is still the best upward
                                                                 // candidate
  };
  for (const Move& m : moves) {
    Tap(m.key);
    EXPECT_EQ(Focused(), m.expect) << KeyName(m.key);
  }
}

TEST_F(NavigationTest, SkipsWhatCannotBeUsed) {
  left->Select();
  middle->SetInteractable(false);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Right");
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Left");
  auto* group = middle->gameObject()->AddComponent<CanvasGroup>();
  middle->SetInteractable(true);
  // Middle's own flag is true again, so only the group on its object makes navigation pass over
  // it.
  group->SetInteractable(false);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Right");
}

TEST_F(NavigationTest, ExplicitAndNoneModes) {
  Navigation n;
  n.mode = Navigation::Mode::Explicit;
  // No button lies to the right of Right, so only this link can lead to Left.
  n.selectOnRight = left;  // wraps around
  right->SetNavigation(n);
  right->Select();
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Left");
  Tap(KeyCode::UpArrow);  // Left is automatic
  EXPECT_EQ(Focused(), "Up");
  Navigation none;
  none.mode = Navigation::Mode::None;
  middle->SetNavigation(none);
  Tap(KeyCode::DownArrow);  // Middle takes no part: Left or Right is nearest below
  // Down from Up leads to Middle when Middle takes part, as the arrow test shows; here only that
  // target is ruled out.
  EXPECT_NE(Focused(), "Middle");
}

// At timeScale 0 scaled time stands still, so the repeats must be timed by unscaled time. After
// the frame of the press come five steps of 0.1 s up to the first repeat, then one repeat for each
// further 0.1 s, the first of them reached as 0.05 + 0.05.
TEST_F(NavigationTest, HeldDirectionRepeatsOnUnscaledTimeWhilePaused) {
  world.time().timeScale = 0;  // a pause menu
  // Targets beyond Right, so that each further repeat shows as a change of focus.
  Button* far = MakeButton("Far", canvas, {400, 0});
  Button* farther = MakeButton("Farther", canvas, {600, 0});
  (void)far;
  (void)farther;
  left->Select();
  input.PressKey(KeyCode::RightArrow);
  Step(0.1f);
  EXPECT_EQ(Focused(), "Middle");  // at once
  for (int i = 0; i < 4; ++i) Step(0.1f);
  EXPECT_EQ(Focused(), "Middle");  // 0.4 s held: still waiting
  Step(0.1f);
  EXPECT_EQ(Focused(), "Right");  // 0.5 s: first repeat
  Step(0.05f);
  EXPECT_EQ(Focused(), "Right");
  Step(0.05f);
  EXPECT_EQ(Focused(), "Far");  // then ten per second
  Step(0.1f);
  EXPECT_EQ(Focused(), "Farther");
}

TEST_F(NavigationTest, GamepadStickNavigatesPastTheDeadZone) {
  middle->Select();
  // A deflection of 0.3 must count as rest and 0.9 as a push; positive Vertical means up.
  input.InjectAxis("Vertical", 0.3f);
  Step();
  EXPECT_EQ(Focused(), "Middle");
  input.InjectAxis("Vertical", 0.9f);
  Step();
  EXPECT_EQ(Focused(), "Up");
}

TEST_F(NavigationTest, NavigatingWithNothingFocusedReturnsToTheLastFocus) {
  right->Select();
  events.SetSelectedGameObject(nullptr);
  // From Right this key would lead to Middle; ending on Right shows that the press only restored
  // the focus.
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Right");
}

TEST_F(NavigationTest, TabWalksDownShiftTabUpAndAFreshScreenStartsAtItsFirstUsableButton) {
  left->SetInteractable(false);
  Tap(KeyCode::Tab);  // nothing was ever focused: the first that can take it
  EXPECT_EQ(Focused(), "Middle");
  Tap(KeyCode::Tab);
  // Nothing lies below Middle, so the check leaves the target open and only demands that Tab does
  // not walk upward.
  EXPECT_NE(Focused(), "Up");
  up->Select();
  Tap(KeyCode::Tab);
  EXPECT_EQ(Focused(), "Middle");
  // Shift stays down through both frames of the Tap, which turns the walk upward.
  input.PressKey(KeyCode::LeftShift);
  Tap(KeyCode::Tab);
  EXPECT_EQ(Focused(), "Up");
}

TEST_F(NavigationTest, SubmitClicksTheFocusedButtonWhenInteractable) {
  int clicks = 0;
  // The listener refers to the local counter, so no click may arrive after the test body has
  // ended.
  middle->onClick().AddListener([&] { ++clicks; });
  middle->Select();
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, 1);
  input.InjectKey(KeyCode::JoystickButton0, true);
  Step();
  EXPECT_EQ(clicks, 2);
  // The button's own flag stays true; submitting has to respect the group as well.
  middle->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, 2);
}

// --- pointer -----------------------------------------------------------------------

class PointerTest : public NavigationTest {};

TEST_F(PointerTest, ClickOnAButtonFocusesAndClicksIt) {
  int clicks = 0;
  middle->onClick().AddListener([&] { ++clicks; });
  Click(Center(middle));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Focused(), "Middle");
}

// A plain TEST, because UiTest asks for the event system in its own members and would hide whether
// Button brings it along.
TEST(EventSystemPresence, AButtonBringsTheEventSystemWithIt) {
  World w;  // nobody asks for the event system
  GameObject* cv = w.CreateGameObject("Canvas");
  cv->AddComponent<Canvas>();
  GameObject* go = w.CreateGameObject("Start", cv->transform());
  go->AddComponent<RectTransform>()->SetSizeDelta({100, 40});
  go->AddComponent<Image>();
  int clicks = 0;
  go->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  ASSERT_NE(w.FindSystem<EventSystem>(), nullptr);
  auto& in = w.System<InputSystem>();
  in.InjectMousePosition({640, 360});
  // Press and release both arrive before the single frame, so a click shorter than a frame must
  // still count.
  in.InjectMouseButton(0, true);
  in.InjectMouseButton(0, false);
  w.Frame(0.02f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ClickOnALabelInsideTheButtonReachesTheButton) {
  int clicks = 0;
  middle->onClick().AddListener([&] { ++clicks; });
  // The label lies over the button's centre and is hit first, but has no Button, so the click must
  // be passed up to its parent.
  MakeImage("Label", middle->gameObject(), {0, 0}, {20, 10});
  Click(Center(middle));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ReleasingElsewhereOrOnANonInteractableButtonDoesNotClick) {
  int clicks = 0;
  middle->onClick().AddListener([&] { ++clicks; });
  input.InjectMousePosition(Center(middle));
  input.InjectMouseButton(0, true);
  Step();
  input.InjectMousePosition(Center(right));
  input.InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 0);
  middle->SetInteractable(false);
  Click(Center(middle));
  EXPECT_EQ(clicks, 0);
  // Turning Middle off takes away a focus it may have had, and clicking it while off gives none
  // back.
  EXPECT_EQ(Focused(), "none");
}

TEST_F(PointerTest, TouchTapClicksAndCancelDoesNot) {
  int clicks = 0;
  middle->onClick().AddListener([&] { ++clicks; });
  input.InjectTouchBegin(4, Center(middle));
  // Begin and end are injected together; the two frames that follow must yield one click, not one
  // each.
  input.InjectTouchEnd(4);
  Step();
  Step();
  EXPECT_EQ(clicks, 1);
  input.InjectTouchBegin(4, Center(middle));
  Step();
  // The touch disappears while still over the button, yet a cancel must not count as a release.
  input.InjectTouchCancel(4);
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, PressingEmptyScreenOrAPlainImageTakesTheFocusAway) {
  Image* deco = MakeImage("Deco", canvas, {0, -200}, {50, 50});
  middle->Select();
  Click(Center(deco));
  EXPECT_EQ(Focused(), "none");
  middle->Select();
  Click({2, 2});
  EXPECT_EQ(Focused(), "none");
}

TEST_F(PointerTest, ClickStillInvokedFromCodeWhenNonInteractable) {
  int clicks = 0;
  middle->onClick().AddListener([&] { ++clicks; });
  middle->SetInteractable(false);
  // The interactable flag holds back user input only, not the event itself.
  middle->onClick().Invoke();  // "as if it had been clicked": the listeners run
  EXPECT_EQ(clicks, 1);
}

// --- slider ------------------------------------------------------------------------------

class SliderTest : public UiTest {
 protected:
  // Centred on x 640 and 200 wide, so a pointer at x stands for (x - 540) / 200. The Image gives
  // the pointer something to hit.
  Slider* slider = [this] {
    RectTransform* rt = Rect("Volume", canvas, {0, 0}, {200, 20});  // x 540..740
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject()->AddComponent<Slider>();
  }();
  std::vector<float> changes;
  // Runs after construction, when the list the listener writes to already exists.
  void SetUp() override {
    slider->onValueChanged().AddListener([this](float v) { changes.push_back(v); });
  }
};

// The range is 0 to 1. The calls in turn notify 0.5, do nothing, clamp 3 to 1 and notify, ignore
// NaN, and set 0.2 silently.
TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnChange) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(3);
  slider->SetValue(std::nanf(""));
  slider->SetValueWithoutNotify(0.2f);
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.f}));
  EXPECT_FLOAT_EQ(slider->value(), 0.2f);
}

TEST_F(SliderTest, WholeNumbersRound) {
  // The maximum is raised first; otherwise 3.6 would be clamped to 1 before it could round to 4.
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  EXPECT_EQ(slider->value(), 4.f);
}

// 590 gives 50 / 200 = 0.25 and 690 gives 0.75. 900 lies outside the slider, but the drag that
// began inside goes on and the result is clamped to 1.
TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
  input.InjectMousePosition({590, 360});
  input.InjectMouseButton(0, true);
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  input.InjectMousePosition({690, 365});
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  input.InjectMousePosition({900, 365});  // dragged past the end
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  input.InjectMouseButton(0, false);
  Step();
  // With the button still held this position would give 0, so an unchanged 1 shows that the
  // release ended the drag.
  input.InjectMousePosition({540, 360});  // moving without a press changes nothing
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

TEST_F(SliderTest, ArrowsAlongTheAxisStepTheValueByATenth) {
  slider->SetValue(0.5f);
  slider->Select();
  input.PressKey(KeyCode::RightArrow);
  Step();
  EXPECT_NEAR(slider->value(), 0.6f, 1e-6f);
  input.ReleaseKey(KeyCode::RightArrow);
  // Both key changes fall before the same frame, so that frame finds only Left held.
  input.PressKey(KeyCode::LeftArrow);
  Step();
  EXPECT_NEAR(slider->value(), 0.5f, 1e-6f);
}

TEST_F(SliderTest, FillSpansToTheValueAndTheHandleStandsAtIt) {
  RectTransform* fill = Rect("Fill", slider->gameObject(), {0, 0}, {0, 0});
  RectTransform* handle = Rect("Handle", slider->gameObject(), {0, 0}, {10, 20});
  fill->SetAnchorMin({0.3f, 0});
  fill->SetAnchorMax({0.3f, 1});
  // Set before the parts are attached, so attaching them must place them at once. The anchors of
  // 0.3 above are there to be overwritten.
  slider->SetValue(0.75f);
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  EXPECT_EQ(fill->anchorMin(), Vec2(0, 0));  // the other axis is left as laid out
  EXPECT_EQ(fill->anchorMax(), Vec2(0.75f, 1));
  EXPECT_EQ(handle->anchorMin().x, 0.75f);
  EXPECT_EQ(handle->anchorMax().x, 0.75f);
  slider->SetDirection(Slider::Direction::RightToLeft);
  // Filling from the right, the span runs from 1 - 0.25 = 0.75 to 1, and the handle stands at its
  // left edge.
  slider->SetValue(0.25f);
  EXPECT_EQ(fill->anchorMin().x, 0.75f);
  EXPECT_EQ(fill->anchorMax().x, 1.f);
  EXPECT_EQ(handle->anchorMin().x, 0.75f);
}

}  // namespace
}  // namespace engine::uitest
