/*
 * Runs a countdown and a proximity test each frame, and blows the object up when either one says
 * so. OnEnable restarts the countdown and builds the layer mask that Update tests with. Bumm is
 * also registered as a method, and blown_ lets only its first call act.
 */
#include "vantor/Game/Fx/FxSelfDestruct.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Fx {

void FxSelfDestruct::Awake() { tme = transform(); }

void FxSelfDestruct::OnEnable() {
  currentTime = timeToStay;
  layerCollision = LayersManager::GetLayerMask(layers);
}

void FxSelfDestruct::Update() {
  if (blown_) return;
  // The offset is added in world axes, so it does not turn with the object.
  const engine::Vec3 at = tme->position() + center;
  // Detection reaches half as far again as radius: the default 2.5 gives 3.75.
  const float reach = radius * 1.5f;
  // Mostly nothing of the crowd is near: the broadphase's bounds answer
  // before the sphere is built (a little slack for rounding).
  const engine::Vec3 box(reach + 0.05f);
  auto& physics = world()->System<engine::PhysicsWorld>();
  bool near = physics.MayHitInBox(at - box, at + box, layerCollision) && physics.CheckSphere(at, reach, layerCollision);
  currentTime -= time().deltaTime;
  // With timeToStay at 0, the first frame with a positive deltaTime already sets it off.
  if (currentTime < 0 || near) Bumm();
}

void FxSelfDestruct::Bumm() {
  if (blown_) return;
  // Set before the explosion is spawned, so a call to Bumm made while that happens returns at
  // once.
  blown_ = true;
  if (exploPrefab) {
    engine::Quat rot = giveRotationToExplo ? tme->rotation() : engine::Math::Identity;
    world()->Destroy(world()->Instantiate(*exploPrefab, tme->position(), rot), exploDuration);
  }
  world()->Destroy(gameObject());
}

namespace {
const auto kReg = engine::Register<FxSelfDestruct, engine::Behaviour>("FxSelfDestruct")
                      .Field("radius", &FxSelfDestruct::radius)
                      .Field("center", &FxSelfDestruct::center)
                      .Field("timeToStay", &FxSelfDestruct::timeToStay)
                      .Field("exploPrefab", &FxSelfDestruct::exploPrefab)
                      .Field("giveRotationToExplo", &FxSelfDestruct::giveRotationToExplo)
                      .Field("exploDuration", &FxSelfDestruct::exploDuration)
                      .Field("maxFallSpeed", &FxSelfDestruct::maxFallSpeed)
                      .Field("layers", &FxSelfDestruct::layers)
                      .Method("Bumm", &FxSelfDestruct::Bumm);
}

}  // namespace Vantor::Game::Fx
