/*
 * Checks a leaderboard's lookup from level name to id, and a UI row that writes its rank, score
 * and user into three texts. The lookup is called directly on a local object. The row lives in a
 * World, and its texts are read after one frame, by which time the values must have reached them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "vantor/Game/SocialCenter/LeaderboardGoogle.h"
#include "vantor/Game/SocialCenter/UIUserEntries.h"

namespace {

using Vantor::Game::SocialCenter::LeaderboardGoogle;

TEST(LeaderboardGoogle, LookupIsExactAndCaseSensitiveAndWarnsWhenNothingMatches) {
  LeaderboardGoogle board;
  board.NameLevelDesert = "Desert";
  board.NameLevelPort = "Port";
  board.NameLevelRafinery = "Port";  // a duplicate name: the first match wins
  board.idLevelDesert = "CgkI_desert";
  board.idLevelPort = "CgkI_port";
  board.idLevelRafinery = "CgkI_rafinery";

  struct Case {
    const char* name;
    const char* id;  // empty: not found
  };
  const Case cases[] = {
      {"Desert", "CgkI_desert"},
      {"Port", "CgkI_port"},
      {"desert", ""},
      {"DESERT", ""},
      {"Desert ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the list below holds this lookup's warnings and none from an
    // earlier name.
    engine::LogCapture log;
    EXPECT_EQ(board.GetLeaderboardId(c.name), c.id);
    std::vector<std::string> warnings;
    if (!*c.id)
      warnings.push_back(
          std::string("[LeaderboardGoogle.GetLeaderboardId]: I couldn't find Id with the indicated name [") +
          c.name + "]");
    // Comparing whole lists means a found name must log no warning and a miss exactly one. For
    // "Desert " the text ends in "[Desert ]", blank included.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), warnings);
  }
  board.NameLevelRafinery = "Rafinery";  // the third level, once its name is its own
  EXPECT_EQ(board.GetLeaderboardId("Rafinery"), "CgkI_rafinery");
}

}  // namespace

namespace {

using Vantor::Game::SocialCenter::UIUserEntries;

TEST(UIUserEntries, RowShowsItsValuesAndDefaultsToZeroZeroAndUser) {
  engine::World world;
  // Wires the three texts before the first frame runs; tests set values on the returned row
  // afterwards.
  auto makeRow = [&](const char* name) {
    auto* go = world.CreateGameObject(name);
    auto* row = go->AddComponent<UIUserEntries>();
    row->uiRank = world.CreateGameObject("rank", go->transform())->AddComponent<engine::Text>();
    row->uiScore = world.CreateGameObject("score", go->transform())->AddComponent<engine::Text>();
    row->uiUser = world.CreateGameObject("user", go->transform())->AddComponent<engine::Text>();
    return row;
  };
  UIUserEntries* plain = makeRow("plain");
  UIUserEntries* filled = makeRow("filled");
  filled->rank = 3;
  filled->score = 1250;
  filled->user = "Driver";
  // Its three text references stay unset, so the frame below also has to get through a row with
  // nothing to write to.
  auto* partial = world.CreateGameObject("partial")->AddComponent<UIUserEntries>();  // no texts wired
  (void)partial;
  world.Frame(0.02f);
  EXPECT_EQ(plain->uiRank->text(), "0");
  EXPECT_EQ(plain->uiScore->text(), "0");
  EXPECT_EQ(plain->uiUser->text(), "User");
  EXPECT_EQ(filled->uiRank->text(), "3");
  EXPECT_EQ(filled->uiScore->text(), "1250");
  EXPECT_EQ(filled->uiUser->text(), "Driver");
}

}  // namespace
