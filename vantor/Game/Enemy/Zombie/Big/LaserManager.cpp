/*
 * Runs a pair of laser beams as a small state machine driven by one switch. SetShowLaser only sets
 * the flag; the states read it in Update and go from StIdle through StStart, StOn and StEnd back
 * to StIdle. While on, each beam is traced with LaserHit and what it meets goes to HitUnit, which
 * uses a hit list shared by both beams so that an object is struck once per burst. Start must have
 * built the machine before Update does anything.
 */
#include "vantor/Game/Enemy/Zombie/Big/LaserManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::Enemy::Zombie::Big {

void LaserManager::Awake() {
  // Each laser child is the emitter and its "point" child the aiming point, which also carries the
  // line that draws the beam. A missing child leaves its references empty, and that side is then
  // skipped in StOn.
  leftPointA = transform()->Find("laserL");
  if (leftPointA) leftPointB = leftPointA->Find("point");
  rightPointA = transform()->Find("laserR");
  if (rightPointA) rightPointB = rightPointA->Find("point");
  if (leftPointB) lineLeft = leftPointB->gameObject()->GetComponent<engine::LineRenderer>();
  if (rightPointB) lineRight = rightPointB->gameObject()->GetComponent<engine::LineRenderer>();
  ShowLines(false);
  laserSound = GetComponent<engine::AudioSource>();
}

void LaserManager::Start() {
  // Kept as a member because idleAndOff compares the current state with it.
  idle_ = State::StateMethod(this, &LaserManager::StIdle);
  state = std::make_unique<State::States>(idle_);
}

void LaserManager::Update() {
  if (!state) return;
  // StIdle with the lasers off only pauses again: no need to resume it.
  if (idleAndOff()) return;
  state->Update();
}

bool LaserManager::idleAndOff() const { return state && !showLaser_ && *state == idle_; }

void LaserManager::SetShowLaser(bool v) {
  showLaser_ = v;
  // Asleep (its robot sleeps), it wakes for the switch. Woken where its list
  // is being run, it is called there if its place is still ahead, as an
  // Update that had only returned would have been.
  if (v && asleep()) world()->Wake(this);
}

void LaserManager::ShowLines(bool on) {
  if (lineLeft) lineLeft->SetEnabled(on);
  if (lineRight) lineRight->SetEnabled(on);
}

engine::GameObject* LaserManager::LaserHit(const engine::Vec3& position, const engine::Vec3& direction,
                                           engine::Vec3& hitPosition) {
  engine::RaycastHit hit;
  if (!world()->System<engine::PhysicsWorld>().Raycast(position, direction, hit)) return nullptr;
  if (!hit.collider) return nullptr;
  hitPosition = hit.point;
  return hit.collider->gameObject();
}

// Strikes an object on the player or crash layer; objects on other layers stop the beam but take
// nothing from it.
void LaserManager::HitUnit(engine::GameObject* gObject, const engine::Vec3& direction, float force) {
  if (!gObject) return;
  int layer = gObject->layer();
  if (layer != LayersManager::LAYER_INDEX_PLAYER && layer != LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH)
    return;
  for (const auto& r : hitList)
    if (r.get() == gObject) return;
  // Noted before the hit is applied, so neither the other beam nor a later frame strikes the same
  // object again until StStart empties the list.
  hitList.emplace_front(gObject);
  if (layer == LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH) {
    if (auto* unit = gObject->GetComponent<UnitBase>())
      unit->OnHit(engine::Math::Normalized(direction) * force, laserType);
    return;
  }
  // The collider that was hit belongs to a child of the car, so the Car component is looked for on
  // its parent.
  engine::Transform* parent = gObject->transform()->parent();
  if (!parent) return;
  if (auto* car = parent->gameObject()->GetComponent<Car::Car>()) car->OnKillSomething();
}

engine::BoolRoutine LaserManager::StIdle() {
  for (;;) {
    if (showLaser_) {
      Go(&LaserManager::StStart);
      co_return;
    }
    co_yield true;
  }
}

engine::BoolRoutine LaserManager::StStart() {
  // A new burst may strike again what the last one struck.
  hitList.clear();
  if (laserSound) laserSound->Play();
  co_yield true;
  Go(&LaserManager::StOn);
}

engine::BoolRoutine LaserManager::StOn() {
  hitLeft_ = engine::Vec3(0);
  hitRight_ = engine::Vec3(0);
  ShowLines(true);
  for (;;) {
    // The switch is read before tracing, so the frame that sees it off hides the lines and strikes
    // nothing more.
    if (!showLaser_) {
      Go(&LaserManager::StEnd);
      ShowLines(false);
      co_return;
    }
    engine::GameObject* hitL = nullptr;
    engine::GameObject* hitR = nullptr;
    engine::Vec3 dirL(0), dirR(0);
    // Both beams are traced before either is applied, so a push from the
    // left beam cannot change what the right one meets this frame.
    if (leftPointA && leftPointB) {
      dirL = engine::Math::Normalized(leftPointB->position() - leftPointA->position());
      hitL = LaserHit(leftPointA->position(), dirL, hitLeft_);
    }
    if (rightPointA && rightPointB) {
      dirR = engine::Math::Normalized(rightPointB->position() - rightPointA->position());
      hitR = LaserHit(rightPointA->position(), dirR, hitRight_);
    }
    // Held as a Ref and tested again below, because applying the left hit runs the struck object's
    // code before this one is used.
    engine::Ref<engine::GameObject> keepR = hitR;
    if (hitL) {
      // The line is moved only when the beam meets something; otherwise it keeps the ends it had
      // last.
      if (lineLeft) {
        lineLeft->SetPosition(0, leftPointA->position());
        lineLeft->SetPosition(1, hitLeft_);
      }
      HitUnit(hitL, dirL, laserForce);
    }
    if (keepR) {
      if (lineRight) {
        lineRight->SetPosition(0, rightPointA->position());
        lineRight->SetPosition(1, hitRight_);
      }
      HitUnit(keepR.get(), dirR, laserForce);
    }
    co_yield true;
  }
}

// The switch is not read here: if it is turned on again meanwhile, StIdle sees it and starts a new
// burst with its own sound and an empty hit list.
engine::BoolRoutine LaserManager::StEnd() {
  if (laserSound) laserSound->Stop();
  co_yield true;
  Go(&LaserManager::StIdle);
}

namespace {
const auto kReg = engine::Register<LaserManager, engine::Behaviour>("LaserManager")
                      .Field("laserForce", &LaserManager::laserForce)
                      .Field("laserType", &LaserManager::laserType)
                      .Property("showLaser", &LaserManager::showLaser)
                      .Property("idleAndOff", &LaserManager::idleAndOff)
                      .Method("SetShowLaser", &LaserManager::SetShowLaser)
                      .Method("StIdle", &LaserManager::StIdle)
                      .Method("StStart", &LaserManager::StStart)
                      .Method("StOn", &LaserManager::StOn)
                      .Method("StEnd", &LaserManager::StEnd);
}  // namespace

}  // namespace Vantor::Game::Enemy::Zombie::Big
