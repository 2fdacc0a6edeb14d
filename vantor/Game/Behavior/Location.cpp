/*
 * Formats a grid cell as text, for example "L [2,5]" for row 2.
 */
#include "vantor/Game/Behavior/Location.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior {

std::string Location::ToString() const { return engine::Format("L [{0},{1}]", row, coll); }

}  // namespace Vantor::Game::Behavior
