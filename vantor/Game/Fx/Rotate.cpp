#include "vantor/Game/Fx/Rotate.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"

namespace Vantor::Game {

void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
  angle.y += 100.f * time().deltaTime;
  transform()->SetEulerAngles(angle);
}

namespace {
const auto kReg = engine::Register<Rotate, engine::Behaviour>("Rotate");
}

}  // namespace Vantor::Game
