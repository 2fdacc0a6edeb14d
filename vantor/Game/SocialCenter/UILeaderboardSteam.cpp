/*
 * Registers the component by name, without fields, so that scene data can refer to it.
 */
#include "vantor/Game/SocialCenter/UILeaderboardSteam.h"

#include "engine/core/Register.h"

namespace Vantor::Game::SocialCenter {
namespace {
const auto kReg = engine::Register<UILeaderboardSteam, engine::Behaviour>("UILeaderboardSteam");
}
}  // namespace Vantor::Game::SocialCenter
