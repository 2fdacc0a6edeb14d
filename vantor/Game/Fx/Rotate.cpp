#include "vantor/Game/Fx/Rotate.h"

#include <bit>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace Vantor::Game {

void Rotate::Start() {
  angle = transform()->eulerAngles();
  movesColliders_ = !GetComponentsInChildren<engine::Collider>(true).empty();
}

void Rotate::Update() {
  angle.y += 100.f * time().deltaTime;
  // Where the world is not posed (nothing is drawn) a spin that moves no
  // collider is seen by nobody: the angle goes on, and the turn is made
  // from it (whole, not by steps) in the first frame the world is posed.
  if (!movesColliders_) {
    if (!anim_) anim_ = world()->FindSystem<engine::AnimationSystem>();
    if (anim_ && !anim_->posing()) return;
  }
  // Math::Euler(angle), with the turns about X and Z kept from the last frame.
  const uint32_t bits[2] = {std::bit_cast<uint32_t>(angle.x), std::bit_cast<uint32_t>(angle.z)};
  if (!tiltKnown_ || bits[0] != tiltBits_[0] || bits[1] != tiltBits_[1]) {
    tiltX_ = engine::Math::AngleAxis(angle.x, engine::Math::Right);
    tiltZ_ = engine::Math::AngleAxis(angle.z, engine::Math::Forward);
    tiltBits_[0] = bits[0];
    tiltBits_[1] = bits[1];
    tiltKnown_ = true;
  }
  transform()->SetRotation(engine::Math::AngleAxis(angle.y, engine::Math::Up) * tiltX_ * tiltZ_);
}

namespace {
const auto kReg = engine::Register<Rotate, engine::Behaviour>("Rotate");
}

}  // namespace Vantor::Game
