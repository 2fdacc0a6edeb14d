#include "vantor/Game/Fx/FxTriggerBase.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Fx {

namespace {
// Same switching as Trigger.FxTriggerBase; the looks and flags carry this
// variant's names (and _switch comes before _isInside).
const auto kReg =
    engine::Register<FxTriggerBase, Trigger::TriggerSwitch, engine::Behaviour>("Fx.FxTriggerBase")
        .Field("isSwitcher", &FxTriggerBase::isSwitcher)
        .Field("switchTime", &FxTriggerBase::switchTime)
        .Field("actives", &FxTriggerBase::actives)
        .Field("_spriteOn", &FxTriggerBase::spriteOn)
        .Field("_spriteOff", &FxTriggerBase::spriteOff)
        .Field("_switch", &FxTriggerBase::_switch)
        .Field("_isInside", &FxTriggerBase::isInside)
        .Property("Switch", &FxTriggerBase::Switch)
        .Method("SearchUnit", &FxTriggerBase::SearchUnit);
}  // namespace

}  // namespace Vantor::Game::Fx
