#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::DevAids {

/// Drives the car as a player would: it holds the pointer on the left or
/// right half of the screen (through the game's own input) when a wall ahead
/// comes near, turning to the side with more room, and lets go otherwise.
class Autopilot : public engine::Behaviour {
 public:
  enum class Hold { None, Left, Right };

  void Update() override;
  /// The hold for the free distances seen ahead-left, ahead and ahead-right.
  Hold Decide(float left, float ahead, float right) const;
  Hold hold() const { return hold_; }

  float lookAhead = 22;                   ///< metres of road looked at
  float turnAhead = 14;                   ///< a wall nearer than this ahead makes it turn
  float sideMargin = 3.5f;                ///< a wall nearer than this to the side makes it turn away
  int layerMask = (1 << 10) | (1 << 13);  ///< what counts as a wall (static scenery and props)

 private:
  float Free(const engine::Vec3& from, const engine::Vec3& dir) const;
  void Apply(Hold h);
  Hold hold_ = Hold::None;
};

}  // namespace Vantor::Game::DevAids
