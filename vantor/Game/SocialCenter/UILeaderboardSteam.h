#pragma once
#include "engine/core/Behaviour.h"

namespace Vantor::Game::SocialCenter {

/// The Steam leaderboard panel's anchor in scene data; no behaviour.
class UILeaderboardSteam : public engine::Behaviour {};

}  // namespace Vantor::Game::SocialCenter
