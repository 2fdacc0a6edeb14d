/*
 * Tests the in-game display widgets against in-memory preferences and a world stepped by hand.
 * Each test builds a small object tree, assigns the widget's references before finishing
 * construction or before the next frame, calls the widget as the game would, and reads back texts,
 * active flags, fills or animator parameters. Widgets and tests share the same stats and items
 * records, so a purchase or a stored count made on one side shows on the other. Durations are
 * checked by counting frames, 0.02 s each unless stated otherwise.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/UI/UIAmmo.h"
#include "vantor/Game/UI/UIBestCount.h"
#include "vantor/Game/UI/UICoinsCount.h"
#include "vantor/Game/UI/UIFade.h"
#include "vantor/Game/UI/UIGunName.h"
#include "vantor/Game/UI/UIHandBreakFill.h"
#include "vantor/Game/UI/UIHitsCount.h"
#include "vantor/Game/UI/UIOverheat.h"
#include "vantor/SceneObjectEvent.h"

using namespace engine;
using namespace Vantor::Game::UI;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::Preferences::PrefDatasSItems;
using Vantor::Game::Preferences::PrefDatasSocialCenter;

namespace {
struct Hud : ::testing::Test {
  void SetUp() override { PlayerPrefs::UseMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) w.Frame(dt);
  }
  // The hit counter with its text at "frame/counter_hits", a "zoom" animator
  // and a hidden banner, constructed and one frame run.
  struct HitCounter {
    UIHitsCount* hud;
    Text* text;
    Animator* anim;
    GameObject* banner;
  };
  // The text and the animator are not assigned to the widget, which has to find them itself, so
  // the object names and the nesting matter. Set the stored best before calling this: the widget
  // compares the run with the best it finds when it starts.
  HitCounter MakeHitCounter() {
    GameObject* root = w.CreateUnderConstruction("hits");
    GameObject* frame = w.CreateGameObject("frame", root->transform());
    HitCounter c{};
    c.text = w.CreateGameObject("counter_hits", frame->transform())->AddComponent<Text>();
    c.anim = root->AddComponent<Animator>();
    c.anim->AddParameter("zoom");
    c.banner = w.CreateGameObject("banner");
    c.banner->SetActive(false);
    c.hud = root->AddComponent<UIHitsCount>();
    c.hud->prefDatas = &stats;
    c.hud->hightScore = c.banner;
    w.FinishConstruction(root);
    w.Frame(0.02f);
    return c;
  }
  World w;
  PrefDatasGameStats stats;
  PrefDatasSItems items;
};
}  // namespace

TEST_F(Hud, HitCounterStoresTheBestLiveAndShowsTheBannerOnce) {
  stats.SetCountHits(3);
  HitCounter counter = MakeHitCounter();
  Text* text = counter.text;
  GameObject* banner = counter.banner;
  UIHitsCount* hud = counter.hud;
  EXPECT_EQ(text->text(), "0");

  hud->OnHitCount(3);  // equals the best: no change, no banner
  EXPECT_EQ(stats.CountHits(), 3);
  EXPECT_FALSE(banner->activeSelf());
  // Counts add up over the run: 3 + 1 = 4 passes the stored 3, and the later call with 2 brings it
  // to 6.
  hud->OnHitCount(1);  // beats it: stored at once, banner shown
  EXPECT_EQ(stats.CountHits(), 4);
  EXPECT_EQ(text->text(), "4");
  EXPECT_TRUE(banner->activeSelf());
  Frames(80);  // 1.6 s
  EXPECT_FALSE(banner->activeSelf());
  hud->OnHitCount(2);  // stored again, no second banner
  EXPECT_EQ(stats.CountHits(), 6);
  EXPECT_FALSE(banner->activeSelf());
  // The default of -100 can't be mistaken for a count, so a missing key would fail here.
  EXPECT_EQ(PlayerPrefs::GetInt("_countHits", -100), 6);  // written through at once
}

TEST_F(Hud, OverheatCountdownsAndTheHeatSink) {
  GameObject* go = w.CreateUnderConstruction("overheat");
  auto* bar = w.CreateGameObject("bar", go->transform())->AddComponent<RectTransform>();
  auto* ui = go->AddComponent<UIOverheat>();
  ui->bar = bar;
  ui->prefItems = &items;
  w.FinishConstruction(go);
  EXPECT_FLOAT_EQ(bar->localScale().x, 0.f);
  // The bar shows what is left of the value: 1 - 0.25 = 0.75.
  ui->SetValueBar(0.25f);
  EXPECT_FLOAT_EQ(bar->localScale().x, 0.75f);

  ui->Reset(4);  // a 4 s countdown from the current fill
  Frames(100);   // 2 s
  // Two of the four seconds remain, so the scale is 2 / 4. The tolerance is wider than one frame's
  // step of 0.02 / 4 = 0.005.
  EXPECT_NEAR(bar->localScale().x, 0.5f, 0.02f);
  ui->Reset(1);  // ignored while running
  EXPECT_NEAR(ui->_time, 4.f, 1e-6f);
  ui->SecondReset(2);  // always restarts from the present fill
  // Remaining time is fill times duration: about half a bar over 2 s leaves about 1 s, where the
  // old countdown had about 2 s left.
  EXPECT_NEAR(ui->_currentTime, bar->localScale().x * 2.f, 1e-4f);
  Frames(150);
  // A negative remaining time is how a finished countdown reads; zero or more means it is still
  // running.
  EXPECT_LT(ui->_currentTime, 0.f);

  items.Buy(Vantor::Game::Preferences::PrefDatasSItems::Product::BarrelHeatsink);
  ui->Reset(4);
  // The heat sink makes time count twice: 99 frames are 1.98 s and use up 3.96 of the 4 seconds.
  // Three more frames pass the 2 s mark and take the countdown below zero.
  Frames(99);  // just under 2 s: still running at double speed
  EXPECT_GE(ui->_currentTime, 0.f);
  Frames(3);
  EXPECT_LT(ui->_currentTime, 0.f);
}

TEST_F(Hud, HandBrakeGaugeHiddenAndFrozenUntilBought) {
  GameObject* go = w.CreateUnderConstruction("brake");
  GameObject* canvas = w.CreateGameObject("canvas", go->transform());
  auto* img = w.CreateGameObject("img", canvas->transform())->AddComponent<Image>();
  auto* ui = go->AddComponent<UIHandBreakFill>();
  ui->_canvas = canvas;
  ui->img = img;
  ui->_dataItems = &items;
  w.FinishConstruction(go);
  // An arbitrary fill set from outside, so that the ignored SetValue below can be told from one
  // that wrote 0.8.
  img->SetFillAmount(0.3f);
  w.Frame(0.02f);
  EXPECT_FALSE(canvas->activeSelf());
  ui->SetValue(0.8f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.3f);
  items.Buy(Vantor::Game::Preferences::PrefDatasSItems::Product::HandBreak);
  // The purchase is noticed while the widget runs: one frame is enough to show the gauge, without
  // building it again.
  w.Frame(0.02f);
  EXPECT_TRUE(canvas->activeSelf());
  ui->SetValue(0.8f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.8f);
}

TEST_F(Hud, CoinsStoredAtOnceAndDropFlashed) {
  PrefDatasSocialCenter social;
  stats.AddCoins(10);
  GameObject* go = w.CreateUnderConstruction("coins");
  auto* txt = go->AddComponent<Text>();
  GameObject* fail = w.CreateGameObject("fail");
  fail->SetActive(false);
  auto* ui = go->AddComponent<UICoinsCount>();
  ui->_txt = txt;
  ui->_failCoins = fail;
  ui->_prefStats = &stats;
  ui->prefSocial = &social;
  w.FinishConstruction(go);
  w.Frame(0.02f);
  EXPECT_EQ(txt->text(), "10");
  // The call adds to the stored balance, 10 + 3 = 13, and updates the text without waiting for a
  // frame.
  ui->OnCoinCount(3);
  EXPECT_EQ(txt->text(), "13");
  EXPECT_EQ(stats.CountCoins(), 13);
  ui->OnRefresh();
  ui->OnRefresh();  // same balance twice: no flash
  EXPECT_FALSE(fail->activeSelf());
  // The purchase goes straight to the record, behind the widget's back. Only the refresh lets it
  // see that 13 fell to 8, and that drop is what sets off the flash. ASSERT stops the test if the
  // purchase fails, since the checks below depend on it.
  ASSERT_TRUE(stats.Buy(5));  // a purchase, then the shop's refresh
  ui->OnRefresh();
  EXPECT_TRUE(fail->activeSelf());
  EXPECT_EQ(txt->text(), "8");
  // 55 frames are 1.1 s, by which time the flash has switched itself off.
  for (int i = 0; i < 55; ++i) w.Frame(0.02f);
  EXPECT_FALSE(fail->activeSelf());
}

TEST_F(Hud, GunNamePlatesAndAmmoText) {
  GameObject* go = w.CreateUnderConstruction("names");
  std::vector<Ref<GameObject>> plates;
  for (const char* n : {"turret", "minigun"}) plates.emplace_back(w.CreateGameObject(n, go->transform()));
  auto* ui = go->AddComponent<UIGunName>();
  ui->_gunsNames = plates;
  auto* txt = go->AddComponent<Text>();
  auto* ammo = go->AddComponent<UIAmmo>();
  ammo->_txt = txt;
  w.FinishConstruction(go);
  EXPECT_FALSE(plates[0]->activeSelf());
  ui->ActiveName(std::string("minigun"));
  EXPECT_FALSE(plates[0]->activeSelf());
  EXPECT_TRUE(plates[1]->activeSelf());
  // A name that matches no plate still hides the one shown before, so nothing stays visible.
  ui->ActiveName(std::string("Minigun"));  // exact names only
  EXPECT_FALSE(plates[1]->activeSelf());
  ammo->SetAmmoCount(17);
  EXPECT_EQ(ammo->AmmoCount(), 17);
  // The count is read back from the displayed text, so text that is not a number gives 0.
  txt->SetText("full");
  EXPECT_EQ(ammo->AmmoCount(), 0);
}

TEST_F(Hud, FadeEmitsOnceWhenCoveredAndLateSubscribersOnlyComplete) {
  GameObject* go = w.CreateUnderConstruction("fade");
  auto* anim = go->AddComponent<Animator>();
  anim->AddParameter("out");
  anim->AddState(AnimatorState{"Off", 1, 1, true});
  // Covering takes 0.3 s, or 15 frames, and moves on to "On" by itself when it ends. The checks
  // after 5 and 35 frames therefore fall clearly before and after the screen is covered.
  anim->AddState(AnimatorState{"Covering", 0.3f, 1, false});
  anim->AddState(AnimatorState{"On", 1, 1, true});
  anim->AddTransition(AnimatorTransition{"Off", "Covering", {{"out", true}}, false, 1, 0});
  anim->AddTransition(AnimatorTransition{"Covering", "On", {}, true, 1, 0});
  anim->SetDefaultState("Off");
  auto* fade = go->AddComponent<UIFade>();
  fade->_anim = anim;
  w.FinishConstruction(go);
  w.Frame(0.02f);

  int emitted = 0, completed = 0;
  // Requesting the observable and subscribing is enough to start the fade: "out" is already true
  // before another frame runs. The counter grows only if the value passed is this very fade.
  auto sub =
      fade->OnFadeOutObservable().Subscribe([&](UIFade* f) { emitted += f == fade; }, [&] { ++completed; });
  EXPECT_TRUE(anim->GetBool("out"));
  Frames(5);
  EXPECT_EQ(emitted, 0);  // not covered yet
  Frames(30);
  EXPECT_EQ(emitted, 1);
  EXPECT_EQ(completed, 1);
  int late = 0, lateDone = 0;
  // The fade is already over, so this subscriber gets its completion during the call, with no
  // value and no frame needed.
  auto sub2 = fade->OnFadeOutObservable().Subscribe([&](UIFade*) { ++late; }, [&] { ++lateDone; });
  EXPECT_EQ(late, 0);
  EXPECT_EQ(lateDone, 1);
}

// With no best stored yet (a negative best), beating it stores the count but
// shows no banner; OnZoom zooms the counter.
TEST_F(Hud, AFirstEverRunShowsNoBannerAndGameOverZoomsTheCounter) {
  // -1 stands for no stored best. The run itself still counts from 0, so two hits store 2, not 1.
  stats.SetCountHits(-1);
  HitCounter counter = MakeHitCounter();
  Animator* anim = counter.anim;
  GameObject* banner = counter.banner;
  UIHitsCount* hud = counter.hud;
  EXPECT_TRUE(hud->isZeroFirst);
  hud->OnHitCount(2);
  EXPECT_EQ(stats.CountHits(), 2);
  EXPECT_FALSE(banner->activeSelf());
  // Hits alone leave the zoom off; it takes the OnZoom call below.
  EXPECT_FALSE(anim->GetBool("zoom"));
  hud->OnZoom();
  EXPECT_TRUE(anim->GetBool("zoom"));
}

// BEST follows the stored best: the old one at the start, then the run's
// count from the hit that beats it; a store without a best shows 0.
TEST_F(Hud, BestShowsTheStoredBestAndClimbsOnceTheRunBeatsIt) {
  // With 5 stored, the text reads 5, stays 5 after four hits and becomes 7 after seven. With -1 it
  // reads 0, 4 and 7, as the first hits already beat the missing best. Each pass builds its own
  // counter and label in the same world.
  for (int stored : {5, -1}) {
    stats.SetCountHits(stored);
    HitCounter counter = MakeHitCounter();
    auto* best = w.CreateGameObject("best")->AddComponent<UIBestCount>();
    best->prefDatas = &stats;
    best->_txt = w.CreateGameObject("best text")->AddComponent<Text>();
    Frames(1);
    EXPECT_EQ(best->_txt->text(), stored < 0 ? "0" : "5");
    counter.hud->OnHitCount(4);
    Frames(1);
    EXPECT_EQ(best->_txt->text(), stored < 0 ? "4" : "5") << stored;
    counter.hud->OnHitCount(3);
    Frames(1);
    EXPECT_EQ(best->_txt->text(), "7") << stored;
  }
}

// Notices shown for a fixed time: the gun lock for 1 s, the charged brake
// for 2 s.
TEST_F(Hud, TheLockNoticeLastsOneSecondAndTheChargedBrakeTwo) {
  GameObject* go = w.CreateUnderConstruction("hud");
  GameObject* lock = w.CreateGameObject("lock", go->transform());
  GameObject* done = w.CreateGameObject("done", go->transform());
  lock->SetActive(false);
  done->SetActive(false);
  auto* overheat = go->AddComponent<UIOverheat>();
  overheat->bar = w.CreateGameObject("bar", go->transform())->AddComponent<RectTransform>();
  overheat->prefItems = &items;
  overheat->lockSwichObject = lock;
  auto* brake = go->AddComponent<UIHandBreakFill>();
  // Nothing has been bought in this record, so the notice is shown to work without the hand brake
  // purchase.
  brake->_dataItems = &items;
  brake->fxDone = done;
  w.FinishConstruction(go);
  w.Frame(0.02f);
  // Both notices start in the same frame, so one run of frames times them both and shows that the
  // shorter one ending leaves the other alone.
  overheat->SetLockSwich();
  brake->OnDone();
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_TRUE(done->activeSelf());
  Frames(48);  // 0.96 s
  EXPECT_TRUE(lock->activeSelf());
  Frames(4);
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_TRUE(done->activeSelf());
  Frames(44);  // 1.96 s
  EXPECT_TRUE(done->activeSelf());
  Frames(4);
  EXPECT_FALSE(done->activeSelf());
}

// The gun name asks for a gun change with its own object; the ammunition
// display shows and hides through its animator.
TEST_F(Hud, TheGunNameRaisesItsChangeEventAndTheAmmoShowsAndHides) {
  SceneObjectEvent change;
  GameObject* listenerObj = w.CreateUnderConstruction("listener");
  auto* listener = listenerObj->AddComponent<SceneObjectListener>();
  listener->baseEvent = &change;
  std::vector<GameObject*> raised;
  // Collecting the raised objects in a list checks both that the event came exactly once and which
  // object it carried.
  listener->eventResponse.AddListener([&](GameObject* g) { raised.push_back(g); });
  w.FinishConstruction(listenerObj);
  GameObject* go = w.CreateUnderConstruction("names");
  auto* ui = go->AddComponent<UIGunName>();
  ui->_eventChangeGun = &change;
  auto* anim = go->AddComponent<Animator>();
  anim->AddParameter("show");
  auto* ammo = go->AddComponent<UIAmmo>();
  ammo->_anim = anim;
  w.FinishConstruction(go);
  w.Frame(0.02f);
  ui->OnChangeGun();
  EXPECT_EQ(raised, std::vector<GameObject*>{go});
  ammo->ShowHide(true);
  EXPECT_TRUE(anim->GetBool("show"));
  ammo->ShowHide(false);
  EXPECT_FALSE(anim->GetBool("show"));
}
