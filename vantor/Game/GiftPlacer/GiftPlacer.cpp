/*
 * Keeps up to amout gifts standing on its child points and replaces those the car takes. A point
 * is either in the free list or held by a GiftLocation: RandomPosition takes it out, and Update
 * puts it back when the gift is taken. A cached box around the gifts spares their separate checks
 * while the player's layer is far away, and the same box is handed to PickupSleep. Every change to
 * the gift list must be followed by GiftsChanged, or that box goes stale.
 */
#include "vantor/Game/GiftPlacer/GiftPlacer.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/GiftPlacer/PickupSleep.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::GiftPlacer {

void GiftPlacer::Start() {
  for (engine::Transform* t : transform()->children()) pointsPlace_.emplace_back(t);
  // The car is looked up only here; without it RandomGift returns none and nothing is placed.
  if (engine::GameObject* player = world()->FindWithTag("Player")) car = player->GetComponent<Car::Car>();
  for (const Gift& g : gifts) (g.type == GiftType::gift ? giftsGift : giftsAmmo).push_back(g);
  // Ends with fewer than amout gifts when the points run out or the chosen list is empty.
  for (int i = 0; i < amout; ++i)
    if (auto g = RandomGiftPosition()) currentGifts_.push_back(std::move(g));
  GiftsChanged();
  currentTime = time().time + timeOnsetGift;
}

bool GiftPlacer::MayAnyBeTaken() {
  const float r = carDetectRadius;
  // No usable box can be made from a negative or non-finite radius, so the gifts are left to their
  // own checks if there are any.
  if (currentGifts_.empty() || !std::isfinite(r) || r < 0) return !currentGifts_.empty();
  // The radius serves as the cache key. GiftsChanged sets it to -1, which no radius that gets this
  // far can equal. With gifts at x = 0 and x = 10 and a radius of 1, the box spans -1.1 to 11.1 in
  // x.
  if (r != boundsRadius_) {
    engine::Vec3 lo = currentGifts_.front()->Position(), hi = lo;
    for (const auto& g : currentGifts_) {
      lo = glm::min(lo, g->Position());
      hi = glm::max(hi, g->Position());
    }
    // Wider than each gift's own check looks, so a miss here is a miss there.
    const engine::Vec3 pad(r + 0.1f);
    boundsMin_ = lo - pad;
    boundsMax_ = hi + pad;
    boundsFinite_ = engine::Math::IsFinite(lo) && engine::Math::IsFinite(hi);
    boundsRadius_ = r;
  }
  if (!boundsFinite_) return true;  // the check reports them
  return world()->System<engine::PhysicsWorld>().MayOverlapLayers(boundsMin_, boundsMax_,
                                                                  LayersManager::LAYER_MASK_PLAYER);
}

void GiftPlacer::Update() {
  const double now = time().time;
  // Mostly the car is nowhere near any of the placer's gifts.
  const bool near = MayAnyBeTaken();
  if (near)
    for (auto it = currentGifts_.begin(); it != currentGifts_.end(); ++it) {
      if (!(*it)->IsTaken(carDetectRadius)) continue;
      currentTime = now + timeOnsetGift;
      // The point is copied back before the erase, which destroys the location that holds it.
      pointsPlace_.push_back((*it)->placeUsed());
      currentGifts_.erase(it);
      GiftsChanged();
      ++taken_;
      break;  // at most one per frame
    }
  // A gift taken at 10 s with a pause of 1 is replaced in the first frame after 11 s. A successful
  // placement leaves currentTime alone, so further gaps are filled one per frame; a failed one
  // waits the pause again.
  if (now > currentTime && static_cast<int>(currentGifts_.size()) < amout) {
    if (auto g = RandomGiftPosition()) {
      currentGifts_.push_back(std::move(g));
      GiftsChanged();
    } else
      currentTime = now + timeOnsetGift;
  }
  // All its gifts out and the car far: nothing to do until the car may come
  // near (the box, gathered in this call, holds every gift's own check).
  if (!near && static_cast<int>(currentGifts_.size()) >= amout && !currentGifts_.empty() &&
      boundsRadius_ == carDetectRadius && boundsFinite_) {
    // A gift added or taken in this call has reset boundsRadius_, so the box passed on here
    // matches the current gifts.
    if (!sleeper_) sleeper_ = &world()->System<PickupSleep>();
    sleeper_->TrySleep(*this, sleeps_, boundsMin_, boundsMax_);
  }
}

const Gift* GiftPlacer::RandomGift() {
  if (!car) return nullptr;
  std::vector<Gift>* list = &giftsGift;
  // Ammo is offered only while the gun is active: a draw of 51 or more picks gifts, 50 or less
  // ammo. An empty choice does not fall back to the other list.
  if (car->IsGunActive()) list = Utils::RandomRange(0, 100) > 50 ? &giftsGift : &giftsAmmo;
  if (list->empty()) return nullptr;
  // Points into the member list, so it holds only while that list is unchanged; Start is where the
  // lists are filled.
  return &(*list)[static_cast<size_t>(Utils::RandomRange(0, static_cast<int>(list->size()) - 1))];
}

std::optional<engine::Ref<engine::Transform>> GiftPlacer::RandomPosition() {
  if (pointsPlace_.empty()) return std::nullopt;
  auto it = pointsPlace_.begin();
  std::advance(it, Utils::RandomRange(0, static_cast<int>(pointsPlace_.size()) - 1));
  engine::Ref<engine::Transform> point = *it;
  // Taking the point out reserves it, so two gifts cannot share one entry.
  pointsPlace_.erase(it);
  return point;
}

std::unique_ptr<GiftLocation> GiftPlacer::RandomGiftPosition() {
  // The gift is chosen before the point, because a point already taken out would be lost if no
  // gift were found.
  const Gift* gift = RandomGift();
  if (!gift) return nullptr;
  auto point = RandomPosition();
  if (!point) return nullptr;
  engine::Vec3 pos = (*point) ? (*point)->position() : engine::Vec3(0);
  return std::make_unique<GiftLocation>(*world(), pos, *point, *gift);
}

namespace {
const auto& kGiftType = engine::RegisterEnum<GiftType>("GiftType", {{"gift", 0}, {"ammo", 1}});
const auto kRegGift = engine::Register<Gift>("Gift")
                          .Field("prefab", &Gift::prefab)
                          .Field("type", &Gift::type)
                          .Field("dieLivingTime", &Gift::dieLivingTime);
const auto kReg = engine::Register<GiftPlacer, engine::Behaviour>("GiftPlacer")
                      .Field("timeOnsetGift", &GiftPlacer::timeOnsetGift)
                      .Field("carDetectRadius", &GiftPlacer::carDetectRadius)
                      .Field("amout", &GiftPlacer::amout)
                      .Field("gifts", &GiftPlacer::gifts);
}  // namespace

}  // namespace Vantor::Game::GiftPlacer
