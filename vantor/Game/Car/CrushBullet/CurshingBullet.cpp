/*
 * Swings a weight on a chain of joints behind the car. Awake follows the joints to list the links
 * and derive the breaking length, and Start registers the weight with the car. Physics steps
 * strike units around the weight, while LateUpdate measures the chain and, once it is too long,
 * cuts its last joint and starts ShowFx, which shows the break and later hides the pieces.
 */
#include "vantor/Game/Car/CrushBullet/CurshingBullet.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/UnitBase.h"

namespace Vantor::Game::Car::CrushBullet {

using engine::Vec3;
namespace M = engine::Math;

void CurshingBullet::Awake() {
  if (auto* sphere = GetComponent<engine::SphereCollider>()) {
    colliRadius = sphere->radius();
    colliPosition = sphere->center();
  } else if (auto* capsule = GetComponent<engine::CapsuleCollider>()) {
    // The strike test uses a sphere, so a capsule counts with half its height: height 2 gives
    // radius 1.
    colliRadius = capsule->height() * 0.5f;
    colliPosition = capsule->center();
  }
  body = GetComponent<engine::Rigidbody>();
  distanceChain.clear();
  distanceChain.emplace_back(transform());
  // Up the chain to the anchor at the car: the first body without a joint.
  engine::Joint* joint = GetComponent<engine::Joint>();
  // Links are stored from the weight, entry 0, up to the anchor, and lastJoint ends as the joint
  // tied to the anchor.
  while (joint && joint->ConnectedBody()) {
    engine::Rigidbody* next = joint->ConnectedBody();
    distanceChain.emplace_back(next->transform());
    lastJoint = joint;
    engine::Joint* up = next->GetComponent<engine::Joint>();
    // A joint connected to its own body would lead back to itself and loop forever.
    if (up == joint) break;
    joint = up;
  }
  firstDistanceChain = chainDistance() * BROKEN_CHAIN_RATIO;
}

void CurshingBullet::Start() {
  if (engine::GameObject* player = world()->FindWithTag("Player"))
    if (auto* car = player->GetComponent<Car>()) car->OnCurshingBullet(this);
}

// A link that is gone drops the segments on both sides of it from the sum, so the chain then
// measures shorter.
float CurshingBullet::chainDistance() const {
  float sum = 0;
  for (size_t i = 1; i < distanceChain.size(); ++i)
    if (distanceChain[i - 1] && distanceChain[i])
      sum += M::Distance(distanceChain[i - 1]->position(), distanceChain[i]->position());
  return sum;
}

void CurshingBullet::FixedUpdate() {
  if (!body) return;
  Vec3 center = body->Position() + colliPosition;
  Vec3 v = body->Velocity();
  float speed = M::Magnitude(v);
  Vec3 dir = M::Normalized(v);
  // Replaces the vertical part after normalising, so units are pushed slightly upward even by a
  // falling weight: (0, -1, 0) becomes (0, 0.15, 0).
  dir.y = 0.15f;
  const int mask = LayersManager::LAYER_MASK_ENEMY | LayersManager::LAYER_MASK_ENVIRONMENT_CRASH |
                   LayersManager::LAYER_MASK_ENVIRONMENT_STATIC;
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(*world(), center, colliRadius * COLLISION_HIT_RADIUS, mask)) {
    auto* unit = c->gameObject()->GetComponent<UnitBase>();
    if (!unit) continue;
    // Crashable scenery gets one force vector, at speed 10 five times dir; enemies get direction,
    // force and power separately. The mask leaves only static scenery for the default case.
    switch (c->gameObject()->layer()) {
      case LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH:
        unit->OnHit(dir * (speed * 0.5f), UnitBase::BulletType::normal);
        break;
      case LayersManager::LAYER_INDEX_ENEMY:
        unit->OnHit(dir, speed * HIT_FORCE_MULTIPLER, power, UnitBase::BulletType::normal);
        break;
      default:
        unit->OnHit(UnitBase::BulletType::normal);
        break;
    }
  }
}

void CurshingBullet::LateUpdate() {
  // Hands back the speed ShowFx stored at the break, so the weight flies on; the reset makes each
  // stored speed count once.
  if (lastSpeed) {
    if (body) body->SetVelocity(*lastSpeed);
    lastSpeed.reset();
  }
  if (!lastJoint) return;
  if (chainDistance() > firstDistanceChain) {
    lastJoint->SetConnectedBody(nullptr);
    // lastJoint stays: while the chain stays over-long every frame starts a
    // further break sequence, which keeps handing the weight its break speed.
    StartCoroutine(ShowFx());
  }
}

engine::Co CurshingBullet::ShowFx() {
  lastSpeed = body ? body->Velocity() : Vec3(0);
  for (auto& link : distanceChain) {
    if (!link) continue;
    if (engine::Transform* fx = link->Find("fx_broken")) fx->gameObject()->SetActive(true);
    if (engine::Transform* chain = link->Find("chain")) chain->gameObject()->SetActive(false);
    if (auto* joint = link->gameObject()->GetComponent<engine::Joint>()) joint->SetConnectedBody(nullptr);
  }
  if (auto* own = GetComponent<engine::Joint>()) world()->Destroy(own);
  co_await engine::Seconds(showFxTime);
  // Links are checked again because they may have vanished during the wait. The weight, entry 0,
  // is switched off last since this coroutine runs on it.
  for (size_t i = 1; i < distanceChain.size(); ++i)
    if (distanceChain[i]) distanceChain[i]->gameObject()->SetActive(false);
  gameObject()->SetActive(false);
}

namespace {
const auto kReg = engine::Register<CurshingBullet, engine::Behaviour>("CurshingBullet")
                      .Field("showFxTime", &CurshingBullet::showFxTime)
                      .Field("power", &CurshingBullet::power)
                      .Method("OnDisconnect", &CurshingBullet::OnDisconnect)
                      .Property("IsWatched", &CurshingBullet::IsWatched);
}  // namespace

}  // namespace Vantor::Game::Car::CrushBullet
