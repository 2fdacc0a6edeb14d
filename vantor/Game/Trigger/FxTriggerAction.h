#pragma once
#include "engine/core/Math.h"
#include "vantor/Game/Trigger/FxTriggerBase.h"

namespace Vantor::Game::Trigger {

/// On while the player's car is inside a row of probe spheres.
class FxTriggerAction : public FxTriggerBase {
 public:
  engine::Co SearchUnit() override;
  /// One probe of the whole row; true when the car was found.
  bool ProbeRow();
  /// The centre of probe i, in world space.
  engine::Vec3 ProbeCentre(int i) const;

  /// Offsets of the first probe and of the row's end from the switch's
  /// position, in world axes.
  engine::Vec3 spherePosition{0};
  engine::Vec3 sphereEndPosition{0};
  int counts = 3;
  float sphereRay = 0.5f;

 private:
  /// True when nothing on the car's layer is near the row (every probe then
  /// finds nothing); false when that is not known.
  bool RowSurelyEmpty();
};

}  // namespace Vantor::Game::Trigger
