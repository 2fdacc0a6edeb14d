/*
 * Sorts trigger contacts by the touched object's layer into a static and a crash record, each a
 * flag with the latest object. Other layers are ignored.
 */
#include "vantor/Game/Car/ColliderHit.h"

#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Car {

void ColliderHit::OnTriggerStay(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* go = other->gameObject();
  if (go->layer() == LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH) {
    // Set anew by each stay callback, so a flag cleared by reading returns while contact lasts.
    _isHitCrash = true;
    currentHitCrashObject_ = go;
  } else if (go->layer() == LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC) {
    _isHit = true;
    currentHitObject_ = go;
  }
}

namespace {
const auto kReg = engine::Register<ColliderHit, engine::Behaviour>("ColliderHit")
                      .Property("IsHit", &ColliderHit::IsHit)
                      .Property("IsHitCrash", &ColliderHit::IsHitCrash);
}  // namespace

}  // namespace Vantor::Game::Car
