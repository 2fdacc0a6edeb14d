#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace Vantor::Game::SocialCenter {

/// The Steam leaderboard configuration: the desert level's board name.
class LeaderboardSteam : public engine::Asset {
 public:
  std::string NameLevelDesert;
};

}  // namespace Vantor::Game::SocialCenter
