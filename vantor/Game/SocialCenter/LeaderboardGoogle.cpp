/*
 * Turns a level name into a leaderboard id by comparing it with three configured names, each
 * paired with its own id field. Names and ids both come from the asset's data.
 */
#include "vantor/Game/SocialCenter/LeaderboardGoogle.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace Vantor::Game::SocialCenter {

std::string LeaderboardGoogle::GetLeaderboardId(const std::string& name) const {
  // The first match wins when two configured names are equal. A name field left empty matches an
  // empty argument, and then no warning is logged.
  if (name == NameLevelDesert) return idLevelDesert;
  if (name == NameLevelPort) return idLevelPort;
  if (name == NameLevelRafinery) return idLevelRafinery;
  engine::Log::Warning(engine::Format(
      "[LeaderboardGoogle.GetLeaderboardId]: I couldn't find Id with the indicated name [{0}]", name));
  return {};
}

namespace {
const auto kReg = engine::Register<LeaderboardGoogle, engine::Asset>("LeaderboardGoogle")
                      .Field("idLevelDesert", &LeaderboardGoogle::idLevelDesert)
                      .Field("idLevelPort", &LeaderboardGoogle::idLevelPort)
                      .Field("idLevelRafinery", &LeaderboardGoogle::idLevelRafinery)
                      .Field("NameLevelDesert", &LeaderboardGoogle::NameLevelDesert)
                      .Field("NameLevelPort", &LeaderboardGoogle::NameLevelPort)
                      .Field("NameLevelRafinery", &LeaderboardGoogle::NameLevelRafinery);
}  // namespace

}  // namespace Vantor::Game::SocialCenter
