/*
 * Keeps its object over the car horizontally, at a fixed offset and its own height.
 */
#include "vantor/Game/MyCamera/CameraMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace Vantor::Game::MyCamera {

void CameraMove::Start() {
  if (engine::GameObject* player = world()->FindWithTag("Player")) car = player->transform();
  // The start position itself is the offset, not its distance from the car: start x 3 and car x 10
  // give 13.
  firstPosition = transform()->position();
  // Update adds this to the current height, so a y left in would raise the object every frame.
  firstPosition.y = 0;
}

void CameraMove::Update() {
  if (!car) return;
  engine::Vec3 p = car->position();
  transform()->SetPosition(engine::Vec3(p.x, transform()->position().y, p.z) + firstPosition);
}

namespace {
const auto kReg = engine::Register<CameraMove, engine::Behaviour>("CameraMove");
}

}  // namespace Vantor::Game::MyCamera
