#include "vantor/Game/DevAids/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Enemy/Zombie/Big/LaserManager.h"
#include "vantor/Game/Enemy/Zombie/Big/ZombieBigEnemy.h"
#include "vantor/Game/Fx/FxKillTriger.h"

namespace Vantor::Game::DevAids {

float Autopilot::Free(const engine::Vec3& from, const engine::Vec3& dir) const {
  engine::RaycastHit hit;
  auto& physics = world()->System<engine::PhysicsWorld>();
  if (physics.Raycast(from, dir, hit, lookAhead, layerMask, engine::QueryTriggerInteraction::Ignore))
    return hit.distance;
  return lookAhead;
}

float Autopilot::Sweep(const engine::Vec3& from, const engine::Vec3& dir) const {
  engine::RaycastHit hit;
  auto& physics = world()->System<engine::PhysicsWorld>();
  if (physics.SphereCast(from, carRadius, dir, hit, lookAhead, layerMask,
                         engine::QueryTriggerInteraction::Ignore))
    return hit.distance;
  return lookAhead;
}

bool Autopilot::LookBox(const Look& l, float d, engine::Vec3& lo, engine::Vec3& hi) const {
  // The slack is far above the queries' own tolerance (a hit may be
  // reported up to about a millimetre short of the surface).
  constexpr float kSlack = 0.1f;
  if (!(d > 0) || !(d + kSlack <= lookAhead) || !(l.radius >= 0)) return false;
  const engine::Vec3 to = l.from + l.dir * (d + kSlack), pad(l.radius + kSlack);
  lo = glm::min(l.from, to) - pad;
  hi = glm::max(l.from, to) + pad;
  return engine::Math::IsFinite(lo) && engine::Math::IsFinite(hi);
}

bool Autopilot::Clear(const engine::Vec3& lo, const engine::Vec3& hi) const {
  return !world()->System<engine::PhysicsWorld>().MayHitInBox(lo, hi, layerMask,
                                                              engine::QueryTriggerInteraction::Ignore);
}

float Autopilot::Look::Exact() {
  if (!exact) exact = sweep ? pilot.Sweep(from, dir) : pilot.Free(from, dir);
  return *exact;
}

bool Autopilot::Look::AtLeast(float d, float scale) {
  if (exact) return *exact * scale >= d;
  // The slack of the box covers the scaling's rounding.
  engine::Vec3 lo, hi;
  if (pilot.LookBox(*this, d / scale, lo, hi) && pilot.Clear(lo, hi)) return true;
  return Exact() * scale >= d;
}

bool Autopilot::AllClear(std::initializer_list<Reach> reaches) const {
  engine::Vec3 lo(0), hi(0);
  bool first = true;
  for (const Reach& r : reaches) {
    engine::Vec3 a, b;
    if (!LookBox(r.look, r.d / r.scale, a, b)) return false;
    lo = first ? a : glm::min(lo, a);
    hi = first ? b : glm::max(hi, b);
    first = false;
  }
  return !first && Clear(lo, hi);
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

Autopilot::Hold Autopilot::Dodge(const Threat& t, float left, float right) const {
  if (t.ahead <= 0 || t.ahead > threatAhead || std::abs(t.side) >= t.radius + threatMargin) return Hold::None;
  // Away from it when there is room that way; past it on the other side
  // only when it sits on the near edge of the line.
  const Hold away = t.side >= 0 ? Hold::Left : Hold::Right;
  const float room = away == Hold::Left ? left : right;
  if (room >= sideMargin * 2) return away;
  const float other = away == Hold::Left ? right : left;
  if (std::abs(t.side) < t.radius && other >= sideMargin * 2)
    return away == Hold::Left ? Hold::Right : Hold::Left;
  return Hold::None;
}

std::optional<Autopilot::Threat> Autopilot::NearestThreat(const engine::Vec3& at,
                                                          const engine::Vec3& fwd) const {
  const engine::Vec3 right = engine::Math::Cross(engine::Math::Up, fwd);
  std::optional<Threat> nearest;
  auto consider = [&](const engine::Vec3& p, float radius, float from) {
    const engine::Vec3 d = p - at;
    Threat t{engine::Math::Dot(d, fwd), engine::Math::Dot(d, right), radius};
    if (t.ahead <= from || t.ahead > threatAhead || std::abs(t.side) >= t.radius + threatMargin) return;
    if (!nearest || t.ahead < nearest->ahead) nearest = t;
  };
  for (auto* robot : robots_.Find(*world())) {
    if (!robot->enabled()) continue;
    // Outside the wider reach below, neither reach counts: no need to look
    // for its lasers (a search of its children).
    const engine::Vec3 d = robot->transform()->position() - at;
    const float ahead = engine::Math::Dot(d, fwd);
    if (ahead <= 0.f || ahead > threatAhead || std::abs(engine::Math::Dot(d, right)) >= 6.f + threatMargin)
      continue;
    // A robot firing its lasers reaches far wider than its arms.
    auto* lasers = robot->gameObject()->GetComponentInChildren<Enemy::Zombie::Big::LaserManager>();
    // Swerving from a robot already at the bumper only slows the car into
    // it: robots are passed early or not at all.
    if (lasers && lasers->showLaser())
      consider(robot->transform()->position(), 6.f, 0.f);
    else
      consider(robot->transform()->position(), 2.5f, threatAhead * 0.5f);
  }
  for (auto* zone : zones_.Find(*world())) {
    if (!zone->enabled()) continue;
    float radius = 2;
    if (auto* box = zone->gameObject()->GetComponent<engine::BoxCollider>()) {
      const engine::Vec3 size = box->size() * zone->transform()->lossyScale();
      radius = std::max(std::abs(size.x), std::abs(size.z)) * 0.5f;
    }
    consider(zone->transform()->position(), radius, 0.f);
  }
  return nearest;
}

bool Autopilot::RobotOnSide(const engine::Vec3& at, const engine::Vec3& fwd, Hold side) const {
  if (side == Hold::None) return false;
  const engine::Vec3 right = engine::Math::Cross(engine::Math::Up, fwd);
  for (auto* robot : robots_.Find(*world())) {
    if (!robot->enabled()) continue;
    const engine::Vec3 d = robot->transform()->position() - at;
    const float ahead = engine::Math::Dot(d, fwd), across = engine::Math::Dot(d, right);
    if (ahead <= 0 || ahead > threatAhead || std::abs(across) > sideMargin * 2) continue;
    if ((across < 0) == (side == Hold::Left)) return true;
  }
  return false;
}

void Autopilot::SetRoad(const engine::Vec3& start, const engine::Vec3& dir) {
  roadKnown_ = true;
  roadStart_ = start;
  roadDir_ = dir;
}

Autopilot::Hold Autopilot::KeepToRoad(const engine::Vec3& at, const engine::Vec3& fwd) const {
  if (!roadKnown_) return Hold::None;
  const engine::Vec3 across = engine::Math::Cross(engine::Math::Up, roadDir_);
  const float off = engine::Math::Dot(at - roadStart_, across);
  // Aim at a point on the road's line ahead, so a car beside the line comes
  // back to it along a gentle curve.
  const engine::Vec3 aim = engine::Math::Normalized(roadDir_ * roadAim - across * off);
  const float error = engine::Math::SignedAngle(fwd, aim, engine::Math::Up);
  if (error > keepAngle) return Hold::Right;
  if (error < -keepAngle) return Hold::Left;
  return Hold::None;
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
  // The road runs along the car's heading at the start (each level's car).
  if (roadCar_.get() != car) {
    roadCar_ = car;
    SetRoad(t->position(), fwd);
  }
  engine::Vec3 eye = t->position() + engine::Vec3(0, 0.6f, 0);
  // The side looks turn by fixed angles: their rotations are made once.
  static const engine::Quat kTurn[4] = {
      engine::Math::AngleAxis(-30, engine::Math::Up), engine::Math::AngleAxis(-70, engine::Math::Up),
      engine::Math::AngleAxis(30, engine::Math::Up), engine::Math::AngleAxis(70, engine::Math::Up)};
  // The car's own width swept ahead catches posts and trunks that a thin ray
  // passes beside.
  Look ahead{*this, eye, fwd, carRadius, true};
  Look nearLeft{*this, eye, kTurn[0] * fwd}, farLeft{*this, eye, kTurn[1] * fwd};
  Look nearRight{*this, eye, kTurn[2] * fwd}, farRight{*this, eye, kTurn[3] * fwd};
  auto left = [&] { return std::min(nearLeft.Exact(), farLeft.Exact() * 2.f); };
  auto right = [&] { return std::min(nearRight.Exact(), farRight.Exact() * 2.f); };
  // Mostly there is room on both sides and ahead: Decide's answer is then
  // None whatever the exact distances, and nothing needs casting. Mostly
  // nothing is near any look: one box test for all of them first.
  const float m = sideMargin;
  const bool open =
      AllClear(
          {{nearLeft, m, 1}, {farLeft, m, 2}, {nearRight, m, 1}, {farRight, m, 2}, {ahead, turnAhead, 1}}) ||
      (nearLeft.AtLeast(m) && farLeft.AtLeast(m, 2) && nearRight.AtLeast(m) && farRight.AtLeast(m, 2) &&
       ahead.AtLeast(turnAhead));
  Hold h = open ? Hold::None : Decide(left(), ahead.Exact(), right());
  if (h == Hold::None)
    if (auto threat = NearestThreat(t->position(), fwd)) h = Dodge(*threat, left(), right());
  if (h == Hold::None) {
    h = KeepToRoad(t->position(), fwd);
    // Not back towards a robot close ahead: that undoes the swerve that is
    // taking the car past it.
    if (RobotOnSide(t->position(), fwd, h)) h = Hold::None;
  }
  Apply(h);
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
                      .Field("layerMask", &Autopilot::layerMask)
                      .Field("threatAhead", &Autopilot::threatAhead)
                      .Field("threatMargin", &Autopilot::threatMargin)
                      .Field("carRadius", &Autopilot::carRadius)
                      .Field("roadAim", &Autopilot::roadAim)
                      .Field("keepAngle", &Autopilot::keepAngle);
}  // namespace

}  // namespace Vantor::Game::DevAids
