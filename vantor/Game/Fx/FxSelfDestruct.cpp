#include "vantor/Game/Fx/FxSelfDestruct.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Fx {

void FxSelfDestruct::Awake() { tme = transform(); }

void FxSelfDestruct::OnEnable() {
  currentTime = timeToStay;
  layerCollision = LayersManager::GetLayerMask(layers);
}

void FxSelfDestruct::Update() {
  if (blown_) return;
  bool near = engine::Physics::CheckSphere(*world(), tme->position() + center, radius * 1.5f, layerCollision);
  currentTime -= time().deltaTime;
  if (currentTime < 0 || near) Bumm();
}

void FxSelfDestruct::Bumm() {
  if (blown_) return;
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
