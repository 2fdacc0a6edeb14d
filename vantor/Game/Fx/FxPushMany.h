#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Fx/FxPush.h"

namespace Vantor::Game::Fx {

/// Sprays amoutMin..amoutMax copies of a template from its position whenever
/// it is switched on; each copy lives liveTime seconds. Keeps no pose.
class FxPushMany : public FxPush {
 public:
  void Awake() override {}
  void OnEnable() override;

  float liveTime = 2;
  engine::Ref<engine::GameObject> objects;
  int amoutMin = 1;
  int amoutMax = 10;
};

}  // namespace Vantor::Game::Fx
