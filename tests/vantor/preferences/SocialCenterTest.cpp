/*
 * Checks when the achievement record unlocks its flags, from car strikes and time in a run, the
 * best hit count and the coin balance. The fixture links a statistics record to it through
 * prefStats and gives it a clock that tests move by hand, while listeners add each raised event's
 * name to one list in the order of firing. A run goes ResetHitAndTime, AddHit for each strike,
 * time passing, then RoundTimeMove, which judges the time and adds it to the statistics. Earned
 * flags live in PlayerPrefs, so clearing the store lets a test earn them again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PrefsFixture.h"
#include "engine/core/World.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

using namespace Vantor::Game::Preferences;
using engine::PlayerPrefs;
using prefstest::Make;

namespace {

class SocialCenter : public prefstest::PrefsTest {
 protected:
  void SetUp() override {
    // The base opens the store first, because the records and listeners set up below work on it.
    PrefsTest::SetUp();
    stats = Make<PrefDatasGameStats>();
    social = Make<PrefDatasSocialCenter>();
    social->prefStats = stats.get();
    social->SetClock(&clock);
    // The name serves both as label and as store key, so it must match the key exactly: a misspelt
    // one would read 0 from the store at any time.
    auto listen = [this](engine::Event<>& e, const char* name) {
      e.AddListener([this, name] {
        raised.push_back(name);
        // The callback comes before the flag reaches the store.
        storedWhenRaised.push_back(PlayerPrefs::GetInt(name));
      });
    };
    listen(social->OnHit50ZombiesInOneRound, "hit50ZombiesInOneRound");
    listen(social->OnHit100ZombiesInOneRound, "hit100ZombiesInOneRound");
    listen(social->OnHit500Zombies, "hit500Zombies");
    listen(social->OnHit4000Zombies, "hit4000Zombies");
    listen(social->OnDrive5MinutesInOneRound, "drive5MinutesInOneRound");
    listen(social->OnDriveFor4MinutesForNothing, "driveFor4MinutesForNothing");
    listen(social->OnCollect1000Coins, "collect1000Coins");
    listen(social->OnCollect2000Coins, "collect2000Coins");
  }
  /// A run of `seconds` game time with `strikes` car strikes.
  void Run(double seconds, int strikes) {
    social->ResetHitAndTime();
    for (int i = 0; i < strikes; ++i) social->AddHit();
    // Time moves after the reset and before the run is closed, so the run lasts exactly this long
    // however far the clock had already gone.
    clock.time += seconds;
    social->RoundTimeMove();
  }
  using Names = std::vector<std::string>;

  // Declared before the records because members are destroyed in reverse order: social goes first,
  // then the statistics and the clock it points to.
  engine::Time clock;
  std::unique_ptr<PrefDatasGameStats> stats;
  std::unique_ptr<PrefDatasSocialCenter> social;
  Names raised;
  std::vector<int> storedWhenRaised;
};

TEST_F(SocialCenter, CarStrikesUnlockOnceEach) {
  social->ResetHitAndTime();
  for (int i = 0; i < 49; ++i) social->AddHit();
  EXPECT_TRUE(raised.empty());
  social->AddHit();
  EXPECT_EQ(raised, Names{"hit50ZombiesInOneRound"});
  social->AddHit();
  EXPECT_EQ(raised.size(), 1u);
  // With the 51 strikes so far this makes 111, so the 100 mark is passed and the 50 mark is not
  // raised again.
  for (int i = 0; i < 60; ++i) social->AddHit();
  EXPECT_EQ(raised, (Names{"hit50ZombiesInOneRound", "hit100ZombiesInOneRound"}));
  EXPECT_EQ(storedWhenRaised, (std::vector<int>{0, 0}));
  EXPECT_EQ(PlayerPrefs::GetInt("hit50ZombiesInOneRound"), 1);
  EXPECT_TRUE(social->Hit100ZombiesInOneRound());

  // A new run and a new launch: already earned, never raised again.
  Relaunch();
  auto again = Make<PrefDatasSocialCenter>();
  int count = 0;
  // The fixture's listeners belong to the first record, so this one needs its own to notice an
  // event.
  again->OnHit50ZombiesInOneRound.AddListener([&] { ++count; });
  again->ResetHitAndTime();
  for (int i = 0; i < 50; ++i) again->AddHit();
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(again->Hit50ZombiesInOneRound());
}

// Limits are 240 s without a strike and 300 s with or without one. At 600 s a single strike still
// rules out the first, and 300 s without strikes earns both, the five minutes first.
TEST_F(SocialCenter, TimeAchievementsAtTheRunsEnd) {
  struct Case {
    double seconds;
    int strikes;
    Names unlocked;
  } cases[] = {
      {239.9, 0, {}},
      {240, 0, {"driveFor4MinutesForNothing"}},
      {600, 1, {"drive5MinutesInOneRound"}},
      {300, 0, {"drive5MinutesInOneRound", "driveFor4MinutesForNothing"}},
  };
  for (auto& c : cases) {
    PlayerPrefs::DeleteAll();
    raised.clear();
    Run(c.seconds, c.strikes);
    EXPECT_EQ(raised, c.unlocked) << c.seconds << " s, " << c.strikes << " strikes";
    // The total equals this one run because the store, and with it the earlier total, was cleared
    // at the start of the case.
    EXPECT_NEAR(stats->AllTime(), c.seconds, 1e-3);
  }
}

TEST_F(SocialCenter, PausedTimeDoesNotCount) {
  engine::World world;
  // The world is local and ends before the fixture's record does, so nothing may ask the record
  // for the time after this test body.
  social->SetClock(&world.time());
  social->ResetHitAndTime();
  for (int i = 0; i < 600; ++i) world.Frame(0.25f);  // 150 s
  world.time().timeScale = 0;
  // If these 150 s counted, the run would reach 300 s without a strike and unlock both time
  // achievements.
  for (int i = 0; i < 600; ++i) world.Frame(0.25f);  // paused
  world.time().timeScale = 1;
  social->RoundTimeMove();
  EXPECT_TRUE(raised.empty());
  EXPECT_NEAR(stats->AllTime(), 150, 1e-2);
}

TEST_F(SocialCenter, CoinBalances) {
  social->CountCoins(999);
  EXPECT_TRUE(raised.empty());
  social->CountCoins(900);
  // One jump from 900 to 2100 passes both marks, and the lower one is raised first.
  social->CountCoins(2100);
  EXPECT_EQ(raised, (Names{"collect1000Coins", "collect2000Coins"}));
  social->CountCoins(10);
  social->CountCoins(2500);
  EXPECT_EQ(raised.size(), 2u);
  EXPECT_TRUE(social->Collect1000Coins());
}

// Each threshold is reached at exactly its value.
TEST_F(SocialCenter, ThresholdsAreReachedAtExactlyTheirValue) {
  struct Case {
    const char* what;
    std::function<void()> act;
    Names unlocked;
  } cases[] = {
      {"balance 1000", [&] { social->CountCoins(1000); }, {"collect1000Coins"}},
      {"balance 2000", [&] { social->CountCoins(2000); }, {"collect1000Coins", "collect2000Coins"}},
      {"49 strikes", [&] { Run(1, 49); }, {}},
      {"100 strikes", [&] { Run(1, 100); }, {"hit50ZombiesInOneRound", "hit100ZombiesInOneRound"}},
      {"best 499", [&] { stats->SetCountHits(499); social->RoundHits(); }, {}},
      {"best 500", [&] { stats->SetCountHits(500); social->RoundHits(); }, {"hit500Zombies"}},
      {"best 4000", [&] { stats->SetCountHits(4000); social->RoundHits(); }, {"hit500Zombies", "hit4000Zombies"}},
      {"300 s with a strike", [&] { Run(300, 1); }, {"drive5MinutesInOneRound"}},
  };
  for (auto& c : cases) {
    // Flags and best count from the case before must go, or marks already earned would stay silent
    // here.
    PlayerPrefs::DeleteAll();
    raised.clear();
    c.act();
    EXPECT_EQ(raised, c.unlocked) << c.what;
  }
}

TEST_F(SocialCenter, ABestCountStoredDuringTheRunUnlocksOnTheNextFrame) {
  stats->SetCountHits(480);
  social->ResetHitAndTime();
  social->RoundHits();
  EXPECT_TRUE(raised.empty());
  stats->SetCountHits(500);  // the HUD stores the best count live
  social->RoundHits();
  EXPECT_EQ(raised, Names{"hit500Zombies"});
  social->RoundHits();
  EXPECT_EQ(raised.size(), 1u);
  stats->SetCountHits(4000);
  social->RoundHits();
  EXPECT_EQ(raised, (Names{"hit500Zombies", "hit4000Zombies"}));
}

TEST_F(SocialCenter, ReadsTheStoreEveryTimeAndFlushes) {
  EXPECT_FALSE(social->Collect2000Coins());
  PlayerPrefs::SetInt("collect2000Coins", 1);
  EXPECT_TRUE(social->Collect2000Coins());
  EXPECT_FALSE(social->isLoaded);
  // A property write keeps the other stored flags and reaches the database file at once.
  social->SetHit4000Zombies(true);
  // Setting the property by hand raises the event just as earning it does.
  EXPECT_EQ(raised, Names{"hit4000Zombies"});
  EXPECT_EQ(PlayerPrefs::GetInt("collect2000Coins"), 1);
  // An empty write-ahead log means its content has been moved into the main database file. The
  // size call throws if the log is absent, so the store has to be open here.
  EXPECT_EQ(std::filesystem::file_size(path() + "-wal"), 0u);
}

}  // namespace
