#include "vantor/Game/GiftPlacer/GiftUnit.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/GiftPlacer/PickupSleep.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game::GiftPlacer {

void GiftUnit::Start() { currNoActiveTime = time().time + noActiveTime; }

void GiftUnit::Update() {
  if (taken_ || time().time < currNoActiveTime) return;
  engine::Vec3 pos = transform()->position();
  auto& physics = world()->System<engine::PhysicsWorld>();
  // Mostly the car is far: the layer's bounds answer before the check is
  // made (a box wider than the check's own quick test; bad input goes on to
  // the check, which reports it).
  const engine::Vec3 pad(catchRadius + 0.1f);
  if (engine::Math::IsFinite(pos) && std::isfinite(catchRadius) && catchRadius >= 0 &&
      !physics.MayOverlapLayers(pos - pad, pos + pad, LayersManager::LAYER_MASK_PLAYER)) {
    // Far enough, it needs no look until the car's layer may have come near.
    if (!sleeper_) sleeper_ = &world()->System<PickupSleep>();
    sleeper_->TrySleep(*this, sleeps_, pos - pad, pos + pad);
    return;
  }
  if (!physics.CheckSphere(pos, catchRadius, LayersManager::LAYER_MASK_PLAYER)) return;
  if (type == GiftType::ammo) {
    if (auto* car = Car::Car::instance()) car->OnCompleteAmmunition();
  } else if (_msgCoinCount) {
    _msgCoinCount->Raise(coinValue);
  }
  if (takeViewPrefab) {
    engine::GameObject* fx = world()->Instantiate(*takeViewPrefab, pos, engine::Math::Identity);
    world()->Destroy(fx, takeViewLiveTime);
  }
  taken_ = true;
  world()->Destroy(gameObject());
  SetEnabled(false);
}

namespace {
const auto kReg = engine::Register<GiftUnit, engine::Behaviour>("GiftUnit")
                      .Field("type", &GiftUnit::type)
                      .Field("takeViewPrefab", &GiftUnit::takeViewPrefab)
                      .Field("catchRadius", &GiftUnit::catchRadius)
                      .Field("noActiveTime", &GiftUnit::noActiveTime)
                      .Field("takeViewLiveTime", &GiftUnit::takeViewLiveTime)
                      .Field("coinValue", &GiftUnit::coinValue)
                      .Field("_msgCoinCount", &GiftUnit::_msgCoinCount)
                      .Property("isTaken", &GiftUnit::isTaken);
}  // namespace

}  // namespace Vantor::Game::GiftPlacer
