#pragma once
#include "engine/core/Behaviour.h"

namespace Vantor::Game::UI::MenuMain::Shop {

/// Marks the crushing weight's page; no behaviour.
class UICursh : public engine::Behaviour {};

}  // namespace Vantor::Game::UI::MenuMain::Shop
