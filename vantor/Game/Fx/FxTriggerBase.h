#pragma once
#include "vantor/Game/Trigger/TriggerSwitch.h"

namespace Vantor::Game::Fx {

using Trigger::ActionObject;
using Trigger::ActionType;
using Trigger::ComponentType;

/// A trigger switch whose detection runs after every frame.
class FxTriggerBase : public Trigger::TriggerSwitch {
 public:
  void LateUpdate() override { SearchUnit(); }

  /// The detection; the base finds nothing.
  virtual void SearchUnit() {}
};

}  // namespace Vantor::Game::Fx
