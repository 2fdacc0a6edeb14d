/*
 * Checks the preference records against a temporary store file: what they answer before anything
 * is stored, what survives closing and reopening the file, and how a write by one record treats
 * values it did not set. Some tests write through a record and inspect the raw PlayerPrefs keys,
 * others plant raw keys and read them through a record. Make gives a fresh record that has read
 * nothing yet, so a second Make stands for the next launch or for a reader without memory. The
 * fixture opens the store before each test and closes it afterwards, so records are used only in
 * between.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "PrefsFixture.h"
#include "engine/core/Log.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

using namespace Vantor::Game::Preferences;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using prefstest::Make;

namespace {

class Records : public prefstest::PrefsTest {};

TEST_F(Records, FirstLaunchDefaults) {
  auto stats = Make<PrefDatasGameStats>();
  EXPECT_EQ(stats->CountCoins(), 0);
  EXPECT_EQ(stats->CountHits(), 0);
  EXPECT_EQ(stats->AllHist(), 0);
  EXPECT_EQ(stats->AllTime(), 0.0f);

  auto options = Make<PrefDatasOptions>();
  options->_volumeSound = options->_volumeMusic = 0.9f;  // asset values give way to the stored defaults
  EXPECT_TRUE(options->IsSound());
  EXPECT_TRUE(options->IsMusic());
  EXPECT_FLOAT_EQ(options->VolumeSound(), 0.5f);
  EXPECT_FLOAT_EQ(options->VolumeMusic(), 0.5f);

  auto guns = Make<PrefDatasSGuns>();
  EXPECT_EQ(std::vector<GunsType>(guns->begin(), guns->end()), std::vector<GunsType>{});
  for (GunsType g : {GunsType::turret, GunsType::minigun, GunsType::rocket, GunsType::fire, GunsType::laser})
    EXPECT_FALSE(guns->IsBuy(g));

  auto items = Make<PrefDatasSItems>();
  // Products are reached by casting 0 to 4, so a product numbered higher would need this bound
  // raised.
  for (int p = 0; p < 5; ++p) EXPECT_FALSE(items->IsBuy(static_cast<PrefDatasSItems::Product>(p)));

  auto view = Make<PrefDatasView>();
  // The asset value is set to true so that the reads below can tell a kept asset value from one
  // reset to false.
  view->_isShadowLight = true;
  // Capturing starts before the first read and runs to the end of the test, so the error count
  // further down covers the earlier reads as well.
  LogCapture log;
  EXPECT_TRUE(view->IsShadowLight());
  EXPECT_FALSE(view->isLoaded);
  // Nothing stored yet is no failure: no line at any level, however often it is read.
  view->IsShadowLight();
  for (LogLevel level : {LogLevel::Error, LogLevel::Warning, LogLevel::Message})
    EXPECT_TRUE(log.Texts(level).empty()) << ::testing::PrintToString(log.Texts(level));
  // Something stored that does not load is an error, even when empty; the
  // record keeps its value and the next read tries again.
  PlayerPrefs::SetString("PrefDatas_view", "");
  EXPECT_TRUE(view->IsShadowLight());
  EXPECT_FALSE(view->isLoaded);
  view->IsShadowLight();
  // Two identical lines, one for each read since the bad value was stored: a failed load leaves
  // isLoaded false, so the second read tries and reports again.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>(
                2, "[PrefDatas:LoadFromXML] Error Load: the enciphered data is not a whole number of 32-byte "
                   "blocks | PrefDatas_view"));
  // Once a value is stored it loads.
  view->SetIsShadowLight(false);
  auto back = Make<PrefDatasView>();
  // The opposite of the stored value, so a false answer can only come from the store.
  back->_isShadowLight = true;
  EXPECT_FALSE(back->IsShadowLight());
  EXPECT_TRUE(back->isLoaded);
}

TEST_F(Records, ValuesSurviveARelaunch) {
  {
    // These records live in an inner scope and are gone before the relaunch, so the values checked
    // afterwards must have come through the file.
    auto stats = Make<PrefDatasGameStats>();
    stats->AddCoins(300);
    stats->SetCountHits(42);
    stats->AddToAllHist(120);
    stats->AddToAllTime(61.5f);
    stats->SetHitCountCurrent(17);
    auto options = Make<PrefDatasOptions>();
    options->SetVolumeSound(0.25f);
    options->SetVolumeMusic(0.75f);
    options->SetIsMusic(false);
    auto guns = Make<PrefDatasSGuns>();
    guns->Buy(GunsType::minigun);
    auto items = Make<PrefDatasSItems>();
    items->Buy(PrefDatasSItems::Product::BarrelHeatsink);
    auto view = Make<PrefDatasView>();
    view->SetIsShadowLight(true);
  }
  Relaunch();
  auto stats = Make<PrefDatasGameStats>();
  EXPECT_EQ(stats->CountCoins(), 300);
  EXPECT_EQ(stats->CountHits(), 42);
  EXPECT_EQ(stats->AllHist(), 120);
  EXPECT_FLOAT_EQ(stats->AllTime(), 61.5f);
  // The current count of 17 set above belongs to the running session and is not stored, so a new
  // record starts at 0.
  EXPECT_EQ(stats->HitCountCurrent(), 0);
  auto options = Make<PrefDatasOptions>();
  EXPECT_FLOAT_EQ(options->VolumeSound(), 0.25f);
  EXPECT_FLOAT_EQ(options->VolumeMusic(), 0.75f);
  // Looks at the field because IsMusic answers true whatever is stored. The volume getters above
  // have read the store by now.
  EXPECT_FALSE(options->_isMusic);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("_isMusic", -1), 0);
  auto guns = Make<PrefDatasSGuns>();
  EXPECT_TRUE(guns->IsBuyMinigun());
  EXPECT_FALSE(guns->IsBuyTurret());
  auto items = Make<PrefDatasSItems>();
  EXPECT_TRUE(items->IsBuyBarrelHeatsink());
  EXPECT_FALSE(items->IsBuyHandBreak());
  auto view = Make<PrefDatasView>();
  EXPECT_TRUE(view->IsShadowLight());
  EXPECT_TRUE(view->isLoaded);
}

TEST_F(Records, StatisticsReadTheStoreEveryTimeAndWriteAllFourFromWhatTheyRead) {
  auto stats = Make<PrefDatasGameStats>();
  EXPECT_EQ(stats->CountCoins(), 0);
  // The record reads and writes the coins under exactly this spelling, so saved balances depend on
  // it.
  PlayerPrefs::SetInt("_countConins", 77);
  PlayerPrefs::SetInt("allHist", 5);
  EXPECT_EQ(stats->CountCoins(), 77);
  // Reading does not mark this record as loaded; a flag that ended further reads would hide values
  // stored later by others.
  EXPECT_FALSE(stats->isLoaded);

  stats->_countHits = 999;  // a stale in-memory value is not what gets written
  // The write first reads all four values back: 77 stored coins plus 3 gives 80, allHist stays 5,
  // and the hits become 0 because no such key exists, not the 999 held in memory.
  stats->AddCoins(3);
  EXPECT_EQ(PlayerPrefs::GetInt("_countConins"), 80);
  EXPECT_EQ(PlayerPrefs::GetInt("allHist"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("_countHits"), 0);
}

// A price equal to the balance is affordable. With 150 coins a price of 151 is refused and takes
// nothing, while 150 goes through and leaves 0.
TEST_F(Records, BuyingWithCoins) {
  auto stats = Make<PrefDatasGameStats>();
  stats->AddCoins(150);
  EXPECT_FALSE(stats->CanBuy(151));
  EXPECT_FALSE(stats->Buy(151));
  EXPECT_EQ(stats->CountCoins(), 150);
  EXPECT_TRUE(stats->CanBuy(150));
  EXPECT_TRUE(stats->Buy(150));
  EXPECT_EQ(stats->CountCoins(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("_countConins"), 0);
}

// The order is fire, minigun, turret, rocket, whatever order the keys were stored in; guns that
// are not bought are left out.
TEST_F(Records, GunsEnumerateInTheFixedOrder) {
  struct Case {
    std::vector<const char*> stored;
    std::vector<GunsType> order;
  } cases[] = {
      {{"_isBuyFire", "_isBuyTurret"}, {GunsType::fire, GunsType::turret}},
      {{"_isBuyTurret", "_isBuyRocket", "_isBuyMinigun", "_isBuyFire"},
       {GunsType::fire, GunsType::minigun, GunsType::turret, GunsType::rocket}},
      {{"_isBuyRocket"}, {GunsType::rocket}},
  };
  for (auto& c : cases) {
    // Without this, guns stored by one case would show up in the next: the third expects the
    // rocket alone after the second stored four.
    PlayerPrefs::DeleteAll();
    for (const char* k : c.stored) PlayerPrefs::SetInt(k, 1);
    auto guns = Make<PrefDatasSGuns>();
    EXPECT_EQ(std::vector<GunsType>(guns->begin(), guns->end()), c.order);
    EXPECT_EQ(std::vector<GunsType>(guns->begin(), guns->end()), c.order) << "a new enumeration restarts";
  }
}

TEST_F(Records, OnlyTurretAndMinigunAreBoughtThroughTheGunsRecord) {
  PlayerPrefs::SetInt("_isBuyRocket", 1);
  PlayerPrefs::SetInt("_isBuyFire", 1);
  auto guns = Make<PrefDatasSGuns>();
  EXPECT_TRUE(guns->IsBuyRocket());
  // The two ways of asking differ here: IsBuyRocket reports the stored flag, while IsBuy answers
  // false for rocket and fire even when their flags are stored.
  EXPECT_FALSE(guns->IsBuy(GunsType::rocket));
  EXPECT_FALSE(guns->IsBuy(GunsType::fire));
  guns->Buy(GunsType::laser);
  guns->Buy(GunsType::rocket);
  EXPECT_FALSE(guns->_isBuyLaser);
  // HasKey is stricter than reading the value, since a stored 0 would also mean that the refused
  // purchase had written something.
  EXPECT_FALSE(PlayerPrefs::HasKey("_isBuyLaser"));
  guns->Buy(GunsType::turret);
  EXPECT_TRUE(guns->IsBuy(GunsType::turret));
  EXPECT_EQ(PlayerPrefs::GetInt("_isBuyTurret"), 1);
}

TEST_F(Records, ItemsOutsideTheEnumerationAreIgnored) {
  auto items = Make<PrefDatasSItems>();
  const auto bogus = static_cast<PrefDatasSItems::Product>(9);
  items->Buy(bogus);
  EXPECT_FALSE(items->IsBuy(bogus));
  // An unknown product must not trigger a save at all, not even one that writes the known flags as
  // 0.
  EXPECT_TRUE(PlayerPrefs::Store().All().empty());
  items->Buy(PrefDatasSItems::Product::HandBreak);
  EXPECT_TRUE(items->IsBuy(PrefDatasSItems::Product::HandBreak));
  EXPECT_EQ(PlayerPrefs::GetInt("_isBuyHandBreak"), 1);
}

// A write before any read must not put the asset's values over stored ones.
TEST_F(Records, AWriteBeforeAnyReadKeepsTheOtherStoredValues) {
  PlayerPrefs::SetFloat("_volumeMusic", 0.9f);
  PlayerPrefs::SetInt("_isBuyTurret", 1);
  PlayerPrefs::SetInt("_isBuyLargeAmmoBox", 1);
  // Each of these three temporary records has a write as its very first call. The setter therefore
  // has to load before it saves; otherwise the music volume of 0.9 and the two planted purchases
  // would be replaced by the record's own starting values.
  Make<PrefDatasOptions>()->SetVolumeSound(0.2f);
  Make<PrefDatasSGuns>()->Buy(GunsType::minigun);
  Make<PrefDatasSItems>()->Buy(PrefDatasSItems::Product::SmallAmmo);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_volumeMusic"), 0.9f);
  EXPECT_EQ(PlayerPrefs::GetInt("_isBuyTurret"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("_isBuyLargeAmmoBox"), 1);
}

TEST_F(Records, TheSoundSwitchesReadAsOnWhateverIsStored) {
  PlayerPrefs::SetInt("_isSound", 0);
  PlayerPrefs::SetInt("_isMusic", 0);
  auto options = Make<PrefDatasOptions>();
  EXPECT_TRUE(options->IsSound());
  EXPECT_TRUE(options->IsMusic());
  // The stored 0 did reach the field, so the true answers above do not come from it.
  EXPECT_FALSE(options->_isSound);
}

TEST_F(Records, ScreenOptionsAreNotStored) {
  {
    auto options = Make<PrefDatasOptions>();
    options->SetFullScreen(true);
    options->SetVSync(true);
    options->SetCamView(PrefDatasOptions::CameraView::Up);
    options->SetCurrentResolution({1920, 1080, 60});
    EXPECT_TRUE(options->FullScreen());
    EXPECT_EQ(options->CurrentResolution(), (PrefDatasOptions::Resolution{1920, 1080, 60}));
  }
  Relaunch();
  auto options = Make<PrefDatasOptions>();
  // Stands for the resolution in the asset. Getting it back shows that 1920 by 1080 lasted only as
  // long as the record it was set on.
  options->_resolution = {800, 600, 30};
  EXPECT_FALSE(options->FullScreen());
  EXPECT_FALSE(options->VSync());
  EXPECT_EQ(options->CamView(), PrefDatasOptions::CameraView::Back);
  EXPECT_EQ(options->CurrentResolution(), (PrefDatasOptions::Resolution{800, 600, 30}));
  // Only switches and volumes may appear as keys. Searching backwards from position 0 matches a
  // prefix only, so a key such as "_resolution" would fail and be named.
  for (auto& [key, value] : PlayerPrefs::Store().All())
    EXPECT_EQ(key.rfind("_is", 0) == 0 || key.rfind("_volume", 0) == 0, true) << key;
}

// The statistics and achievement records skip reading the store while
// nothing changed it; every kind of change must still be seen by the next
// read, which then answers what a record reading for the first time does.
TEST_F(Records, EveryReadOfStatisticsAndAchievementsSeesTheStoreAsItIsNow) {
  // These two records live through all the changes below, which gives them the chance to hold on
  // to old values; fresh ones serve as the reference.
  auto stats = Make<PrefDatasGameStats>();
  auto social = Make<PrefDatasSocialCenter>();
  auto statsRead = [](PrefDatasGameStats& r) {
    // The counts are cast to float to share one array with the time; values this small convert
    // exactly.
    return std::array<float, 4>{static_cast<float>(r.CountHits()), static_cast<float>(r.CountCoins()),
                                static_cast<float>(r.AllHist()), r.AllTime()};
  };
  auto socialRead = [](PrefDatasSocialCenter& r) {
    return std::array<bool, 8>{r.Hit50ZombiesInOneRound(),  r.Hit100ZombiesInOneRound(),
                               r.Hit500Zombies(),           r.Hit4000Zombies(),
                               r.Drive5MinutesInOneRound(), r.DriveFor4MinutesForNothing(),
                               r.Collect1000Coins(),        r.Collect2000Coins()};
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The steps build on each other, so their order matters: "keys deleted" removes keys that "keys
  // set by others" stored, and "the file opened again" has to drop the values that went into the
  // memory store just before.
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"keys set by others",
       [] {
         PlayerPrefs::SetInt("_countHits", 7);
         PlayerPrefs::SetFloat("allTime", 12.5f);
         PlayerPrefs::SetInt("hit500Zombies", 1);
         PlayerPrefs::SetInt("collect2000Coins", 1);
       }},
      {"the same values set again", [] { PlayerPrefs::SetInt("_countHits", 7); }},
      {"keys deleted",
       [] {
         PlayerPrefs::DeleteKey("allTime");
         PlayerPrefs::DeleteKey("collect2000Coins");
       }},
      {"the records' own writes", [&] {
         stats->AddCoins(40);
         social->SetCollect1000Coins(true);
       }},
      {"everything deleted", [] { PlayerPrefs::DeleteAll(); }},
      {"another store in use",
       [] {
         PlayerPrefs::UseMemory();
         PlayerPrefs::SetInt("allHist", 3);
         PlayerPrefs::SetInt("hit4000Zombies", 1);
       }},
      {"the file opened again", [this] { Relaunch(); }},
      {"the last fields changed in memory", [&] {
         PlayerPrefs::SetFloat("allTime", 2.f);
         PlayerPrefs::SetInt("collect2000Coins", 1);
         // These reads bring both records in step with the store. The fields are then changed
         // behind its back, and the next read must give 2 and true again, not -1 and false.
         statsRead(*stats);
         socialRead(*social);
         stats->allTime = -1;
         social->collect2000Coins = false;
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Reading before the change lets the records remember the present state; without it a record
    // that missed the change could still pass by reading for the first time.
    statsRead(*stats);
    socialRead(*social);
    c.apply();
    EXPECT_EQ(statsRead(*stats), statsRead(*Make<PrefDatasGameStats>()));
    EXPECT_EQ(socialRead(*social), socialRead(*Make<PrefDatasSocialCenter>()));
  }
}

}  // namespace
