/*
 * Reports the target's own active flag inverted: Missed while it is on, Detected while it is off.
 */
#include "vantor/Game/Fx/FxTriggerTarget.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Fx {

void FxTriggerTarget::SearchUnit() {
  engine::GameObject* t = target.get();
  // Without a target neither report is made.
  if (!t) return;
  if (t->activeSelf())
    Missed();
  else
    Detected();
}

namespace {
const auto kReg = engine::Register<FxTriggerTarget, FxTriggerBase>("FxTriggerTarget")
                      .Field("target", &FxTriggerTarget::target)
                      .Method("SearchUnit", &FxTriggerTarget::SearchUnit);
}

}  // namespace Vantor::Game::Fx
