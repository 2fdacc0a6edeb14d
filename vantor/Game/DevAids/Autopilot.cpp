#include "vantor/Game/DevAids/Autopilot.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "vantor/Game/Car/Car.h"

namespace Vantor::Game::DevAids {

float Autopilot::Free(const engine::Vec3& from, const engine::Vec3& dir) const {
  engine::RaycastHit hit;
  auto& physics = world()->System<engine::PhysicsWorld>();
  if (physics.Raycast(from, dir, hit, lookAhead, layerMask, engine::QueryTriggerInteraction::Ignore))
    return hit.distance;
  return lookAhead;
}

Autopilot::Hold Autopilot::Decide(float left, float ahead, float right) const {
  bool blocked = ahead < turnAhead;
  if (left < sideMargin && right >= sideMargin) return Hold::Right;
  if (right < sideMargin && left >= sideMargin) return Hold::Left;
  if (!blocked) return Hold::None;
  // Keep turning the way we already turn unless the other side is clearly freer.
  if (hold_ == Hold::Left && left + 2 >= right) return Hold::Left;
  if (hold_ == Hold::Right && right + 2 >= left) return Hold::Right;
  return left > right ? Hold::Left : Hold::Right;
}

void Autopilot::Update() {
  Car::Car* car = Car::Car::instance();
  if (!car || car->IsDie()) {
    Apply(Hold::None);
    return;
  }
  engine::Transform* t = car->transform();
  engine::Vec3 fwd = t->forward();
  fwd.y = 0;
  fwd = engine::Math::Normalized(fwd);
  if (engine::Math::SqrMagnitude(fwd) < 0.5f) return;
  engine::Vec3 eye = t->position() + engine::Vec3(0, 0.6f, 0);
  auto dirAt = [&](float deg) { return engine::Math::AngleAxis(deg, engine::Math::Up) * fwd; };
  float ahead = Free(eye, fwd);
  float left = std::min(Free(eye, dirAt(-30)), Free(eye, dirAt(-70)) * 2.f);
  float right = std::min(Free(eye, dirAt(30)), Free(eye, dirAt(70)) * 2.f);
  Apply(Decide(left, ahead, right));
}

void Autopilot::Apply(Hold h) {
  auto& input = world()->System<engine::InputSystem>();
  const auto& screen = world()->System<engine::Screen>();
  float w = static_cast<float>(screen.width()), hgt = static_cast<float>(screen.height());
  if (h != Hold::None)
    input.InjectMousePosition(engine::Vec2(h == Hold::Left ? w * 0.25f : w * 0.75f, hgt * 0.4f));
  if ((h == Hold::None) != (hold_ == Hold::None)) input.InjectMouseButton(0, h != Hold::None);
  hold_ = h;
}

namespace {
const auto kReg = engine::Register<Autopilot, engine::Behaviour>("Autopilot")
                      .Field("lookAhead", &Autopilot::lookAhead)
                      .Field("turnAhead", &Autopilot::turnAhead)
                      .Field("sideMargin", &Autopilot::sideMargin)
                      .Field("layerMask", &Autopilot::layerMask);
}  // namespace

}  // namespace Vantor::Game::DevAids
