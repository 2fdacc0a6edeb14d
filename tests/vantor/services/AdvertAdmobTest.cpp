/*
 * Runs the interstitial advert service against a fake advert client and checks when it shows,
 * loads, drops and refills its one advert. The fixture installs the fake in a world before a test
 * creates the service; the test then steps frames so that the load can finish, calls a show
 * method, and compares the fake's counts with the stored "admob_count". Refill ticks come about 5
 * s apart, which is 50 frames at the default step of 0.1 s. The preferences, the ad unit id, the
 * clock and the random seed are global, so they outlive a test's world and have to be set or put
 * back by hand.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/FakeAdvertClient.h"
#include "engine/services/PlatformServices.h"
#include "vantor/Game/Adverts/AdvertAdmob.h"
#include "vantor/Game/Adverts/ShowAdmob.h"
#include "vantor/Game/Utils.h"

namespace {

using engine::FakeAdvertClient;
using engine::PlayerPrefs;
using Vantor::Game::Adverts::AdvertAdmob;
using Vantor::Game::Adverts::ShowAdmob;

class AdvertFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    fake = world.System<engine::PlatformServices>().InstallFakeAdverts();
    // A shown advert closes by itself after two frames, so tests that go on stepping get their
    // slot back; 0 leaves it up until CloseShown.
    fake->SetCloseFrames(2);
  }
  void TearDown() override { PlayerPrefs::UseMemory(); }

  AdvertAdmob* CreateAdverts(int range = 4) {
    adverts = world.CreateGameObject("adverts")->AddComponent<AdvertAdmob>();
    // Set before a frame runs, so the service's first frame already sees the test's range.
    adverts->displayAdmobRange = range;
    return adverts;
  }
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  /// Frames until the first advert has loaded.
  void StartLoaded(int range = 4) {
    CreateAdverts(range);
    Step(2);
    // A fatal assertion needs a void function and leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(adverts->interstitial && adverts->interstitial->IsLoaded());
  }

  engine::World world;
  FakeAdvertClient* fake = nullptr;
  AdvertAdmob* adverts = nullptr;
};

// Below the range a retry adds one to the count; on a count equal to the range the advert is due
// and the count goes back to 1. With range 4, a stored 3 becomes 4 without a show, and the next
// retry shows and stores 1.
TEST_F(AdvertFixture, RetryCounterDecidesWhenTheAdvertShows) {
  struct Case {
    std::optional<int> stored;  // none: a fresh install
    int range;
    bool loaded;
    bool shows;
    int storedAfter;
  };
  const Case cases[] = {
      {std::nullopt, 4, true, false, 1},
      {0, 4, true, false, 1},
      {2, 4, true, false, 3},
      {3, 4, true, false, 4},
      {4, 4, true, true, 1},
      {4, 4, false, false, 1},  // the counter moves on whether or not an advert was there
      {7, 4, true, false, 3},   // above the range, e.g. after the range was lowered
      {5, 4, true, false, 1},
      {0, 0, true, true, 0},
      {-3, 4, true, false, -2},  // a damaged value works its way back up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << (c.stored ? std::to_string(*c.stored) : "none")
                                    << " range " << c.range << (c.loaded ? " loaded" : " not loaded"));
    PlayerPrefs::UseMemory();
    if (c.stored) PlayerPrefs::SetInt("admob_count", *c.stored);
    // Has to precede CreateAdverts, because the service requests its advert within the two frames
    // that follow.
    fake->SetFailAllLoads(!c.loaded);
    CreateAdverts(c.range);
    Step(2);
    // The fake's counts run on across the cases, so only the difference belongs to this one.
    const int showsBefore = fake->ShowCount();
    adverts->ShowInterstitialNextLevel();
    EXPECT_EQ(fake->ShowCount() - showsBefore, c.shows ? 1 : 0);
    // The default of -100 matches no expected value, so a missing key cannot pass for a stored
    // count.
    EXPECT_EQ(PlayerPrefs::GetInt("admob_count", -100), c.storedAfter);
    // A service still alive would make the next case's service remove itself as a second one.
    world.DestroyImmediate(adverts->gameObject());
  }
}

// Retries 1 to 4 store 1 to 4, retry 5 finds 4, shows and stores 1, and retries 6 to 8 bring it
// back to 4 for retry 9. The 60 frames in between are 6 s, longer than one refill period, so a
// missing advert never hides a due show.
TEST_F(AdvertFixture, FromAFreshInstallTheFifthRetryShowsAndThenEveryFourth) {
  StartLoaded();
  std::vector<int> shownAt;
  for (int retry = 1; retry <= 13; ++retry) {
    const int before = fake->ShowCount();
    adverts->ShowInterstitialNextLevel();
    if (fake->ShowCount() > before) shownAt.push_back(retry);
    Step(60);  // the advert closes and a fresh one loads
  }
  EXPECT_EQ(shownAt, (std::vector<int>{5, 9, 13}));
}

// Placed without a range the service shows on a stored count of 4, and its
// start seeds the game's generator once (a run seeded on purpose keeps its seed).
TEST_F(AdvertFixture, ByDefaultTheRangeIsFourAndTheStartSeedsTheGeneratorOnce) {
  using Vantor::Game::Utils;
  // Cleared because an earlier seeding in the same process would keep the start from seeding here.
  Utils::firstRandomSeed = false;
  const auto clock = Utils::localTicks;
  // A fixed clock keeps the check against seed 9 from depending on the time of the run.
  Utils::localTicks = [] { return int64_t{638000000000004242}; };
  engine::Random::SetSeed(9);
  PlayerPrefs::SetInt("admob_count", 4);
  adverts = world.CreateGameObject("adverts")->AddComponent<AdvertAdmob>();
  Step(2);
  EXPECT_TRUE(Utils::firstRandomSeed);
  EXPECT_NE(engine::Random::Seed(), 9u);
  const int before = fake->ShowCount();
  adverts->ShowInterstitialNextLevel();
  EXPECT_EQ(fake->ShowCount() - before, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("admob_count", -100), 1);
  world.DestroyImmediate(adverts->gameObject());

  Utils::SeedForRun(5);
  adverts = world.CreateGameObject("adverts")->AddComponent<AdvertAdmob>();
  Step(2);
  EXPECT_EQ(engine::Random::Seed(), 5u);
  // The clock is static and would stay fixed for later tests; a fatal assertion added above would
  // skip this line.
  Utils::localTicks = clock;
}

// An advert is loaded first, so the show count of 0 comes from the refused range and not from an
// empty slot.
TEST_F(AdvertFixture, NegativeRangeIsReportedAndChangesNothing) {
  PlayerPrefs::SetInt("admob_count", 2);
  StartLoaded(-1);
  engine::LogCapture log;
  adverts->ShowInterstitialNextLevel();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            std::vector<std::string>{
                "[AdvertAdmob.ShowInterstitialNextLevel] displayAdmobRange must not be negative [-1]"});
  EXPECT_EQ(PlayerPrefs::GetInt("admob_count"), 2);
  EXPECT_EQ(fake->ShowCount(), 0);
}

TEST_F(AdvertFixture, OneAdvertIsRequestedForTheInterstitialUnitAndKeptWhileLoaded) {
  StartLoaded();
  EXPECT_EQ(fake->LastAdUnitId(), AdvertAdmob::UnitIdInterstitial);
  EXPECT_TRUE(engine::IsAdUnitId(AdvertAdmob::UnitIdInterstitial));
  EXPECT_TRUE(engine::IsAdUnitId(AdvertAdmob::UnitIdBaner));
  Step(200);  // four refill ticks
  EXPECT_EQ(fake->CreatedCount(), 1);
  EXPECT_EQ(fake->LoadCount(), 1);
}

// Creation and the wait make 47 frames, just short of the tick at 5 s; five more reach 5.2 s, and
// one further frame lets the new load finish.
TEST_F(AdvertFixture, AFailedLoadIsDroppedAndRefilledAtTheNextTick) {
  fake->FailLoads(1);
  CreateAdverts();
  Step(2);
  EXPECT_EQ(adverts->interstitial, nullptr);
  EXPECT_EQ(fake->DestroyCount(), 1);
  Step(45);  // 4.7 s: no tick yet
  EXPECT_EQ(fake->CreatedCount(), 1);
  adverts->ShowInterstitialNow();  // nothing loaded: nothing happens
  EXPECT_EQ(fake->ShowCount(), 0);
  Step(5);
  EXPECT_EQ(fake->CreatedCount(), 2);
  Step(1);
  ASSERT_NE(adverts->interstitial, nullptr);
  EXPECT_TRUE(adverts->interstitial->IsLoaded());
  EXPECT_EQ(fake->LiveCount(), 1);
}

TEST_F(AdvertFixture, ClosingTheShownAdvertFreesTheSlotForTheNextTick) {
  fake->SetCloseFrames(0);
  StartLoaded();
  adverts->ShowInterstitialNow();
  Step(20);
  EXPECT_EQ(fake->ShowingCount(), 1);
  EXPECT_NE(adverts->interstitial, nullptr) << "a shown advert keeps the slot until it closes";
  fake->CloseShown();
  Step(1);
  EXPECT_EQ(adverts->interstitial, nullptr);
  EXPECT_EQ(fake->LiveCount(), 0);
  Step(30);
  EXPECT_EQ(fake->CreatedCount(), 2);
  ASSERT_NE(adverts->interstitial, nullptr);
  EXPECT_TRUE(adverts->interstitial->IsLoaded());
}

// The first ShowAdmob runs before there is a service; the final count of 1 also shows that it does
// not act late, once one exists.
TEST_F(AdvertFixture, ShowAdmobShowsALoadedAdvertAndIsHarmlessWithoutTheService) {
  world.CreateGameObject("show")->AddComponent<ShowAdmob>();
  Step(1);  // no advert service at all
  StartLoaded();
  world.CreateGameObject("show")->AddComponent<ShowAdmob>();
  Step(1);
  EXPECT_EQ(fake->ShowCount(), 1);
}

TEST_F(AdvertFixture, ASecondServiceRemovesItselfWithoutRequesting) {
  StartLoaded();
  // CreateAdverts overwrites the fixture's pointer with the second service, which removes itself,
  // so the survivor is kept here.
  AdvertAdmob* first = adverts;
  CreateAdverts();
  Step(1);
  EXPECT_EQ(AdvertAdmob::instance(), first);
  EXPECT_EQ(fake->CreatedCount(), 1);
}

TEST_F(AdvertFixture, AMalformedAdUnitIdIsReportedAndNothingIsRequested) {
  const std::string saved = AdvertAdmob::UnitIdInterstitial;
  AdvertAdmob::UnitIdInterstitial = "ca-app-pub-123/456";
  engine::LogCapture log;
  CreateAdverts();
  // Six seconds cover the start and a refill tick, so the single expected error also means that
  // the tick does not report it again.
  Step(60);
  AdvertAdmob::UnitIdInterstitial = saved;
  EXPECT_EQ(fake->CreatedCount(), 0);
  EXPECT_EQ(
      log.Texts(engine::LogLevel::Error),
      std::vector<std::string>{"[AdvertAdmob] the interstitial ad unit id [ca-app-pub-123/456] is not of the "
                               "form ca-app-pub-<16 digits>/<10 digits>"});
}

}  // namespace
