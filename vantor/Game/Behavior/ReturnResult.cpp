/*
 * Fills in a tree node's answer, taking over the pointer to the next child; the until marks stay
 * false for the node to set.
 */
#include "vantor/Game/Behavior/ReturnResult.h"

#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior {

ReturnResult::ReturnResult(std::shared_ptr<Components::BComponent> next, std::optional<bool> value)
    : componentNext(std::move(next)), result(value) {}

ReturnResult::ReturnResult(std::shared_ptr<Components::BComponent> next, std::optional<bool> value,
                           bool action)
    : componentNext(std::move(next)), result(value), isAction(action) {}

}  // namespace Vantor::Game::Behavior
