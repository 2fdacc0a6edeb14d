#include "vantor/Game/Trigger/FxTriggerAction.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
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

bool FxTriggerAction::RowSurelyEmpty() {
  if (counts <= 0 || !std::isfinite(sphereRay) || sphereRay < 0) return false;
  // The centres step along a line in order (each coordinate moves one way
  // only, rounding included): the two end probes bound them all.
  const engine::Vec3 first = ProbeCentre(0), last = ProbeCentre(counts - 1);
  const engine::Vec3 lo = glm::min(first, last), hi = glm::max(first, last);
  if (!engine::Math::IsFinite(lo) || !engine::Math::IsFinite(hi)) return false;  // the probes report them
  // Wider than each probe's own quick test, so a miss here is a miss there.
  const engine::Vec3 pad(sphereRay + 0.1f);
  return !world()->System<engine::PhysicsWorld>().MayOverlapLayers(lo - pad, hi + pad,
                                                                   LayersManager::LAYER_MASK_PLAYER);
}

bool FxTriggerAction::ProbeRow() {
  // Mostly the car is far from the whole row: one box test for all probes.
  if (RowSurelyEmpty()) return false;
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
