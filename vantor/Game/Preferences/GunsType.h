#pragma once

namespace Vantor::Game::Preferences {

/// The gun kinds, shared by the whole game.
enum class GunsType { turret = 0, minigun = 1, rocket = 2, fire = 3, laser = 4 };

}  // namespace Vantor::Game::Preferences
