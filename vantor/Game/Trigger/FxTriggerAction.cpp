#include "vantor/Game/Trigger/FxTriggerAction.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Trigger {

namespace {
// The car's colliders sit on untagged children of its tagged root: a
// collider belongs to the object it is on or to the body it moves with.
bool BelongsToPlayer(const engine::Collider& c) {
  if (c.gameObject()->CompareTag("Player")) return true;
  engine::Rigidbody* body = c.attachedRigidbody();
  return body && body->gameObject()->CompareTag("Player");
}
}  // namespace

engine::Co FxTriggerAction::SearchUnit() {
  for (;;) {
    if (ProbeRow())
      Detected();
    else
      Missed();
    co_await engine::Seconds(UPDATE_WAIT_TIME);
  }
}

engine::Vec3 FxTriggerAction::ProbeCentre(int i) const {
  engine::Vec3 s = sphereEndPosition - spherePosition;
  float step = counts > 0 ? engine::Math::Magnitude(s) / static_cast<float>(counts) : 0.f;
  return transform()->position() + spherePosition +
         engine::Math::Normalized(s) * (step * static_cast<float>(i));
}

bool FxTriggerAction::ProbeRow() {
  bool found = false;
  // Every probe runs, also after a find.
  for (int i = 0; i < counts; ++i)
    for (engine::Collider* c : engine::Physics::OverlapSphere(*world(), ProbeCentre(i), sphereRay,
                                                              LayersManager::LAYER_MASK_PLAYER))
      if (BelongsToPlayer(*c)) found = true;
  return found;
}

namespace {
const auto kReg = engine::Register<FxTriggerAction, FxTriggerBase>("FxTriggerAction")
                      .Field("spherePosition", &FxTriggerAction::spherePosition)
                      .Field("sphereEndPosition", &FxTriggerAction::sphereEndPosition)
                      .Field("counts", &FxTriggerAction::counts)
                      .Field("sphereRay", &FxTriggerAction::sphereRay)
                      .Method("ProbeRow", &FxTriggerAction::ProbeRow);
}

}  // namespace Vantor::Game::Trigger
