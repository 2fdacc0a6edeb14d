/*
 * Collects the objects mounted under this one in Awake, then switches on the first of them in
 * Start, or logs an error when there is none.
 */
#include "vantor/Game/Car/CrushBullet/WeaponsBackManager.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace Vantor::Game::Car::CrushBullet {

void WeaponsBackManager::Awake() {
  for (engine::Transform* child : transform()->children()) weapons.emplace_back(child->gameObject());
}

void WeaponsBackManager::Start() {
  if (weapons.empty() || !weapons.front()) {
    engine::Log::Error(engine::Format("[WeaponsBackManager] {0}: no weapon to switch on", name()));
    return;
  }
  // The other weapons are left in whatever state they had.
  weapons.front()->SetActive(true);
}

namespace {
const auto kReg = engine::Register<WeaponsBackManager, engine::Behaviour>("WeaponsBackManager")
                      .Field("weapons", &WeaponsBackManager::weapons);
}  // namespace

}  // namespace Vantor::Game::Car::CrushBullet
