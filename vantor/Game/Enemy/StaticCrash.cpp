/*
 * Breaks a prop once and clears it away. The collider's enabled state is the gate: OnHit acts only
 * while it is on and turns it off first, then ShowCrash throws the pieces, waits and switches the
 * object off.
 */
#include "vantor/Game/Enemy/StaticCrash.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Enemy {

void StaticCrash::Start() {
  // References already set are kept; the children are looked up by name only to fill empty ones.
  if (!sprite)
    if (engine::Transform* t = transform()->Find("sprite")) sprite = t->gameObject();
  if (!crashElements) crashElements = transform()->Find("crash");
}

void StaticCrash::OnHit(const engine::Vec3& force, BulletType) {
  auto* collider = GetComponent<engine::Collider>();
  if (!collider || !collider->enabled()) return;
  collider->SetEnabled(false);
  broken_ = true;
  if (sprite) sprite->SetActive(false);
  StartCoroutine(ShowCrash(force));
}

// A weapon hit becomes a plain push of direction times force; its power plays no part.
void StaticCrash::OnHit(const engine::Vec3& direction, float force, int, BulletType type) {
  OnHit(direction * force, type);
}

engine::Co StaticCrash::ShowCrash(engine::Vec3 force) {
  engine::Vec3 n = engine::Math::Normalized(force);
  float m = engine::Math::Magnitude(force);
  if (crashElements) {
    crashElements->gameObject()->SetActive(true);
    for (engine::Transform* piece : crashElements->children())
      if (auto* body = piece->gameObject()->GetComponent<engine::Rigidbody>()) {
        // Each piece gets 60 to 140 % of the push: a force of length 2 gives speeds from 1.2 to
        // 2.8, plus up to 2.5 upwards.
        float speed = m + Utils::RandomRange(-0.4f * m, 0.4f * m);
        body->SetVelocity(n * speed + engine::Math::Up * (Utils::RandomRange(0.f, 1.f) * 2.5f));
      }
  }
  co_await engine::Seconds(showDestructionTime);
  gameObject()->SetActive(false);
}

namespace {
const auto kReg = engine::Register<StaticCrash, UnitBase>("StaticCrash")
                      .Field("showDestructionTime", &StaticCrash::showDestructionTime)
                      .Field("sprite", &StaticCrash::sprite)
                      .Field("crashElements", &StaticCrash::crashElements)
                      .Property("isBroken", &StaticCrash::isBroken);
}  // namespace

}  // namespace Vantor::Game::Enemy
