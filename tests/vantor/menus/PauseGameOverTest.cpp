/*
 * Tests of the pause panel and the game over panel. Both leave the level along the same path: a
 * click starts a fade, a loader appears once the fade has covered the screen, and the loader
 * switches the scene, so the tests step frames until the stage they need is reached. The pause
 * tests follow the world's time scale, which is 0 from the moment the panel opens and 1 again only
 * after it has closed or the new scene is in. The game over tests follow the stats record,
 * PlayerPrefs and how often the level is built.
 */
#include "engine/core/Log.h"
#include "engine/services/FakeAdvertClient.h"
#include "engine/services/PlatformServices.h"
#include "engine/ui/EventSystem.h"
#include "MenuRig.h"
#include "vantor/Game/Adverts/AdvertAdmob.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/UI/Gameover/UIGameOver.h"
#include "vantor/Game/UI/UIButtonPause.h"
#include "vantor/Game/UI/UIPause.h"

using namespace engine;
using Vantor::Game::Adverts::AdvertAdmob;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::UI::UIButtonPause;
using Vantor::Game::UI::UIGameOver;
using Vantor::Game::UI::UIPause;

namespace {
struct Pause : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    scenes["menu"] = [](World& world) { world.CreateGameObject("menu object"); };
    GameObject* root = w.CreateUnderConstruction("Pause", canvas->transform());
    GameObject* panel = w.CreateGameObject("panel", root->transform());
    pause = root->AddComponent<UIPause>();
    pause->panel = panel;
    pause->_retry = MakeButton("resume", panel);
    pause->_menu = MakeButton("menu", panel);
    pause->_anim = MakePanelAnimator(root);
    pause->_fadeOut = MakeFade();
    pause->_loader = MakeLoaderTemplate();
    pause->_loaderSceneName = "menu";
    w.FinishConstruction(root);
    Frames(30);  // the opening hide sequence ends
  }
  UIPause* pause = nullptr;
};
}  // namespace

// Time stops within OnShow(), but the focus waits for the animator's "On" state. On the way out
// the order is reversed: time stays at 0 through the hiding and runs again once the panel is off.
TEST_F(Pause, ShowStopsTimeAtOnceAndFocusesResumeWhenTheAnimationIsOn) {
  ASSERT_FALSE(pause->panel->activeSelf());  // starts hidden
  pause->OnShow();
  EXPECT_TRUE(pause->panel->activeSelf());
  EXPECT_FLOAT_EQ(w.time().timeScale, 0);
  auto& events = w.System<EventSystem>();
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
  // The panel animates on unscaled time, so it reaches "On" while time stands still.
  int frames = FramesUntil([&] { return events.currentSelectedGameObject() == pause->_retry->gameObject(); });
  // 15 frames of 0.02 s are 0.3 s, the length of the showing state, so a focus given before the
  // animation has ended fails here.
  EXPECT_GE(frames, 15);
  EXPECT_EQ(pause->_anim->GetCurrentStateName(0), "On");

  pause->_retry->onClick().Invoke();  // resume
  Frames(10);
  EXPECT_FLOAT_EQ(w.time().timeScale, 0);  // still hiding
  EXPECT_TRUE(pause->panel->activeSelf());
  FramesUntil([&] { return w.time().timeScale == 1; });
  EXPECT_EQ(pause->_anim->GetCurrentStateName(0), "Idle");
  EXPECT_FALSE(pause->panel->activeSelf());
}

TEST_F(Pause, MenuLeavesOnceThroughFadeAndLoaderAndTimeRunsWhenTheMenuIsIn) {
  pause->OnShow();
  Frames(30);
  pause->_menu->onClick().Invoke();
  // isStartLoad is already set by the first click, and a second load would show up as a second
  // loader in the count below.
  pause->_menu->onClick().Invoke();  // ignored
  EXPECT_TRUE(pause->isStartLoad);
  EXPECT_EQ(LiveLoader(), nullptr);  // the fade covers the screen first
  ASSERT_GE(FramesUntil([&] { return LiveLoader() != nullptr; }), 1);
  EXPECT_EQ(w.FindObjectsOfType<Vantor::Game::Loader::LoaderUnit>().size(), 1u);
  EXPECT_TRUE(LiveLoader()->_panel->gameObject()->activeSelf());  // shown with its panel
  // Fade and loader both get this far with time stopped, so neither may depend on scaled time.
  EXPECT_FLOAT_EQ(w.time().timeScale, 0);
  FramesUntil([&] { return w.activeSceneName() == "menu"; });
  w.Frame(0.02f);  // the loader's stream ends with the frame after the switch
  EXPECT_FLOAT_EQ(w.time().timeScale, 1);
}

