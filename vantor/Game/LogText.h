#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace Vantor::Game {

/// Writes a fixed line to the log when called: a stand-in target for wired
/// events whose real receiver (a screen) does not exist yet.
class LogText : public engine::Behaviour {
 public:
  void Write();

  std::string text;
};

}  // namespace Vantor::Game
