#include "vantor/Game/Car/FallOutUnder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "vantor/Game/Enemy/StaticEmit.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Car {

void FallOutUnder::Awake() {
  sideLeft = Side(transform()->Find("side left"));
  sideRight = Side(transform()->Find("side right"));
}

void FallOutUnder::Emit(Side& side) {
  engine::Transform* t = side.Instance();
  if (!t) return;
  engine::RaycastHit hit;
  if (world()->System<engine::PhysicsWorld>().Raycast(t->position(), -engine::Math::Up, hit,
                                                      RAY_SIDE_EMIT_DISTANCE,
                                                      LayersManager::LAYER_MASK_ENVIRONMENT_EMIT)) {
    engine::ParticleSystem* current = side.CurrentEmiter();
    if (current && current->isEmitting()) return;  // a different surface does not switch a running effect
    if (auto* emit = hit.collider->gameObject()->GetComponent<Enemy::StaticEmit>())
      side.EmissiOn(emit->emitName);
  } else if (engine::ParticleSystem* current = side.CurrentEmiter(); current && current->isEmitting()) {
    side.TurnOff();
  }
}

void FallOutUnder::Update() {
  Emit(sideLeft);
  Emit(sideRight);
}

void FallOutUnder::OnStop() {
  if (sideLeft.Instance()) sideLeft.TurnOff();
  if (sideRight.Instance()) sideRight.TurnOff();
  SetEnabled(false);
}

namespace {
const auto kReg =
    engine::Register<FallOutUnder, engine::Behaviour>("FallOutUnder").Method("OnStop", &FallOutUnder::OnStop);
}

}  // namespace Vantor::Game::Car
