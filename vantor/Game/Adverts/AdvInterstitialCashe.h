#pragma once
#include "engine/core/Behaviour.h"

namespace Vantor::Game::Adverts {

/// Marks where the interstitial's cache lives in scene data; no behaviour.
class AdvInterstitialCashe : public engine::Behaviour {};

}  // namespace Vantor::Game::Adverts
