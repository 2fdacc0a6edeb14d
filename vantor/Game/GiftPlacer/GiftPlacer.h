#pragma once
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/GiftPlacer/Gift.h"
#include "vantor/Game/GiftPlacer/GiftLocation.h"

namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::GiftPlacer {

class PickupSleep;

/// Keeps a fixed number of gifts standing on random free child points; a gift
/// the car takes frees its point, and after a pause another gift is placed
/// on a random free point.
class GiftPlacer : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  /// A catalogue entry to place, or none (no car, or the chosen list is empty).
  const Gift* RandomGift();
  /// A free point taken out of the free list, or none.
  std::optional<engine::Ref<engine::Transform>> RandomPosition();
  /// A new gift on a free point, or none.
  std::unique_ptr<GiftLocation> RandomGiftPosition();

  const std::list<engine::Ref<engine::Transform>>& pointsPlace() const { return pointsPlace_; }
  const std::list<std::unique_ptr<GiftLocation>>& currentGifts() const { return currentGifts_; }
  /// Gifts the car has taken from this placer.
  int takenCount() const { return taken_; }

  float timeOnsetGift = 1;
  float carDetectRadius = 1;
  int amout = 2;
  std::vector<Gift> gifts;

  double currentTime = 0;
  std::vector<Gift> giftsGift;
  std::vector<Gift> giftsAmmo;
  engine::Ref<Car::Car> car;

 private:
  /// False when the car's layer is far from every current gift (each gift's
  /// own check would then say it is not taken).
  bool MayAnyBeTaken();
  /// The gifts changed: their bounds are gathered again when next asked for.
  void GiftsChanged() { boundsRadius_ = -1; }

  std::list<engine::Ref<engine::Transform>> pointsPlace_;
  std::list<std::unique_ptr<GiftLocation>> currentGifts_;
  int taken_ = 0;
  // The box MayAnyBeTaken tests, for the current gifts and boundsRadius_
  // (negative: to be gathered). A gift keeps its position while it stands.
  engine::Vec3 boundsMin_{0}, boundsMax_{0};
  float boundsRadius_ = -1;
  bool boundsFinite_ = false;
  PickupSleep* sleeper_ = nullptr;
  uint32_t sleeps_ = 0;  // its sleeps so far (PickupSleep tells them apart)
};

}  // namespace Vantor::Game::GiftPlacer
