/*
 * Pushes rigid bodies away from the centre, at most once per enabling. OnEnable refills two
 * countdowns and arms the push if forceUded is set; FixedUpdate runs them down and calls Push when
 * the updateTime countdown has run out.
 */
#include "vantor/Game/Fx/FxExplosion.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Fx {

void FxExplosion::Start() { _layerCollision = LayersManager::GetLayerMask(layers); }

void FxExplosion::OnEnable() {
  _currentLiveTime = liveTime;
  _currentUpdateTime = updateTime;
  _isForseUsed = forceUded;
  SetEnabled(true);
}

void FxExplosion::FixedUpdate() {
  // The push has to come due while live time is left. With liveTime 0.1 and updateTime 0.5 it does
  // not happen, unless neverStop is set.
  if (!neverStop && _currentLiveTime <= 0) return;
  if (_currentUpdateTime <= 0) {
    _currentUpdateTime = updateTime;
    if (_isForseUsed) {
      Push();
      // Disarmed after the first push, so later intervals only restart the countdown.
      _isForseUsed = false;
    }
  }
  float dt = time().deltaTime;
  _currentUpdateTime -= dt;
  if (!neverStop) _currentLiveTime -= dt;
}

void FxExplosion::Push() {
  engine::Vec3 centre = transform()->position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(
           *world(), centre, radius, _layerCollision | LayersManager::LAYER_MASK_DEFAULT))
    if (engine::Rigidbody* body = c->attachedRigidbody()) {
      // The force is equally strong at any distance within the radius. A body with several
      // colliders in reach is pushed once for each of them.
      engine::Vec3 away = engine::Math::Normalized(c->transform()->position() - centre);
      body->AddForceAtPosition(away * physicForce, centre);
    }
}

namespace {
const auto kReg = engine::Register<FxExplosion, engine::Behaviour>("FxExplosion")
                      .Field("physicForce", &FxExplosion::physicForce)
                      .Field("forceUded", &FxExplosion::forceUded)
                      .Field("radius", &FxExplosion::radius)
                      .Field("liveTime", &FxExplosion::liveTime)
                      .Field("updateTime", &FxExplosion::updateTime)
                      .Field("layers", &FxExplosion::layers)
                      .Field("neverStop", &FxExplosion::neverStop);
}

}  // namespace Vantor::Game::Fx
