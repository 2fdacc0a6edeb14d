#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/GiftPlacer/Gift.h"
#include "vantor/MsgEvtSend.h"

namespace Vantor::Game::GiftPlacer {

class PickupSleep;

/// A pickup: credits coins or refills the guns when the car comes close,
/// shows its take effect and removes itself.
class GiftUnit : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  bool isTaken() const { return taken_; }

  GiftType type = GiftType::gift;
  engine::Ref<engine::GameObject> takeViewPrefab;
  float catchRadius = 2;
  float noActiveTime = 0.5f;
  float takeViewLiveTime = 5;
  int coinValue = 1;
  engine::Ref<MsgEvtSend> _msgCoinCount;
  double currNoActiveTime = 0;

 private:
  bool taken_ = false;
  PickupSleep* sleeper_ = nullptr;
  uint32_t sleeps_ = 0;  // its sleeps so far (PickupSleep tells them apart)
};

}  // namespace Vantor::Game::GiftPlacer
