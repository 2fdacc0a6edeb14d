#pragma once
#include "engine/core/Behaviour.h"

namespace Vantor::Game::Adverts {

/// Shows the interstitial advert (when one is loaded) as its scene starts.
class ShowAdmob : public engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace Vantor::Game::Adverts
