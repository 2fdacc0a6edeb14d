/*
 * Watches a trigger for the player's layer and kills the car that owns the entering collider. The
 * car field doubles as the latch: Awake clears it, the first car found fills it, and while it is
 * set further entries return early.
 */
#include "vantor/Game/Fx/FxKillTriger.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Fx {

void FxKillTriger::Awake() { car = nullptr; }

void FxKillTriger::OnTriggerEnter(engine::Collider* other) {
  if (car || other->gameObject()->layer() != LayersManager::LAYER_INDEX_PLAYER) return;
  engine::Transform* parent = other->transform()->parent();
  // Only the collider's direct parent is searched. Without a Car there, the latch stays null and a
  // later entry can still kill.
  car = parent ? parent->gameObject()->GetComponent<Car::Car>() : nullptr;
  if (!car) return;
  if (pref) {
    engine::Quat rot = prefRotate ? other->transform()->rotation() : engine::Math::Identity;
    // Destroy is given a delay, so the look remains for showPrefTime seconds.
    world()->Destroy(world()->Instantiate(*pref, other->transform()->position(), rot), showPrefTime);
  }
  car->OnTriggerKill();
}

namespace {
const auto kReg = engine::Register<FxKillTriger, engine::Behaviour>("FxKillTriger")
                      .Field("pref", &FxKillTriger::pref)
                      .Field("showPrefTime", &FxKillTriger::showPrefTime)
                      .Field("prefRotate", &FxKillTriger::prefRotate)
                      .Field("car", &FxKillTriger::car);
}

}  // namespace Vantor::Game::Fx
