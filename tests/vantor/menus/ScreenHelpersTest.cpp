/*
 * Tests of two small screen helpers: one turns a back key into a click on the first usable button
 * of its list, the other drives a canvas group's alpha and input from the animator's current
 * state. The tests inject keys or set animator parameters, step frames, and read click counts or
 * the group.
 */
#include "engine/input/InputSystem.h"
#include "MenuRig.h"
#include "vantor/Game/UI/UIBackKey.h"
#include "vantor/Game/UI/UIStateAlpha.h"

using namespace engine;
using Vantor::Game::UI::UIBackKey;
using Vantor::Game::UI::UIStateAlpha;

namespace {
struct ScreenHelpers : menus::MenuRig {
  // Down for one frame and up for one, so each call is a single complete press.
  void Tap(KeyCode k) {
    auto& input = w.System<InputSystem>();
    input.InjectKey(k, true);
    w.Frame(0.02f);
    input.InjectKey(k, false);
    w.Frame(0.02f);
  }
};
}  // namespace

TEST_F(ScreenHelpers, BackKeyClicksTheFirstButtonAPlayerCouldClickNow) {
  GameObject* panel = Object("panel");
  Button* resume = MakeButton("resume", panel);
  Button* pause = MakeButton("pause");
  Button* offScreen = MakeButton("slid out");
  offScreen->rectTransform()->SetAnchoredPosition({-5000, 0});
  auto* back = Object("back")->AddComponent<UIBackKey>();
  // The order is the priority. The off-screen button comes first and has to be passed over, and
  // resume wins over pause while both are usable.
  back->_buttons = {offScreen, resume, pause};
  int resumed = 0, paused = 0, slid = 0;
  resume->onClick().AddListener([&] { ++resumed; });
  pause->onClick().AddListener([&] { ++paused; });
  offScreen->onClick().AddListener([&] { ++slid; });

  panel->SetActive(false);
  Tap(KeyCode::Escape);
  EXPECT_EQ(paused, 1);  // the panel is hidden: pause
  panel->SetActive(true);
  Tap(KeyCode::JoystickButton1);
  EXPECT_EQ(resumed, 1);  // the panel is up: resume
  resume->GetComponent<CanvasGroup>()->SetAlpha(0);
  Tap(KeyCode::Escape);
  EXPECT_EQ(paused, 2);  // an invisible button is not there for a player
  pause->SetInteractable(false);
  Tap(KeyCode::Escape);
  // The total stays at two pauses plus one resume: resume is still at alpha 0 and pause is
  // switched off.
  EXPECT_EQ(paused + resumed + slid, 3);  // nothing usable: nothing happens
}

TEST_F(ScreenHelpers, StateAlphaMovesOverTheStateAndATransparentGroupTakesNoInput) {
  GameObject* go = Object("panel");
  go->AddComponent<RectTransform>();
  auto* group = go->AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  Animator* anim = MakePanelAnimator(go);
  auto* look = go->AddComponent<UIStateAlpha>();
  look->_anim = anim;
  look->_group = group;
  // Each state names the alpha to be reached by its end, not one to jump to.
  look->states = {{"Showing", 1}, {"On", 1}, {"Hiding", 0}, {"Idle", 0}};
  w.Frame(0.02f);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(group->interactable());
  anim->SetBool("show", true);
  w.time().timeScale = 0;  // the animator runs on unscaled time
  // 8 frames of 0.02 s are 0.16 s, or 0.53 of the state; the wide bounds leave room for the frame
  // on which it begins.
  Frames(8);  // about half of the 0.3 s showing state
  EXPECT_GT(group->alpha(), 0.3f);
  EXPECT_LT(group->alpha(), 0.7f);
  EXPECT_TRUE(group->blocksRaycasts());
  Frames(20);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  anim->SetBool("show", false);
  Frames(30);
  EXPECT_NEAR(group->alpha(), 0, 1e-3);
  EXPECT_FALSE(group->interactable());
}
