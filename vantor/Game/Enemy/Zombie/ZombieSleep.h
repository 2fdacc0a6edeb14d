#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "vantor/Game/ReachSleep.h"

namespace engine {
class AnimationSystem;
}
namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::Enemy::Zombie {

class ZombieSmall;

/// Sleep for resting zombies far from the car: a sleeping zombie gets no
/// hook calls at all (World::Sleep) instead of playing its rest frames.
///
/// Everything that can end a rest frame is the car's reach: its position
/// (sight) and the bounds of the player's layer (touch), sampled as one box
/// (ReachSleep): a zombie whose clearance the box's travel has not used up
/// is surely still resting. It is woken the frame before that, by a hit,
/// when it is moved, and when the car goes.
/// The reach is sampled again after Update: a car moved in Update, or a reach
/// that grew there by more than the margin the clearance keeps, ends sleep
/// for the world's life (nothing in the game does either).
class ZombieSleep : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void BeginFrame() override;
  void PostUpdate() override;

  /// Puts a zombie that has just played a rest frame at `p` against `car` to
  /// sleep if its clearance lasts; false (nothing changed) otherwise.
  bool TrySleep(ZombieSmall& z, Car::Car& car, const engine::Vec3& p, float eyeRadius, const engine::Vec3& boxMin,
                const engine::Vec3& boxMax);
  /// The car's position as the last Update that sleepers missed saw it, and
  /// that frame's number (0: none sampled yet).
  const engine::Vec3& carPosition() const { return carPos_; }
  uint64_t frame() const { return frame_; }
  /// Zombies put to sleep so far (for measurements).
  uint64_t sleeps() const { return sleepers_.sleeps(); }

  /// Kept between sight and touch and the reach beyond the clearance's own.
  static constexpr float kMargin = 1.f;
  /// Frames a zombie found too near waits before it asks again (asking
  /// costs a rest frame's worth; sleeping later changes nothing but cost).
  static constexpr uint64_t kNearRetry = 8;

 private:
  using Sleepers = ReachSleep<engine::Vec3>;
  /// The reach now; false when it cannot be bounded (no car, a crowded layer).
  bool Sample(Sleepers::Box& out);
  /// How a listed zombie wakes (it is one: only zombies are listed).
  static void Wake(engine::Behaviour& z);
  void WakeAll();
  const engine::AnimationSystem* anim();

  engine::Ref<Car::Car> car_;
  bool off_ = false;  // sleep ended for good
  Sleepers sleepers_;
  engine::Vec3 carPos_{0};
  uint64_t carVersion_ = 0;
  uint64_t frame_ = 0;
  const engine::AnimationSystem* anim_ = nullptr;
};

}  // namespace Vantor::Game::Enemy::Zombie
