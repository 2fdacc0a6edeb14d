/*
 * Deals out the hits of a timed blast. The coroutine begun in Start waits, sets the end time and
 * opens the window that FixedUpdate checks. While it is open, each physics step searches the
 * sphere afresh, so a unit arriving late is still hit, and objectsHit limits it to one hit. After
 * the end time the whole game object is destroyed.
 */
#include "vantor/Game/Fx/FxExplo.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Fx {

void FxExplo::Start() {
  layersMask = LayersManager::GetLayerMask(layers);
  StartCoroutine(WaitAndBlast());
}

engine::Co FxExplo::WaitAndBlast() {
  co_await engine::Seconds(timeWait);
  // Holds the end of the blast, not the present time. The `Behaviour::` is needed because the
  // field `time` hides the method. isWaitEnd is set last, when the rest is ready.
  currentTime = Behaviour::time().time + time;
  objectsHit.clear();
  isWaitEnd = true;
}

// With the default radius of 0.5 this gives 0.725 at the centre and 0.225 at a horizontal distance
// of 0.5. Height is ignored.
float FxExplo::StrengthAt(const engine::Vec3& at) const {
  engine::Vec3 h = at - transform()->position();
  h.y = 0;
  return 1.45f * radius - engine::Math::Magnitude(h);
}

void FxExplo::FixedUpdate() {
  if (!isWaitEnd) return;
  if (Behaviour::time().time > currentTime) {
    isWaitEnd = false;
    gameObject()->SetActive(false);
    world()->Destroy(gameObject());
    return;
  }
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(*world(), transform()->position(), radius, layersMask)) {
    if (auto* unit = c->gameObject()->GetComponent<UnitBase>()) {
      if (!WasHit(*unit)) HitUnit(*unit, *c);
    } else if (engine::Transform* parent = c->transform()->parent()) {
      // No list guards this branch, so the parent gets the message in each step the collider
      // overlaps.
      parent->gameObject()->SendMessage("OnKillSomething");
    }
  }
}

bool FxExplo::WasHit(const UnitBase& unit) const {
  return std::any_of(objectsHit.begin(), objectsHit.end(),
                     [&](const engine::Ref<UnitBase>& r) { return r.get() == &unit; });
}

void FxExplo::HitUnit(UnitBase& unit, const engine::Collider& c) {
  engine::Vec3 h = c.transform()->position() - transform()->position();
  h.y = 0;
  float strength = StrengthAt(c.transform()->position());
  // The fixed 1 for y lifts what is hit: an offset of (1, 0, 0) gives about (0.71, 0.71, 0), and
  // one straight above the centre gives straight up.
  engine::Vec3 direction = engine::Math::Normalized(engine::Vec3(h.x, 1, h.z));  // away and upwards
  // Noted per unit, so with several colliders in reach the first one found sets strength and
  // direction.
  objectsHit.emplace_back(&unit);
  using BulletType = UnitBase::BulletType;
  switch (unit.gameObject()->layer()) {
    case LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH:
      unit.OnHit(direction * (strength * force * 0.25f), BulletType::normal);
      break;
    case LayersManager::LAYER_INDEX_PLAYER:
      if (auto* car = unit.GetComponent<Car::Car>()) car->OnTriggerKill();
      break;
    case LayersManager::LAYER_INDEX_ENEMY:
      unit.OnHit(direction, strength * force * 0.15f, power, BulletType::normal);
      break;
    default:
      unit.OnHit(BulletType::explo);
      break;
  }
}

namespace {
const auto kReg = engine::Register<FxExplo, engine::Behaviour>("FxExplo")
                      .Field("force", &FxExplo::force)
                      .Field("time", &FxExplo::time)
                      .Field("radius", &FxExplo::radius)
                      .Field("timeWait", &FxExplo::timeWait)
                      .Field("power", &FxExplo::power)
                      .Field("layers", &FxExplo::layers);
}

}  // namespace Vantor::Game::Fx
