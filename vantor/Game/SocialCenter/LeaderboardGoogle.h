#pragma once
// The game-services leaderboard of each level, by the level's name.
#include <string>

#include "engine/core/Asset.h"

namespace Vantor::Game::SocialCenter {

class LeaderboardGoogle : public engine::Asset {
 public:
  std::string idLevelDesert;
  std::string idLevelPort;
  std::string idLevelRafinery;
  std::string NameLevelDesert;
  std::string NameLevelPort;
  std::string NameLevelRafinery;

  /// The leaderboard id of the level called `name` (exact, case-sensitive);
  /// empty, with a warning, when no level has that name.
  std::string GetLeaderboardId(const std::string& name) const;
};

}  // namespace Vantor::Game::SocialCenter
