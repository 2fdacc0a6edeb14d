/*
 * When it wakes, it looks up the children "left" and "right" and keeps the Knifes component of
 * each; a side without its child stays null.
 */
#include "vantor/Game/Car/Knifes/KnifesManager.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Car::Knifes {

void KnifesManager::Awake() {
  engine::Transform* l = transform()->Find("left");
  engine::Transform* r = transform()->Find("right");
  knifeLeft = l ? l->gameObject()->GetComponent<Knifes>() : nullptr;
  knifeRight = r ? r->gameObject()->GetComponent<Knifes>() : nullptr;
}

namespace {
const auto kReg = engine::Register<KnifesManager, engine::Behaviour>("KnifesManager");
}  // namespace

}  // namespace Vantor::Game::Car::Knifes
