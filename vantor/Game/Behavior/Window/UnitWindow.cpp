#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace Vantor::Game::Behavior::Window {

namespace {
UnitWindow::Factory& Installed() {
  static UnitWindow::Factory factory;
  return factory;
}
}  // namespace

void UnitWindow::SetFactory(Factory factory) { Installed() = std::move(factory); }
bool UnitWindow::HasFactory() { return static_cast<bool>(Installed()); }

std::unique_ptr<UnitWindow> UnitWindow::Create(Components::BComponent& unit) {
  return Installed() ? Installed()(unit) : nullptr;
}

}  // namespace Vantor::Game::Behavior::Window
