/*
 * Checks the achievement client in its unavailable and fake forms, and how the platform services
 * hold one. The fake takes its definitions from JSON, answers a stats request after a set number
 * of frames and reports results through notifications. Stats can be read only after a successful
 * answer, so the tests load, request, run callbacks and then query. Changes go to a working state
 * first and reach the stored state through StoreStats. Faulty definitions must be reported exactly
 * and leave the earlier ones in place.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/FakeSteamClient.h"
#include "engine/services/PlatformServices.h"
#include "engine/services/UnavailableSteamClient.h"
#include "support/TempFile.h"

namespace {

using engine::FakeSteamClient;
using engine::SteamResult;
using engine::UserStatsReceived;

// Shared by most tests, which rely on its details: two achievements, app 4242, an answer after two
// frames, and ACH_B already achieved while ACH_A is not.
const char* kTwo = R"({"appId": 4242, "personaName": "Driver", "answerFrames": 2,
  "achievements": [
    {"id": "ACH_A", "name": "First", "desc": "Do the first thing"},
    {"id": "ACH_B", "name": "Second", "desc": "Do it again", "achieved": true}]})";

TEST(SteamClient, PlatformServicesDefaultsToUnavailable) {
  engine::World world;
  engine::SteamClient& steam = world.System<engine::PlatformServices>().Steam();
  EXPECT_FALSE(steam.IsInitialized());
  EXPECT_FALSE(steam.RequestCurrentStats());
  // Starts as true so that the check below proves the refused call writes false.
  bool achieved = true;
  EXPECT_FALSE(steam.GetAchievement("ACH_A", achieved));
  EXPECT_FALSE(achieved);
  EXPECT_FALSE(steam.SetAchievement("ACH_A"));
  EXPECT_EQ(steam.GetAchievementDisplayAttribute("ACH_A", "name"), "");
}

TEST(SteamClient, FakeAnswersOnTheFrameThreadAfterTheSetNumberOfFrames) {
  engine::World world;
  auto& services = world.System<engine::PlatformServices>();
  auto owned = std::make_unique<FakeSteamClient>();
  // Taken before ownership moves to the services. The object itself stays where it is, so the
  // reference remains good for as long as the services keep this client.
  FakeSteamClient& fake = *owned;
  ASSERT_TRUE(fake.LoadDefinitionsFromText(kTwo, "two.json"));
  services.SetSteam(std::move(owned));

  std::vector<UserStatsReceived> answers;
  auto sub = fake.userStatsReceived.Subscribe([&](const UserStatsReceived& a) { answers.push_back(a); });
  ASSERT_TRUE(fake.RequestCurrentStats());
  bool achieved = false;
  EXPECT_FALSE(fake.GetAchievement("ACH_B", achieved)) << "nothing is known before the answer";

  // The world's frames drive the callbacks here. With answerFrames at 2, the first frame brings
  // nothing and the second delivers the answer.
  world.Frame(0.02f);
  EXPECT_TRUE(answers.empty());
  world.Frame(0.02f);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].gameId, engine::GameIdOfApp(4242));
  EXPECT_EQ(answers[0].result, SteamResult::OK);

  EXPECT_TRUE(fake.GetAchievement("ACH_B", achieved));
  EXPECT_TRUE(achieved);
  // An unknown id is refused even after the stats have arrived.
  EXPECT_FALSE(fake.GetAchievement("ACH_UNKNOWN", achieved));
  EXPECT_EQ(fake.GetAchievementDisplayAttribute("ACH_A", "name"), "First");
  EXPECT_EQ(fake.GetAchievementDisplayAttribute("ACH_A", "desc"), "Do the first thing");
  EXPECT_EQ(fake.PersonaName(), "Driver");
}

TEST(SteamClient, FakeRefusesRequestsAndFailsAnswersOnDemand) {
  FakeSteamClient fake;
  ASSERT_TRUE(fake.LoadDefinitionsFromText(kTwo, "two.json"));
  // Comes after the load, so it replaces the 2 given in the definitions and one callback run is
  // enough.
  fake.SetAnswerFrames(1);
  // The script for four requests: two are refused, the third is accepted but answered with a
  // timeout, and the fourth succeeds. That gives four attempts but only two sent.
  fake.RefuseRequests(2);
  fake.FailAnswers(1, SteamResult::Timeout);
  std::vector<SteamResult> results;
  auto sub =
      fake.userStatsReceived.Subscribe([&](const UserStatsReceived& a) { results.push_back(a.result); });

  EXPECT_FALSE(fake.RequestCurrentStats());
  EXPECT_FALSE(fake.RequestCurrentStats());
  EXPECT_TRUE(fake.RequestCurrentStats());
  fake.RunCallbacks();
  bool achieved;
  EXPECT_FALSE(fake.GetAchievement("ACH_A", achieved)) << "a failed answer brings no stats";
  EXPECT_TRUE(fake.RequestCurrentStats());
  fake.RunCallbacks();
  EXPECT_TRUE(fake.GetAchievement("ACH_A", achieved));
  EXPECT_EQ(results, (std::vector<SteamResult>{SteamResult::Timeout, SteamResult::OK}));
  EXPECT_EQ(fake.RequestAttempts(), 4);
  EXPECT_EQ(fake.RequestsSent(), 2);
}

TEST(SteamClient, FakeKeepsUnlocksOnlyWhenStored) {
  FakeSteamClient fake;
  ASSERT_TRUE(fake.LoadDefinitionsFromText(kTwo, "two.json"));
  fake.SetAnswerFrames(1);
  ASSERT_TRUE(fake.RequestCurrentStats());
  fake.RunCallbacks();

  std::vector<std::string> stored;
  int statsStored = 0;
  auto s1 = fake.userAchievementStored.Subscribe(
      [&](const engine::UserAchievementStored& e) { stored.push_back(e.achievementName); });
  auto s2 = fake.userStatsStored.Subscribe([&](const engine::UserStatsStored&) { ++statsStored; });

  EXPECT_TRUE(fake.SetAchievement("ACH_A"));
  // Clearing counts as a change as well, so ACH_B is reported as stored further down, next to
  // ACH_A.
  EXPECT_TRUE(fake.ClearAchievement("ACH_B"));
  EXPECT_FALSE(fake.SetAchievement("ACH_UNKNOWN"));
  // The working state already has the unlock, while the stored state still shows both achievements
  // as they were loaded.
  EXPECT_TRUE(fake.IsAchievedNow("ACH_A"));
  EXPECT_FALSE(fake.IsStored("ACH_A"));
  EXPECT_TRUE(fake.IsStored("ACH_B"));

  EXPECT_TRUE(fake.StoreStats());
  EXPECT_TRUE(fake.IsStored("ACH_A"));
  EXPECT_FALSE(fake.IsStored("ACH_B"));
  EXPECT_TRUE(stored.empty()) << "notifications wait for the frame";
  fake.RunCallbacks();
  // One store gives a single stats event but one achievement event for each changed achievement.
  EXPECT_EQ(statsStored, 1);
  EXPECT_EQ(stored, (std::vector<std::string>{"ACH_A", "ACH_B"}));
  // Refused calls are recorded too, while ClearAchievement is not listed.
  EXPECT_EQ(fake.SetCalls(), (std::vector<std::string>{"ACH_A", "ACH_UNKNOWN"}));
}

TEST(SteamClient, FaultyDefinitionsAreReportedWithFileAndPlaceAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Broken JSON is located by byte: the first text is 18 bytes long, so the error lies at byte 19,
  // just past its end. Faults in the content are located by path instead, with list positions
  // counted from 0, so a bad second entry is achievements[1].
  const Case cases[] = {
      {"{\"achievements\": [", "[FakeSteamClient] bad.json: byte 19: not valid JSON"},
      {"{\"appId\": 1e999999, \"achievements\": []}",
       "[FakeSteamClient] bad.json: document: not valid JSON (a number is out of range)"},
      {"[]", "[FakeSteamClient] bad.json: top level: expected an object"},
      {R"({"achievements": [{"id": "X", "desc": "a", "desc": "b"}]})",
       "[FakeSteamClient] bad.json: /achievements/0/desc: duplicate key 'desc'"},
      {"{}", "[FakeSteamClient] bad.json: achievements: expected a list"},
      {R"({"appId": -3, "achievements": []})",
       "[FakeSteamClient] bad.json: appId: expected an app id between 0 and 16777215"},
      {R"({"answerFrames": 0, "achievements": []})",
       "[FakeSteamClient] bad.json: answerFrames: expected a whole number of frames from 1"},
      {R"({"achievements": [{"id": "X"}, 7]})",
       "[FakeSteamClient] bad.json: achievements[1]: expected an object"},
      {R"({"achievements": [{"id": ""}]})",
       "[FakeSteamClient] bad.json: achievements[0].id: expected a non-empty string"},
      {R"({"achievements": [{"id": "X", "desc": 5}]})",
       "[FakeSteamClient] bad.json: achievements[0].desc: expected a string"},
      {R"({"achievements": [{"id": "X", "achieved": "yes"}]})",
       "[FakeSteamClient] bad.json: achievements[0].achieved: expected true or false"},
      {R"({"achievements": [{"id": "X"}, {"id": "X"}]})",
       "[FakeSteamClient] bad.json: achievements[1].id: \"X\" is defined twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeSteamClient fake;
    // Good definitions are loaded first, so the checks at the end can show that a failed load
    // replaced neither the achievements nor the app id.
    ASSERT_TRUE(fake.LoadDefinitionsFromText(kTwo, "two.json"));
    // Capture starts after the good load, so it holds only what the faulty one logs. The whole
    // list is compared, which also rules out a second error for the same fault.
    engine::LogCapture log;
    EXPECT_FALSE(fake.LoadDefinitionsFromText(c.text, "bad.json"));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.error});
    EXPECT_EQ(fake.DefinitionCount(), 2u);
    EXPECT_EQ(fake.AppId(), 4242u);
  }
}

TEST(SteamClient, DefinitionsFileIsReadAndAMissingFileIsReported) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("steam.json", kTwo);
  FakeSteamClient fake;
  EXPECT_TRUE(fake.LoadDefinitions(path));
  EXPECT_EQ(fake.DefinitionCount(), 2u);

  engine::LogCapture log;
  engine::World world;
  auto& services = world.System<engine::PlatformServices>();
  // A failed install returns null and leaves the services with a client that is not initialized.
  EXPECT_EQ(services.InstallFakeSteam(dir.str() + "/missing.json"), nullptr);
  EXPECT_EQ(
      log.Texts(engine::LogLevel::Error),
      std::vector<std::string>{"[FakeSteamClient] " + dir.str() + "/missing.json: the file cannot be read"});
  EXPECT_FALSE(services.Steam().IsInitialized());
}

}  // namespace
