#include "vantor/Game/Car/FallOutUnder.h"

#include "engine/anim/AnimationSystem.h"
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
  auto& physics = world()->System<engine::PhysicsWorld>();
  const engine::Vec3 from = t->position(), to = from - engine::Math::Up * RAY_SIDE_EMIT_DISTANCE;
  // The few emitting surfaces are mostly far from the wheels: their bounds
  // answer before the ray is cast (a little slack for rounding).
  const engine::Vec3 slack(0.05f);
  engine::RaycastHit hit;
  if (physics.MayHitInBox(glm::min(from, to) - slack, glm::max(from, to) + slack,
                          LayersManager::LAYER_MASK_ENVIRONMENT_EMIT) &&
      physics.Raycast(from, -engine::Math::Up, hit, RAY_SIDE_EMIT_DISTANCE,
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
  // The effects are only looked at where the world is posed (drawn); where
  // it is not, the sides are left as they stand (the particles draw no random
  // numbers of the game), and the first posed frame sets them afresh.
  if (!anim_) anim_ = world()->FindSystem<engine::AnimationSystem>();
  if (anim_ && !anim_->posing()) return;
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
