#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace Vantor::Game::DevAids {

/// Opens the game's store page in the desktop's browser; wired in scene data
/// to a button's click. Only http and https addresses are opened (the
/// engine's UrlOpener checks them); headless the request is only recorded.
class StorePageLink : public engine::Behaviour {
 public:
  /// Opens `url`; a refused address is logged and nothing opens.
  void Open();

  std::string url;
};

}  // namespace Vantor::Game::DevAids
