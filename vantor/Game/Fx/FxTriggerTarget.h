#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Fx/FxTriggerBase.h"

namespace Vantor::Game::Fx {

/// On while its watched object is switched off.
class FxTriggerTarget : public FxTriggerBase {
 public:
  void SearchUnit() override;

  engine::Ref<engine::GameObject> target;
};

}  // namespace Vantor::Game::Fx