// The button is handed no reference: it works on the Animator of its own object, whose "hide"
// parameter has to exist.
TEST_F(Pause, PauseButtonHidesThroughItsAnimator) {
  GameObject* go = Object("pause button");
  auto* anim = go->AddComponent<Animator>();
  anim->AddParameter("hide");
  auto* button = go->AddComponent<UIButtonPause>();
  button->OnHideButton();
  EXPECT_TRUE(anim->GetBool("hide"));
}

namespace {
struct GameOver : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    scenes["menu"] = nullptr;
    // Counts every build of the level, so a retry that reloads twice is caught even though the
    // scene's name stays the same.
    scenes["level"] = [this](World&) { ++levelBuilds; };
    GameObject* root = w.CreateUnderConstruction("Game Over", canvas->transform());
    root->SetActive(false);  // hidden until the run ends
    over = root->AddComponent<UIGameOver>();
    over->_retry = MakeButton("retry", root);
    over->_menu = MakeButton("menu", root);
    over->_options = MakeButton("options", root);
    over->_bestCount = MakeText("best", root);
    over->_fadeOut = MakeFade();
    over->_loader = MakeLoaderTemplate();
    // Used by the menu button only. Retry gets no scene name and must still end in "level".
    over->_loaderSceneName = "menu";
    over->_gameStats = &stats;
    w.FinishConstruction(root);
  }
  void TearDown() override {
    // The advert instance is held outside the world, so it is cleared before the rig goes down and
    // does not reach into the next test.
    AdvertAdmob::SetInstance(nullptr);
    MenuRig::TearDown();
  }
  PrefDatasGameStats stats;
  UIGameOver* over = nullptr;
  int levelBuilds = 0;
};
}  // namespace

// The run's 12 hits do not beat the best of 40, so 40 stays on show, while the total grows from
// 100 to 112 and is stored within OnShow() itself.
TEST_F(GameOver, ShowsTheBestAndAddsTheRunToTheTotalAtOnce) {
  stats.SetCountHits(40);
  stats.AddToAllHist(100);
  stats.SetHitCountCurrent(12);
  over->OnShow();
  EXPECT_TRUE(over->gameObject()->activeSelf());
  EXPECT_EQ(over->_bestCount->text(), "40");
  EXPECT_EQ(PlayerPrefs::GetInt("allHist"), 112);
  EXPECT_EQ(w.System<EventSystem>().currentSelectedGameObject(), over->_retry->gameObject());
  over->OnHide();
  EXPECT_FALSE(over->gameObject()->activeSelf());
}

TEST_F(GameOver, RetryCountsTowardsTheAdvertOnceAndReloadsTheLevelWithoutThePanel) {
  // The fake client goes in first, so that the advert component finds it when it starts.
  auto* fake = w.System<PlatformServices>().InstallFakeAdverts();
  auto* adverts = Object("Adverts")->AddComponent<AdvertAdmob>();
  PlayerPrefs::SetInt(AdvertAdmob::kCountKey, 4);  // this retry shows the advert
  Frames(5);  // the advert loads
  over->OnShow();
  over->_retry->onClick().Invoke();
  over->_retry->onClick().Invoke();  // a second click during the fade changes nothing
  over->_menu->onClick().Invoke();
  ASSERT_GE(FramesUntil([&] { return LiveLoader() != nullptr; }), 1);
  EXPECT_EQ(w.FindObjectsOfType<Vantor::Game::Loader::LoaderUnit>().size(), 1u);
  EXPECT_FALSE(LiveLoader()->_panel->gameObject()->activeSelf());
  // The counter went from 4 to 1: showing the advert starts the count anew, and the second click
  // did not move it on.
  EXPECT_EQ(PlayerPrefs::GetInt(AdvertAdmob::kCountKey), 1);
  EXPECT_EQ(fake->ShowCount(), 1);
  (void)adverts;
  FramesUntil([&] { return levelBuilds > 0; });
  EXPECT_EQ(levelBuilds, 1);
  EXPECT_EQ(w.activeSceneName(), "level");
  // Time for a second load to arrive, had one been started.
  Frames(20);
  EXPECT_EQ(levelBuilds, 1);
}

TEST_F(GameOver, MenuLoadsTheMenuScene) {
  over->OnShow();
  over->_options->onClick().Invoke();  // does nothing
  // Long enough for a fade to bring up a loader, if the options button had started one.
  Frames(30);
  EXPECT_EQ(LiveLoader(), nullptr);
  over->_menu->onClick().Invoke();
  FramesUntil([&] { return w.activeSceneName() == "menu"; });
  EXPECT_EQ(w.activeSceneName(), "menu");
}
