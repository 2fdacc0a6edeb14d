/*
 * Checks that an earned achievement slides its banner from a hidden place to a shown one, holds it
 * there, and slides it back. Each test raises an event of the social record, directly or by
 * counting hits, then steps the world in 0.01 s frames and reads the banner's height. The fixture
 * uses plain transforms, while the last test repeats the trip with UI rectangles under a canvas.
 * Fields are wired while the root is still under construction, so the component finds its
 * references when construction finishes.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/UI/Achive/UIAchive.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::Preferences::PrefDatasSocialCenter;
using Vantor::Game::UI::Achive::UIAchive;

namespace {

struct AchiveBanner : ::testing::Test {
  void SetUp() override {
    PlayerPrefs::UseMemory();
    social.prefStats = &stats;
    // The record reads the world's own time, so its clock moves only as the test steps frames.
    social.SetClock(&w.time());
    GameObject* root = w.CreateUnderConstruction("banners");
    banners = root->AddComponent<UIAchive>();
    banners->prefSocial = &social;
    GameObject* show = w.CreateGameObject("show");
    show->transform()->SetPosition({0, 100, 0});
    GameObject* hide = w.CreateGameObject("hide");
    hide->transform()->SetPosition({0, 300, 0});
    banners->posShow = show->transform();
    banners->posHide = hide->transform();
    fifty = w.CreateGameObject("fifty");
    coins = w.CreateGameObject("coins");
    // Both banners start exactly at the hidden height, so a reading of 300 means a banner has not
    // moved or has fully returned.
    for (GameObject* b : {fifty, coins}) b->transform()->SetPosition({0, 300, 0});
    banners->hit50ZombiesInOneRound = fifty;
    banners->collect1000Coins = coins;
    w.FinishConstruction(root);
  }
  void TearDown() override { PlayerPrefs::Close(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.01f);
  }
  float Y(GameObject* go) { return go->transform()->position().y; }

  // Declared before social, whose clock points into it, so it is destroyed after social.
  World w;
  PrefDatasGameStats stats;
  PrefDatasSocialCenter social;
  UIAchive* banners = nullptr;
  GameObject* fifty = nullptr;
  GameObject* coins = nullptr;
};

TEST_F(AchiveBanner, EarnedDuringARunSlidesInStaysThenSlidesOut) {
  for (int i = 0; i < 50; ++i) social.AddHit();
  // the fiftieth hit of the run earned the achievement
  EXPECT_FLOAT_EQ(Y(fifty), 300);
  Frames(55);
  EXPECT_NEAR(Y(fifty), 100, 0.01);
  Frames(150);  // still shown within the 2 s stay
  EXPECT_NEAR(Y(fifty), 100, 0.01);
  // By now 315 frames, or 3.15 s, have run: enough for the slide in, the stay and the slide out.
  Frames(110);
  EXPECT_NEAR(Y(fifty), 300, 0.01);
  EXPECT_FLOAT_EQ(Y(coins), 300);  // banners of other achievements stay put
}

TEST_F(AchiveBanner, BannersEarnedTogetherSlideTogether) {
  social.OnHit50ZombiesInOneRound.Invoke();
  social.OnCollect1000Coins.Invoke();
  // A quarter of a second catches both banners midway; equal heights there show that neither waits
  // for the other.
  Frames(25);
  EXPECT_GT(Y(fifty), 100);
  EXPECT_LT(Y(fifty), 300);
  EXPECT_FLOAT_EQ(Y(fifty), Y(coins));
}

TEST_F(AchiveBanner, GoneBannersNoLongerFollowTheRecord) {
  w.DestroyImmediate(banners);
  // The record outlives the component, so this event must no longer reach it. The 60 frames that
  // follow would be enough for a complete slide in.
  social.OnHit50ZombiesInOneRound.Invoke();
  Frames(60);
  EXPECT_FLOAT_EQ(Y(fifty), 300);
}

// In the HUD the banner and its two places are UI rectangles under a screen
// canvas: the banner goes to the places' screen points, not their transforms'.
TEST(AchiveBannerOnScreen, SlidesToTheScreenPointOfItsShownPlaceAndBack) {
  PlayerPrefs::UseMemory();
  World w;
  PrefDatasGameStats stats;
  PrefDatasSocialCenter social;
  social.prefStats = &stats;
  GameObject* hud = w.CreateGameObject("HUD");
  hud->AddComponent<RectTransform>();
  hud->AddComponent<Canvas>();
  // Anchors and pivot sit at the top centre, so y is the offset of the rectangle's top edge from
  // the canvas top. At -120 it lies inside the screen; at 100 its 90-unit height ends 10 units
  // above the edge, out of view.
  auto place = [&](const char* name, float y) {
    auto* r = w.CreateGameObject(name, hud->transform())->AddComponent<RectTransform>();
    r->SetAnchorMin({0.5f, 1});
    r->SetAnchorMax({0.5f, 1});
    r->SetPivot({0.5f, 1});
    r->SetSizeDelta({400, 90});
    r->SetAnchoredPosition({0, y});
    return r;
  };
  RectTransform* shown = place("show", -120);
  RectTransform* hidden = place("hide", 100);
  RectTransform* banner = place("banner", 100);
  GameObject* root = w.CreateUnderConstruction("banners", hud->transform());
  auto* banners = root->AddComponent<UIAchive>();
  banners->prefSocial = &social;
  banners->posShow = shown->transform();
  banners->posHide = hidden->transform();
  banners->hit500Zombies = banner->gameObject();
  w.FinishConstruction(root);

  social.OnHit500Zombies.Invoke();
  for (int i = 0; i < 55; ++i) w.Frame(0.01f);
  EXPECT_NEAR(banner->anchoredPosition().y, -120, 0.01);
  // The first check is in the banner's anchored units, this one in resolved positions; both must
  // agree with the shown place.
  EXPECT_NEAR(banner->position().y, shown->position().y, 0.01);
  for (int i = 0; i < 260; ++i) w.Frame(0.01f);
  EXPECT_NEAR(banner->anchoredPosition().y, 100, 0.01);
  PlayerPrefs::Close();
}

}  // namespace
