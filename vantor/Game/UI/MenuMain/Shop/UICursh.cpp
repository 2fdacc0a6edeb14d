/*
 * Registers the page's marker type under its name, with no fields or methods.
 */
#include "vantor/Game/UI/MenuMain/Shop/UICursh.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI::MenuMain::Shop {
namespace {
const auto kReg = engine::Register<UICursh, engine::Behaviour>("UICursh");
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
