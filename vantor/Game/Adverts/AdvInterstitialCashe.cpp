/*
 * Registers the component under its name, with engine::Behaviour as base and no fields.
 */
#include "vantor/Game/Adverts/AdvInterstitialCashe.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Adverts {
namespace {
const auto kReg = engine::Register<AdvInterstitialCashe, engine::Behaviour>("AdvInterstitialCashe");
}
}  // namespace Vantor::Game::Adverts
