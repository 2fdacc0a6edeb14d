#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "vantor/Game/SocialCenter/LeaderboardGoogle.h"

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
    engine::LogCapture log;
    EXPECT_EQ(board.GetLeaderboardId(c.name), c.id);
    std::vector<std::string> warnings;
    if (!*c.id)
      warnings.push_back(
          std::string("[LeaderboardGoogle.GetLeaderboardId]: I couldn't find Id with the indicated name [") +
          c.name + "]");
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), warnings);
  }
}

}  // namespace
