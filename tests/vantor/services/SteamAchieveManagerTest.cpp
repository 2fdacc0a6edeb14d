/*
 * Runs the achievement manager against a fake Steam client, one simulated frame at a time. The
 * fixture hands the fake to the world's platform services, and Connect() creates the manager and
 * steps until Steam's answer has been turned into entries. Unlocks and resets asked for after that
 * wait for a batch, which goes out about once a second, so the tests step ten frames of 0.1 s to
 * reach the next one. The last two tests need no manager: they check the static name table and the
 * definitions file that has to match it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/FakeSteamClient.h"
#include "engine/services/PlatformServices.h"
#include "support/TempFile.h"
#include "vantor/Game/SteamAchievements/Achievement.h"
#include "vantor/Game/SteamAchievements/SteamAchieveManager.h"

namespace {

using engine::FakeSteamClient;
using engine::SteamResult;
using Vantor::Game::SteamAchievements::Achievement;
using Vantor::Game::SteamAchievements::SteamAchieveManager;
using Names = SteamAchieveManager::AchieveNames;

constexpr uint32_t kApp = 777;

// Steam knows three of the table's achievements; one is achieved already.
class SteamAchieveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<FakeSteamClient>();
    // The raw pointer is taken before ownership moves to the platform services below; it stays
    // usable while the world keeps the client.
    fake = owned.get();
    fake->SetAppId(kApp);
    fake->SetPersonaName("Driver");
    fake->Define({"ACHI_HUNT_FB", "First Blood", "Hit your first zombie", false});
    fake->Define({"ACHI_ROAD_FR", "Ignition", "Finish your first run", true});
    fake->Define({"ACHI_HUNT_Z10", "Ten Down", "Hit 10 zombies", false});
    world.System<engine::PlatformServices>().SetSteam(std::move(owned));
  }

  SteamAchieveManager* CreateManager() {
    manager = world.CreateGameObject("steam")->AddComponent<SteamAchieveManager>();
    // Subscribed before the first frame, so raised records the events in order from the very
    // start.
    manager->evtSetAchievement.AddListener([this](const Names& n) { raised.push_back(n); });
    return manager;
  }
  // At the default 0.1 s, ten frames make up the one second between two batches.
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  /// Frames until the manager has registered Steam's achievements.
  void Connect() {
    CreateManager();
    Step(2);
    ASSERT_EQ(manager->allAchievements().size(), 3u);
  }

  engine::World world;
  FakeSteamClient* fake = nullptr;
  SteamAchieveManager* manager = nullptr;
  std::vector<Names> raised;
};

TEST_F(SteamAchieveFixture, WithoutSteamNothingIsRequestedAndNothingIsAchieved) {
  fake->SetInitialized(false);
  CreateManager();
  // Three seconds, long enough for several request attempts and batches if the manager made them
  // without Steam.
  Step(30);
  int called = 0;
  manager->OnAchieve(Names::RoadFirstRun, [&] { ++called; });
  Step(30);
  EXPECT_EQ(fake->RequestAttempts(), 0);
  EXPECT_TRUE(fake->SetCalls().empty());
  EXPECT_TRUE(manager->allAchievements().empty());
  for (int v = 0; v < SteamAchieveManager::kAchieveCount; ++v)
    EXPECT_FALSE(manager->IsAchieve(static_cast<Names>(v))) << v;
  EXPECT_EQ(called, 0) << "nothing is queued without registered achievements";
  // The event is raised by OnAchieve itself, whether or not there is an entry to unlock.
  EXPECT_EQ(raised, std::vector<Names>{Names::RoadFirstRun});
}

TEST_F(SteamAchieveFixture, ConnectsWithUserAndGameAndBuildsWhatSteamKnows) {
  engine::LogCapture log;
  Connect();
  EXPECT_EQ(manager->userName, "Driver");
  EXPECT_EQ(manager->gameId, engine::GameIdOfApp(kApp));
  EXPECT_TRUE(manager->requestStats);
  EXPECT_EQ(fake->RequestsSent(), 1);

  auto all = manager->allAchievements();
  // The entries do not come in the order SetUp() defined them: RoadFirstRun was defined second but
  // stands last here. ResetClearsAtTheNextBatchAndStores relies on it being at index 2.
  EXPECT_EQ(all[0]->secondName(), "HuntFirstBlood");
  EXPECT_EQ(all[0]->id(), "ACHI_HUNT_FB");
  EXPECT_EQ(all[0]->name(), "First Blood");
  EXPECT_EQ(all[0]->desc(), "Hit your first zombie");
  EXPECT_EQ(all[1]->secondName(), "HuntZombies10");
  EXPECT_EQ(all[2]->secondName(), "RoadFirstRun");
  EXPECT_TRUE(manager->IsAchieve(Names::RoadFirstRun));
  EXPECT_FALSE(manager->IsAchieve(Names::HuntFirstBlood));
  EXPECT_FALSE(manager->IsAchieve(Names::RoadStuck)) << "not known to Steam";
  EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty()) << "unknown ones are skipped silently";
}

TEST_F(SteamAchieveFixture, RequestIsRetriedEveryFrameUntilSent) {
  // Frames 1 to 3 use up the three refusals and frame 4 gets through, which makes four attempts
  // and one request sent. Two more frames bring the answer, and a count still at 4 shows that
  // asking stops after success.
  fake->RefuseRequests(3);
  CreateManager();
  Step(3);
  EXPECT_FALSE(manager->requestStats);
  Step(3);
  EXPECT_TRUE(manager->requestStats);
  EXPECT_EQ(fake->RequestAttempts(), 4);
  EXPECT_EQ(fake->RequestsSent(), 1);
  EXPECT_EQ(manager->allAchievements().size(), 3u);
}

TEST_F(SteamAchieveFixture, AnswersForAnotherGameOrWithAFailedResultAreIgnored) {
  // The client holds the stats already; only the answer's content may keep
  // the manager from using them.
  ASSERT_TRUE(fake->RequestCurrentStats());
  fake->RunCallbacks();
  // Must come after the fake's own request above, which would be refused too. From here the
  // manager's requests fail, so the queued answers are the only ones it sees.
  fake->RefuseRequests(1000);
  CreateManager();
  Step(1);
  // Each answer is wrong in one respect only: another game's id, a failed result, or a timeout.
  const engine::UserStatsReceived ignored[] = {
      {engine::GameIdOfApp(kApp + 1), SteamResult::OK, 1},
      {engine::GameIdOfApp(kApp), SteamResult::Fail, 1},
      {engine::GameIdOfApp(kApp), SteamResult::Timeout, 1},
  };
  for (const auto& answer : ignored) {
    fake->QueueUserStatsReceived(answer);
    Step(1);
    EXPECT_TRUE(manager->allAchievements().empty());
  }
  // With the right game and an OK result the same client state is accepted, although the manager's
  // own request never went through.
  fake->QueueUserStatsReceived({engine::GameIdOfApp(kApp), SteamResult::OK, 1});
  Step(1);
  EXPECT_EQ(manager->allAchievements().size(), 3u);
}

TEST_F(SteamAchieveFixture, ALaterAnswerKeepsTheRegisteredEntries) {
  Connect();
  auto before = manager->allAchievements();
  fake->QueueUserStatsReceived({engine::GameIdOfApp(kApp), SteamResult::OK, 1});
  Step(1);
  // Compares the entry pointers, so entries rebuilt with equal content would fail; code holding an
  // Achievement must keep the live one.
  EXPECT_EQ(manager->allAchievements(), before);
}

TEST_F(SteamAchieveFixture, TwoUnlocksWithinASecondSetItOnceAndCallBothCallbacks) {
  Connect();
  // Lines the test up with the batch timer. The next three frames then stay inside the same
  // second, and both unlocks land in one batch.
  Step(10);  // just after a batch
  std::vector<int> calls;
  manager->OnAchieve(Names::HuntFirstBlood, [&] { calls.push_back(1); });
  Step(3);
  manager->OnAchieve(Names::HuntFirstBlood, [&] { calls.push_back(2); });
  // The second request raises the event again, because the achievement is not set until the batch
  // runs.
  EXPECT_EQ(raised, (std::vector<Names>{Names::HuntFirstBlood, Names::HuntFirstBlood}));
  EXPECT_TRUE(calls.empty()) << "sent with the next batch only";
  Step(10);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  // Two queued requests lead to one set call and one store, while both callbacks still run in the
  // order they were queued.
  EXPECT_EQ(fake->SetCalls(), std::vector<std::string>{"ACHI_HUNT_FB"});
  EXPECT_TRUE(manager->IsAchieve(Names::HuntFirstBlood));
  EXPECT_EQ(fake->StoreCount(), 1);
  EXPECT_TRUE(fake->IsStored("ACHI_HUNT_FB")) << "the unlock must reach Steam's servers";
}

TEST_F(SteamAchieveFixture, AnAlreadyAchievedUnlockCallsBackAtTheNextBatchWithoutTheEvent) {
  Connect();
  Step(10);
  int called = 0;
  // RoadFirstRun is defined as achieved in SetUp(), so there is nothing to announce or set; only
  // the callback is still owed, and it keeps to the batch timing.
  manager->OnAchieve(Names::RoadFirstRun, [&] { ++called; });
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(called, 0);
  Step(10);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(fake->SetCalls().empty());
  EXPECT_EQ(fake->StoreCount(), 0) << "nothing changed, nothing to store";
}

TEST_F(SteamAchieveFixture, UnlockRequestedFromACallbackGoesWithTheFollowingBatch) {
  Connect();
  Step(10);
  int second = 0;
  // The inner OnAchieve runs while a batch is being worked through. What a callback adds must wait
  // for the next batch, so the queue has to cope with growing at that moment.
  manager->OnAchieve(Names::HuntFirstBlood,
                     [&] { manager->OnAchieve(Names::HuntZombies10, [&] { ++second; }); });
  Step(10);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(fake->SetCalls(), std::vector<std::string>{"ACHI_HUNT_FB"});
  Step(10);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(fake->SetCalls(), (std::vector<std::string>{"ACHI_HUNT_FB", "ACHI_HUNT_Z10"}));
}

TEST_F(SteamAchieveFixture, ResetClearsAtTheNextBatchAndStores) {
  Connect();
  Step(10);
  // Index 2 is RoadFirstRun, the one entry that starts out achieved. Holding the pointer shows
  // that the reset changes this same object instead of replacing it.
  std::shared_ptr<Achievement> run = manager->allAchievements()[2];
  manager->OnReset(run);
  EXPECT_TRUE(run->isAchieved());
  Step(10);
  EXPECT_FALSE(run->isAchieved());
  EXPECT_FALSE(manager->IsAchieve(Names::RoadFirstRun));
  EXPECT_EQ(fake->ClearCalls(), std::vector<std::string>{"ACHI_ROAD_FR"});
  EXPECT_FALSE(fake->IsStored("ACHI_ROAD_FR"));
}

TEST_F(SteamAchieveFixture, WaitForAddRequestsTheUnlockAfterOneSecond) {
  Connect();
  manager->OnWaitForAdd(Names::HuntZombies10);
  // 0.9 s have passed, just short of the delay. The two frames after it reach 1.1 s, which leaves
  // a frame to spare for rounding in the summed time.
  Step(9);
  EXPECT_TRUE(raised.empty());
  Step(2);
  EXPECT_EQ(raised, std::vector<Names>{Names::HuntZombies10});
  // The delay only leads to the request; the unlock itself still has to wait for a batch.
  Step(10);
  EXPECT_TRUE(manager->IsAchieve(Names::HuntZombies10));
}

TEST_F(SteamAchieveFixture, UnlocksBeforeSteamAnsweredAreNotQueued) {
  // The answer takes five frames, so after Step(1) the manager has no entries yet.
  fake->SetAnswerFrames(5);
  CreateManager();
  Step(1);
  int called = 0;
  manager->OnAchieve(Names::HuntFirstBlood, [&] { ++called; });
  // Three seconds cover the late answer and the batches after it. The callback still never runs,
  // so an early request is dropped, not held back.
  Step(30);
  EXPECT_EQ(raised, std::vector<Names>{Names::HuntFirstBlood});
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(fake->SetCalls().empty());
}

TEST_F(SteamAchieveFixture, ASecondManagerRemovesItself) {
  Connect();
  auto* second = world.CreateGameObject("steam2")->AddComponent<SteamAchieveManager>();
  (void)second;
  // Gives the second manager a frame to remove itself; it must neither replace the instance nor
  // send a request of its own.
  Step(1);
  EXPECT_EQ(SteamAchieveManager::instance(), manager);
  EXPECT_EQ(world.FindObjectsOfType<SteamAchieveManager>().size(), 1u);
  EXPECT_EQ(fake->RequestsSent(), 1);
}

TEST(SteamAchieveNames, BuildOfAValueOutsideTheTableWarnsAndGivesNone) {
  engine::World world;
  engine::LogCapture log;
  auto& services = world.System<engine::PlatformServices>();
  // The table runs from 0 to 63, so 64 is the first value past its end; -1 below tries the other
  // side.
  EXPECT_EQ(Achievement::Build(static_cast<Names>(64), services), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{"Wrong Achieve name!! [64]"});
  EXPECT_EQ(SteamAchieveManager::GetId(static_cast<Names>(-1)), "");
}

TEST(SteamAchieveNames, TableHasTwoFamiliesWithDistinctApiNamesAndTheTrialFileDefinesThemAll) {
  std::set<std::string> ids, names;
  int hunt = 0, road = 0;
  for (int v = 0; v < SteamAchieveManager::kAchieveCount; ++v) {
    const auto n = static_cast<Names>(v);
    const std::string name = SteamAchieveManager::NameOf(n);
    const std::string id = SteamAchieveManager::GetId(n);
    // Values 0 to 24 and 48 to 55 are the hunt family, 25 + 8 = 33. The road family has 25 to 47
    // and 56 to 63, 23 + 8 = 31. New values have to keep to these ranges or change them here.
    const bool isHunt = (v <= 24) || (v >= 48 && v <= 55);
    SCOPED_TRACE(name);
    // rfind with start position 0 can match only at the front, so a result of 0 means the name
    // begins with the prefix.
    EXPECT_EQ(name.rfind(isHunt ? "Hunt" : "Road", 0), 0u);
    EXPECT_EQ(id.rfind(isHunt ? "ACHI_HUNT_" : "ACHI_ROAD_", 0), 0u);
    (isHunt ? hunt : road)++;
    ids.insert(id);
    names.insert(name);
  }
  EXPECT_EQ(hunt, 33);
  EXPECT_EQ(road, 31);
  // The sets drop duplicates, so 64 entries prove that no two values share an id or a name.
  EXPECT_EQ(ids.size(), 64u);
  EXPECT_EQ(names.size(), 64u);

  FakeSteamClient fake;
  ASSERT_TRUE(fake.LoadDefinitions(testsupport::SourceDir() + "/content/services/fake_steam.json"));
  EXPECT_EQ(fake.DefinitionCount(), 64u);
  ASSERT_TRUE(fake.RequestCurrentStats());
  fake.RunCallbacks();
  // One call was made above and AnswerFrames() more follow, so the stats have arrived whatever
  // delay the fake uses.
  for (int i = 0; i < fake.AnswerFrames(); ++i) fake.RunCallbacks();
  for (const std::string& id : ids) {
    bool achieved;
    // Only whether the id is known counts, not the achieved flag. Together with the count of 64,
    // this means the file defines exactly the ids in the table.
    EXPECT_TRUE(fake.GetAchievement(id, achieved)) << id;
  }
}

}  // namespace
