#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "vantor/Game/ReachSleep.h"

namespace Vantor::Game::GiftPlacer {

/// Sleep for pickups and gift placers far from the car: a sleeper gets no
/// Update calls (World::Sleep), where each would only have found the
/// player's layer too far to touch its gifts.
///
/// The bounds of the player's layer are sampled as one box (ReachSleep): a
/// pickup whose clearance the box's travel has not used up is surely still
/// out of touch. It is woken the frame before that, and when it is moved
/// (World::WakeMoved). Queries see the scene as of the
/// last step, so in Update the bounds change only by colliders that join
/// the layer there (or an explicit sync). They are sampled again after
/// Update: bounds that grew there by more than the margin the clearance
/// keeps (or that can no longer be bounded) end sleep for the world's life,
/// since a sleeper may have missed a touch in that frame.
class PickupSleep : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void BeginFrame() override;
  void PostUpdate() override;

  /// Puts `b` to sleep if the player's layer has been clear of the box
  /// `boxMin`-`boxMax` (which must hold everything `b` checks for touch)
  /// by enough this frame; false (nothing changed) otherwise. `serial` is
  /// the sleeper's own count of its sleeps (it tells this sleep's entry from
  /// those of sleeps that ended otherwise).
  bool TrySleep(engine::Behaviour& b, uint32_t& serial, const engine::Vec3& boxMin, const engine::Vec3& boxMax);
  /// Sleeps so far (for measurements and tests).
  uint64_t sleeps() const { return sleepers_.sleeps(); }
  /// Sleep has ended for good in this world.
  bool off() const { return off_; }

  /// Kept between the bounds and a sleeper, and the growth allowed in Update.
  static constexpr double kMargin = 1.0;

 private:
  // In double: the differences of the floats the bounds are made of are exact.
  using Sleepers = ReachSleep<glm::dvec3>;
  /// The bounds now (in `out` when bounded; unbounded when not finite).
  LayerReach Sample(Sleepers::Box& out);
  /// How a listed sleeper wakes.
  auto waker();
  void WakeAll();

  bool off_ = false;
  Sleepers sleepers_;
  uint64_t frame_ = 0;  // the frame the reach was sampled before Update in (0: none)
};

}  // namespace Vantor::Game::GiftPlacer
