#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Vantor::Game::GiftPlacer {

/// Sleep for pickups and gift placers far from the car: a sleeper gets no
/// Update calls (World::Sleep), where each would only have found the
/// player's layer too far to touch its gifts.
///
/// Once per frame, before Update, the bounds of the player's layer are
/// sampled as one box; the sum of how far its faces ever moved outwards
/// bounds where they can be, so a pickup whose clearance the sum has not
/// used up is surely still out of touch. It is woken the frame before that,
/// and when it is moved (World::WakeMoved). Queries see the scene as of the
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
  uint64_t sleeps() const { return sleeps_; }
  /// Sleep has ended for good in this world.
  bool off() const { return off_; }

  /// Kept between the bounds and a sleeper, and the growth allowed in Update.
  static constexpr double kMargin = 1.0;

 private:
  struct Box {
    glm::dvec3 min{0}, max{0};
  };
  struct Sleeper {
    double key;  // the faces' travel at which it must wake
    engine::Ref<engine::Behaviour> b;
    const uint32_t* serial;  // the sleeper's count (read only while it lives)
    uint32_t sleep;          // which of its sleeps this entry is for
  };
  enum class Bounds { bounded, empty, unbounded /* a crowded layer */ };
  /// The bounds now (in `out` when bounded).
  Bounds Sample(Box& out);
  void Wake(const Sleeper& s);
  void WakeAll();

  bool off_ = false;
  bool sampled_ = false;
  Box reach_;
  double travel_ = 0;
  uint64_t frame_ = 0;     // the frame reach_ was sampled before Update in (0: none)
  std::vector<Sleeper> heap_;  // by key, the smallest first
  uint64_t sleeps_ = 0;
};

}  // namespace Vantor::Game::GiftPlacer
