#pragma once
#include "engine/core/Coroutine.h"
#include "vantor/Game/Trigger/TriggerSwitch.h"

namespace Vantor::Game::Trigger {

/// A trigger switch whose detection is a sequence started before the first
/// frame that repeats on its own.
class FxTriggerBase : public TriggerSwitch {
 public:
  void Start() override;

  /// The detection; the base finds nothing.
  virtual engine::Co SearchUnit();
};

}  // namespace Vantor::Game::Trigger
