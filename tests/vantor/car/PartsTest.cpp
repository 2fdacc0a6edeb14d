/*
 * Checks the car's sound and display parts apart from driving. Each part is added to an object
 * under construction, given its preference records and references, and then finished, after which
 * frames let it apply those records. Sound results come from the recorder of the null audio
 * backend or from the audio source itself, and the display test reads which child objects are
 * active. The fixture empties the stored preferences and fixes the random seed before each test,
 * so that results do not depend on test order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CarRig.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/ShowHide.h"
#include "vantor/Game/Car/SoundEngine.h"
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
  // Under construction, so the clips, pitch range and options are in place before the component
  // starts.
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
  // Drops the five thuds above, so the counts cover only the 40 plays with two clips.
  rec->ClearPlayed();
  for (int i = 0; i < 40; ++i) hits->PlaySoundHitMask();
  size_t crunches = 0;
  for (auto& p : rec->played()) crunches += p.clip == "crunch";
  EXPECT_GT(crunches, 0u);
  EXPECT_LT(crunches, 40u);

  // The component holds a pointer to the options, so a change made after the start reaches the
  // source by the next frame.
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
    bool laser = false;  // the record holds the laser as owned
  };
  const Case cases[] = {{nullptr, PrefDatasSItems::Product::SmallAmmo, false, true},
                        {"_isBuyTurret", PrefDatasSItems::Product::SmallAmmo, true, false},
                        {"_isBuyMinigun", PrefDatasSItems::Product::SmallAmmo, false, false},
                        {"_isBuyRocket", PrefDatasSItems::Product::MediumAmmo, true, false},
                        {"_isBuyFire", PrefDatasSItems::Product::LargeAmmoBox, true, false},
                        // The laser alone does not take the cover off: it is not asked.
                        {nullptr, PrefDatasSItems::Product::SmallAmmo, false, true, true}};
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    // Gun flags are stored before PrefDatasSGuns is created, so the record is built with them in
    // place.
    if (c.gunKey) PlayerPrefs::SetInt(c.gunKey, 1);
    PrefDatasSGuns guns;
    guns._isBuyLaser = c.laser;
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
    std::string what = c.gunKey ? c.gunKey : (c.laser ? "laser only" : "no gun");
    EXPECT_EQ(cover->activeSelf(), c.cover) << what;
    EXPECT_EQ(small->activeSelf(), c.buyItem && c.item == PrefDatasSItems::Product::SmallAmmo) << what;
    EXPECT_EQ(medium->activeSelf(), c.buyItem && c.item == PrefDatasSItems::Product::MediumAmmo) << what;
    // A box shows only when its own product was bought; a gun alone brings none, as the minigun
    // row checks.
    EXPECT_EQ(large->activeSelf(), c.buyItem && c.item == PrefDatasSItems::Product::LargeAmmoBox) << what;
  }
}

}  // namespace

namespace {

using Vantor::Game::Car::SoundEngine;

// Engine sound on the car's body, read after the frame.
TEST_F(CarParts, SoundEngineClimbsThroughItsSpeedRanges) {
  cartest::CarRig rig(w, Vec3(0, 5, 0), false);
  rig.body->useGravity = false;
  rig.body->drag = 0;        // speeds set in the test hold through the frame
  PrefDatasOptions options;  // sound volume 0.5
  GameObject* go = w.CreateUnderConstruction("engine sound", rig.root->transform());
  AudioClip loop("engine", 2);
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(&loop);
  source->SetLoop(true);
  auto* se = go->AddComponent<SoundEngine>();
  se->audioSource = source;
  se->pinchRange = {0.8f, 1.6f};
  // The lowest volume is this share of the options volume: 0.5 * 0.5 = 0.25 at standstill.
  se->volumeMinScale = 0.5f;
  se->rBody = rig.body;
  se->rangeSpeeds = {{0, 40}, {40, 80}};
  se->prefOptions = &options;
  se->car = rig.car;
  w.FinishConstruction(go);
  rig.body->SetVelocity(Vec3(0));
  w.Frame(0.02f);
  EXPECT_TRUE(source->isPlaying());

  auto at = [&](float kmh) {
    // The float whose km/h reading is exactly kmh, so that range ends are hit exactly.
    float v = kmh / 3.6f;
    rig.body->SetVelocity(Vec3(0, 0, v));
    // Rounding in kmh / 3.6 can miss by a few float steps, so this moves v one representable value
    // at a time towards the target, at most eight times. The velocity is set each time because
    // CurrentSpeed reads it from the body.
    for (int i = 0; i < 8 && se->CurrentSpeed() != kmh; ++i) {
      v = std::nextafter(v, se->CurrentSpeed() < kmh ? 1e9f : 0.f);
      rig.body->SetVelocity(Vec3(0, 0, v));
    }
    w.Frame(0.02f);
    // Set again so that the frame whose result is read also begins with the exact speed.
    rig.body->SetVelocity(Vec3(0, 0, v));
    w.Frame(0.02f);
  };
  struct Case {
    float kmh, pitch, volume;
  };
  // Within a range, pitch and volume rise with the speed. At 20 km/h, halfway through 0 to 40,
  // pitch is 0.8 + 0.5 * 0.8 = 1.2 and volume 0.25 + 0.5 * 0.25 = 0.375. At 60 the results are
  // halfway from 1.2 to 1.6 and from 0.45 to 0.5.
  const Case cases[] = {
      {0, 0.8f, 0.25f},    // bottom of the first range
      {20, 1.2f, 0.375f},  // halfway up the first range
      {40, 1.6f, 0.5f},    // its top: the first matching range wins
      {60, 1.4f, 0.475f},  // halfway up the second, from a higher floor
      {90, 1.6f, 0.5f},    // no range: full pitch and volume
  };
  for (const Case& c : cases) {
    at(c.kmh);
    // Stops here if the speed was not hit exactly, since at 40 a tiny excess would select the
    // second range.
    ASSERT_EQ(se->CurrentSpeed(), c.kmh);
    EXPECT_NEAR(source->pitch(), c.pitch, 1e-4f) << c.kmh;
    EXPECT_NEAR(source->volume(), c.volume, 1e-4f) << c.kmh;
  }
  // A dead car silences the engine in the same frame in which it leaves the moving state.
  rig.car->OnTriggerKill();
  w.Frame(0.02f);
  EXPECT_EQ(source->volume(), 0);
}

}  // namespace
