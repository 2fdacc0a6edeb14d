/*
 * Runs one blade as a small state machine of coroutines. Start enters StIdle, and Update advances
 * the current state once a frame. While switched on, StOn polls isHit; a hit on static scenery
 * leads to StBroken, while another hit is left in msgUnitHit for StHit, whose ApplyHit takes it
 * out and deals the damage before StOn resumes. The activeKnife_ flag only asks for a change:
 * StIdle and StOn read it at their next step, and StBroken ignores it.
 */
#include "vantor/Game/Car/Knifes/UnitKnife.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/UnitBase.h"

namespace Vantor::Game::Car::Knifes {

using engine::BoolRoutine;
using engine::Vec3;
namespace M = engine::Math;

// Static scenery belongs in the mask although it takes no cut: StOn has to see it to break the
// blade.
const int32_t UnitKnife::LAYERS_FOR_HIT = LayersManager::LAYER_MASK_ENEMY |
                                          LayersManager::LAYER_MASK_ENVIRONMENT_CRASH |
                                          LayersManager::LAYER_MASK_ENVIRONMENT_STATIC;

void UnitKnife::Awake() {
  engine::Transform* s = transform()->Find("sprite");
  // Without the sprite the blade still cuts, but SetView does nothing and StBroken leaves no
  // debris.
  if (!s) {
    engine::Log::Error(engine::Format("[UnitKnife] {0}: the child \"sprite\" is missing", name()));
    return;
  }
  sprite = s->gameObject();
  sprite->SetActive(false);
}

void UnitKnife::Start() {
  engine::Transform* t = transform();
  // The car is sought exactly three parents up. If the chain ends sooner, car stays null and StOn
  // skips the wreck check.
  for (int i = 0; i < 3 && t; ++i) t = t->parent();
  car = t ? t->gameObject()->GetComponent<Car>() : nullptr;
  // Go uses state unchecked, so a change of state is possible only from here on; Update and
  // InState allow for it being null.
  state = std::make_unique<State::States>(State::StateMethod(this, &UnitKnife::StIdle));
}

void UnitKnife::Update() {
  if (state) state->Update();
}

bool UnitKnife::InState(BoolRoutine (UnitKnife::*m)()) const {
  return state && *state == State::StateMethod(const_cast<UnitKnife*>(this), m);
}

// Rotation keeps the length, so the length of weightDirHit serves both as the reach of the rays
// and as the strength passed to OnHit.
Vec3 UnitKnife::knifeDirection() const { return transform()->rotation() * weightDirHit; }

std::optional<KnifeHitInfo> UnitKnife::isHit() const {
  Vec3 d = knifeDirection();
  float reach = M::Magnitude(d);
  if (reach <= 0) return std::nullopt;
  Vec3 at = transform()->position();
  if (pointsHit.empty()) return std::nullopt;
  // Mostly nothing is near the blade: one look at the broadphase answers for
  // all its rays (a box holding them, with a little slack for rounding).
  Vec3 lo = at + pointsHit.front(), hi = lo;
  // The box must hold both ends of each ray, since d may point along negative axes. With at = 0, p
  // = (0,0,1) and d = (0,0,1), z runs from 1 to 2, and the slack makes it 0.95 to 2.05.
  for (const Vec3& p : pointsHit) {
    lo = glm::min(lo, glm::min(at + p, at + p + d));
    hi = glm::max(hi, glm::max(at + p, at + p + d));
  }
  auto& physics = world()->System<engine::PhysicsWorld>();
  const Vec3 slack(0.05f);
  if (!physics.MayHitInBox(lo - slack, hi + slack, LAYERS_FOR_HIT)) return std::nullopt;
  for (const Vec3& p : pointsHit) {
    engine::RaycastHit hit;
    if (physics.Raycast(at + p, d, hit, reach, LAYERS_FOR_HIT)) {
      engine::Collider* c = hit.collider.get();
      if (!c) continue;
      return KnifeHitInfo{c->gameObject(), hit.point, hit.distance};
    }
  }
  return std::nullopt;
}

bool UnitKnife::IsBroken() const { return InState(&UnitKnife::StBroken); }

void UnitKnife::SetView(SpriteView v) {
  if (!sprite) return;
  if (v == SpriteView::view)
    sprite->SetActive(true);
  else if (v == SpriteView::hide)
    sprite->SetActive(false);
}

void UnitKnife::ApplyHit() {
  // lastHitTime holds the end of the window, not the moment of the cut. A cut at 10 s sets it to
  // 12; a cut on another object at 11 s moves it to 13, and the first object can be cut again only
  // after that. A repeated touch returns early and doesn't extend it.
  if (time().time > lastHitTime) hitsUnits.clear();
  std::optional<KnifeHitInfo> pending = std::move(msgUnitHit);
  // Moving from an optional leaves it engaged, so the reset is what really empties the message.
  msgUnitHit.reset();
  if (!pending || !pending->unit) return;
  for (const KnifeHitInfo& h : hitsUnits)
    if (h.unit.get() == pending->unit.get()) return;
  engine::GameObject* target = pending->unit.get();
  // The object is recorded before the UnitBase test, so one without that component also counts as
  // cut and opens the window.
  hitsUnits.push_front(*pending);
  if (auto* unit = target->GetComponent<UnitBase>()) {
    Vec3 d = knifeDirection();
    unit->OnHit(M::Normalized(d), M::Magnitude(d), knifePower, UnitBase::BulletType::knife);
  }
  lastHitTime = time().time + HIT_WINDOW;
}

BoolRoutine UnitKnife::StIdle() {
  SetView(SpriteView::hide);
  while (!activeKnife_) co_yield true;
  Go(&UnitKnife::StOn);
}

BoolRoutine UnitKnife::StOn() {
  SetView(SpriteView::view);
  while (true) {
    // The wreck is tested before the switch: a blade turned off in the same frame as the car dies
    // still breaks instead of going idle.
    if (car && car->IsDie()) {
      Go(&UnitKnife::StBroken);
      co_return;
    }
    if (!activeKnife_) {
      Go(&UnitKnife::StIdle);
      co_return;
    }
    if (std::optional<KnifeHitInfo> hit = isHit()) {
      // Static scenery breaks the blade at once, without passing through ApplyHit. Only the first
      // hit in pointsHit order is judged.
      if (hit->unit && hit->unit->layer() == LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC) {
        Go(&UnitKnife::StBroken);
        co_return;
      }
      msgUnitHit = std::move(hit);
      Go(&UnitKnife::StHit);
      co_return;
    }
    co_yield true;
  }
}

BoolRoutine UnitKnife::StHit() {
  ApplyHit();
  // The yield ends this step after the cut, so no new rays are cast until StOn runs again.
  co_yield true;
  Go(&UnitKnife::StOn);
}

BoolRoutine UnitKnife::StBroken() {
  SetView(SpriteView::hide);
  if (destPref && sprite) {
    // The debris takes the picture's local rotation: it lies as the blade was drawn.
    engine::GameObject* debris = world()->Instantiate(*destPref, sprite->transform()->position(),
                                                      sprite->transform()->localRotation());
    if (debris) world()->Destroy(debris, destPrefTime);
  }
  while (true) co_yield true;
}

namespace {
const auto& kSpriteView = engine::RegisterEnum<SpriteView>("SpriteView", {{"hide", 0}, {"view", 1}});
const auto kReg = engine::Register<UnitKnife, engine::Behaviour>("UnitKnife")
                      .Field("pointsHit", &UnitKnife::pointsHit)
                      .Field("weightDirHit", &UnitKnife::weightDirHit)
                      .Field("knifePower", &UnitKnife::knifePower)
                      .Field("destPref", &UnitKnife::destPref)
                      .Field("destPrefTime", &UnitKnife::destPrefTime)
                      .Property("activeKnife", &UnitKnife::activeKnife)
                      .Method("SetActiveKnife", &UnitKnife::SetActiveKnife)
                      .Method("SetView", &UnitKnife::SetView)
                      .Method("KnifeOn", &UnitKnife::KnifeOn)
                      .Method("KnifeOff", &UnitKnife::KnifeOff)
                      .Method("ViewShow", &UnitKnife::ViewShow)
                      .Method("ViewHide", &UnitKnife::ViewHide)
                      .Property("IsBroken", &UnitKnife::IsBroken)
                      .Method("StIdle", &UnitKnife::StIdle)
                      .Method("StOn", &UnitKnife::StOn)
                      .Method("StHit", &UnitKnife::StHit)
                      .Method("StBroken", &UnitKnife::StBroken);
}  // namespace

}  // namespace Vantor::Game::Car::Knifes
