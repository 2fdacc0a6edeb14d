/*
 * Starts a detection coroutine once the switch itself is set up; derived classes supply the
 * detection by overriding SearchUnit.
 */
#include "vantor/Game/Trigger/FxTriggerBase.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Trigger {

void FxTriggerBase::Start() {
  TriggerSwitch::Start();
  // The call is virtual, so the override's sequence runs. It comes after the base Start so that
  // the looks are resolved before a detection can switch them.
  StartCoroutine(SearchUnit());
}

// Ends at once, so without an override the switch gets no detections.
engine::Co FxTriggerBase::SearchUnit() { co_return; }

namespace {
// Both bases carry the same name; the registry tells them apart by their
// folder.
const auto kReg = engine::Register<FxTriggerBase, TriggerSwitch, engine::Behaviour>("Trigger.FxTriggerBase")
                      .Field("isSwitcher", &FxTriggerBase::isSwitcher)
                      .Field("switchTime", &FxTriggerBase::switchTime)
                      .Field("actives", &FxTriggerBase::actives)
                      .Field("spriteOn", &FxTriggerBase::spriteOn)
                      .Field("spriteOff", &FxTriggerBase::spriteOff)
                      .Field("isInside", &FxTriggerBase::isInside)
                      .Field("_switch", &FxTriggerBase::_switch)
                      .Property("Switch", &FxTriggerBase::Switch);
}  // namespace

}  // namespace Vantor::Game::Trigger
