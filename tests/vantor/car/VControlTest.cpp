/*
 * Checks the on-screen touch buttons: when a press shows, which input counts, and how the control
 * pad finds its buttons. The fixture supplies a canvas and a builder for buttons at known screen
 * positions; tests inject touches and step the world frame by frame, since a button's answers
 * change from one frame to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "vantor/Game/Inputs/VControl/VButton.h"
#include "vantor/Game/Inputs/VControl/VControl.h"

using namespace engine;
using Vantor::Game::Inputs::VControl::VButton;
using Vantor::Game::Inputs::VControl::VControl;
using Types = VButton::TypesButton;

namespace {

class OnScreenButtons : public ::testing::Test {
 protected:
  OnScreenButtons() {
    canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
  }

  /// A button image of 100 x 100 pixels centred at `at` (screen 1280 x 720).
  VButton* MakeButton(const char* name, Vec2 at, Types type, Transform* parent = nullptr) {
    // The button is built under construction so that its type and sprites are in place before
    // FinishConstruction() brings it to life. The normal sprite is set only on the Image; the
    // timing test finds it again in imageSourceNormal.
    GameObject* go = w.CreateUnderConstruction(name, parent ? parent : canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 100});
    // Anchored positions count from the canvas centre, so screen point (100, 100) becomes (-540,
    // -260).
    rt->SetAnchoredPosition(at - Vec2(640, 360));
    go->AddComponent<Image>()->SetSprite(&normal);
    auto* b = go->AddComponent<VButton>();
    b->type = type;
    b->imageSourcePressed = &pressed;
    w.FinishConstruction(go);
    return b;
  }
  Sprite* Shown(VButton* b) { return b->GetComponent<Image>()->sprite(); }
  InputSystem& input() { return w.System<InputSystem>(); }

  World w;
  GameObject* canvas;
  Sprite normal, pressed;
};

TEST_F(OnScreenButtons, PressAndReleaseTiming) {
  VButton* b = MakeButton("Left", {100, 100}, Types::left);
  w.Frame(0.02f);
  EXPECT_EQ(b->imageSourceNormal.get(), &normal);

  // A tap that begins and ends before frame N: the touch is seen in N (began)
  // and N+1 (ended), and is gone in N+2.
  input().InjectTouchBegin(1, {100, 100});
  input().InjectTouchEnd(1);
  w.Frame(0.02f);  // N
  EXPECT_TRUE(b->isPress());
  // isPress() follows the touch in the same frame, while isPressDown() and the sprite follow the
  // button's state, which lags one frame behind, both here and on release.
  EXPECT_FALSE(b->isPressDown());
  EXPECT_EQ(Shown(b), &normal);
  w.Frame(0.02f);  // N+1: the pressed state's entry
  EXPECT_TRUE(b->isPressDown());
  EXPECT_EQ(Shown(b), &pressed);
  w.Frame(0.02f);  // N+2: the release is seen
  EXPECT_FALSE(b->isPress());
  EXPECT_TRUE(b->isPressDown());
  w.Frame(0.02f);  // N+3: idle again
  EXPECT_FALSE(b->isPressDown());
  EXPECT_EQ(Shown(b), &normal);
}

TEST_F(OnScreenButtons, TouchesOnlyAnyOfThemAndAlsoUnderOtherElements) {
  VButton* b = MakeButton("Fire", {600, 300}, Types::fire);
  // An element drawn over the button does not hide it from the test.
  GameObject* cover = w.CreateGameObject("Cover", canvas->transform());
  cover->AddComponent<RectTransform>()->SetSizeDelta({1280, 720});
  cover->AddComponent<Image>();
  w.Frame(0.02f);

  input().InjectMouseButton(0, true);
  input().InjectMousePosition({600, 300});
  w.Frame(0.02f);
  EXPECT_FALSE(b->isPress()) << "the mouse is not consulted";

  input().InjectTouchBegin(1, {20, 20});
  // The button covers x 550 to 650 and y 250 to 350. Touch 1 lies outside it, touches 2 and 3
  // inside, so a press must not depend on the first touch in the list.
  input().InjectTouchBegin(2, {610, 310});
  w.Frame(0.02f);
  EXPECT_TRUE(b->isPress());
  input().InjectTouchBegin(3, {590, 290});
  w.Frame(0.02f);
  input().InjectTouchEnd(2);
  // A lifted touch is still seen as ended in the first frame and is gone in the second, so only
  // then does touch 3 alone hold the button.
  w.Frame(0.02f);
  w.Frame(0.02f);
  EXPECT_TRUE(b->isPress()) << "one finger lifted, one still on it";
  EXPECT_TRUE(b->isPressDown());
  input().InjectTouchEnd(3);
  for (int i = 0; i < 3; ++i) w.Frame(0.02f);
  EXPECT_FALSE(b->isPress());
  EXPECT_FALSE(b->isPressDown());
}

TEST_F(OnScreenButtons, VControlTakesItsDirectChildrenByType) {
  GameObject* pad = w.CreateUnderConstruction("VControl", canvas->transform());
  pad->AddComponent<RectTransform>();
  auto* control = pad->AddComponent<VControl>();
  // The pad is finished while it has no children, so the buttons made below must be picked up
  // after that point.
  w.FinishConstruction(pad);
  VButton* left = MakeButton("L", {100, 100}, Types::left, pad->transform());
  MakeButton("R1", {300, 100}, Types::right, pad->transform());
  VButton* right2 = MakeButton("R2", {500, 100}, Types::right, pad->transform());
  VButton* jump = MakeButton("J", {700, 100}, Types::jump, pad->transform());
  // A child without a button component must simply be passed over.
  w.CreateGameObject("plain", pad->transform());
  GameObject* deeper = w.CreateGameObject("group", pad->transform());
  // This is the only fire button, so an empty buttonFire shows that the search does not go down
  // into groups.
  MakeButton("Deep", {900, 100}, Types::fire, deeper->transform());
  w.Frame(0.02f);
  EXPECT_EQ(control->buttonLeft.get(), left);
  EXPECT_EQ(control->buttonRight.get(), right2);  // the later one of a type wins
  EXPECT_EQ(control->buttonJump.get(), jump);
  EXPECT_EQ(control->buttonFire.get(), nullptr);  // only direct children count
  EXPECT_EQ(control->buttonThrow.get(), nullptr);
  EXPECT_EQ(VControl::instance(), control);
}

}  // namespace
