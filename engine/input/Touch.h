#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen for the current frame. Positions are pixels
/// with the origin at the bottom-left corner.
struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};  ///< movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
