#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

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
/// (sight) and the bounds of the player's layer (touch). Once per frame,
/// before Update, the reach is sampled as one box; the sum of how far its
/// faces ever moved outwards bounds where it can be, so a zombie whose
/// clearance the sum has not used up is surely still resting. It is woken
/// the frame before that, by a hit, when it is moved, and when the car goes.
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
  uint64_t sleeps() const { return sleeps_; }

  /// Kept between sight and touch and the reach beyond the clearance's own.
  static constexpr float kMargin = 1.f;
  /// Frames a zombie found too near waits before it asks again (asking
  /// costs a rest frame's worth; sleeping later changes nothing but cost).
  static constexpr uint64_t kNearRetry = 8;

 private:
  struct Box {
    engine::Vec3 min{0}, max{0};
  };
  struct Sleeper {
    double key;  // the reach's travel at which it must wake
    engine::Ref<ZombieSmall> z;
    uint32_t serial;
  };
  /// The reach now; false when it cannot be bounded (no car, a crowded layer).
  bool Sample(Box& out);
  void Grow(const Box& now);
  void WakeAll();
  void WakeDue();
  const engine::AnimationSystem* anim();

  engine::Ref<Car::Car> car_;
  bool off_ = false;  // sleep ended for good
  bool sampled_ = false;
  Box reach_;
  double travel_ = 0;
  engine::Vec3 carPos_{0};
  uint64_t carVersion_ = 0;
  uint64_t frame_ = 0;
  std::vector<Sleeper> heap_;  // by key, the smallest first
  uint64_t sleeps_ = 0;
  const engine::AnimationSystem* anim_ = nullptr;
};

}  // namespace Vantor::Game::Enemy::Zombie
