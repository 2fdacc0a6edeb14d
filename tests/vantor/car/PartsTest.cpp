#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/ShowHide.h"
#include "vantor/Game/Car/SoundsHit.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using namespace Vantor::Game::Preferences;
using Vantor::Game::Car::ShowHide;
using Vantor::Game::Car::SoundsHit;

namespace {

class CarParts : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    Vantor::Game::Utils::SeedForRun(7);
  }
  World w;
};

TEST_F(CarParts, SoundsHitPlaysOneOfItsClipsAtAPitchInRangeAndFollowsTheOptions) {
  PrefDatasOptions options;
  AudioClip thud("thud", 0.4f), crunch("crunch", 0.3f);
  GameObject* go = w.CreateUnderConstruction("sound");
  go->AddComponent<AudioSource>();
  auto* hits = go->AddComponent<SoundsHit>();
  hits->hitMask = {&thud};
  hits->pinch = {0.8f, 1.2f};
  hits->prefData = &options;
  w.FinishConstruction(go);
  NullAudioBackend* rec = w.System<AudioSystem>().recorder();
  ASSERT_NE(rec, nullptr);

  for (int i = 0; i < 5; ++i) hits->PlaySoundHitMask();
  ASSERT_EQ(rec->played().size(), 5u);
  for (auto& p : rec->played()) {
    EXPECT_EQ(p.clip, "thud");  // one clip: always that one
    EXPECT_TRUE(p.oneShot);
    EXPECT_GE(p.pitch, 0.8f);
    EXPECT_LE(p.pitch, 1.2f);
  }

  hits->hitMask = {&thud, &crunch};
  rec->ClearPlayed();
  for (int i = 0; i < 40; ++i) hits->PlaySoundHitMask();
  size_t crunches = 0;
  for (auto& p : rec->played()) crunches += p.clip == "crunch";
  EXPECT_GT(crunches, 0u);
  EXPECT_LT(crunches, 40u);

  options.SetVolumeSound(0.3f);
  w.Frame(0.02f);
  auto* source = go->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(source->volume(), 0.3f);
  EXPECT_FALSE(source->mute());  // IsSound always reads as on
}

TEST_F(CarParts, ShowHideShowsTheCoverWithoutGunsAndTheBoughtAmmoBoxes) {
  struct Case {
    const char* gunKey;  // stored gun flag, or nullptr
    PrefDatasSItems::Product item;
    bool buyItem;
    bool cover;
  };
  const Case cases[] = {{nullptr, PrefDatasSItems::Product::SmallAmmo, false, true},
                        {"_isBuyTurret", PrefDatasSItems::Product::SmallAmmo, true, false},
                        {"_isBuyRocket", PrefDatasSItems::Product::MediumAmmo, true, false},
                        {"_isBuyFire", PrefDatasSItems::Product::LargeAmmoBox, true, false}};
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    if (c.gunKey) PlayerPrefs::SetInt(c.gunKey, 1);
    PrefDatasSGuns guns;
    PrefDatasSItems items;
    if (c.buyItem) items.Buy(c.item);
    World world;
    GameObject* car = world.CreateUnderConstruction("car");
    auto make = [&](const char* n) { return world.CreateGameObject(n, car->transform()); };
    GameObject *cover = make("cover"), *small = make("small"), *medium = make("medium"),
               *large = make("large");
    auto* sh = car->AddComponent<ShowHide>();
    sh->_prefGuns = &guns;
    sh->_prefItems = &items;
    sh->_cover = cover;
    sh->_ammoSmall = small;
    sh->_ammoMedium = medium;
    sh->_ammoLarge = large;
    world.FinishConstruction(car);
    world.Frame(0.02f);
    std::string what = c.gunKey ? c.gunKey : "no gun";
    EXPECT_EQ(cover->activeSelf(), c.cover) << what;
    EXPECT_EQ(small->activeSelf(), c.buyItem && c.item == PrefDatasSItems::Product::SmallAmmo) << what;
    EXPECT_EQ(medium->activeSelf(), c.buyItem && c.item == PrefDatasSItems::Product::MediumAmmo) << what;
    EXPECT_EQ(large->activeSelf(), c.buyItem && c.item == PrefDatasSItems::Product::LargeAmmoBox) << what;
  }
}

}  // namespace
