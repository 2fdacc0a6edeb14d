/*
 * Registers the asset type with its single field, so that asset data can set the name.
 */
#include "vantor/Game/SocialCenter/LeaderboardSteam.h"

#include "engine/core/Register.h"

namespace Vantor::Game::SocialCenter {
namespace {
const auto kReg = engine::Register<LeaderboardSteam, engine::Asset>("LeaderboardSteam")
                      .Field("NameLevelDesert", &LeaderboardSteam::NameLevelDesert);
}
}  // namespace Vantor::Game::SocialCenter
