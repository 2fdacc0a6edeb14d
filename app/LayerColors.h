#pragma once
// How the game's physics layers look in the window: the colour of collider
// outlines (the F3 view) and of the solid stand-ins for objects that have no
// mesh of their own.
#include "engine/core/Math.h"

namespace app {

engine::Color LayerColor(int layer);
/// Alpha 0 for what a player should not see (trigger zones, sensors).
engine::Color PlaceholderColor(int layer, bool isTrigger);

}  // namespace app
