/*
 * Sorts the buttons on the direct children into one reference per role at start, going by each
 * button's type field and not by its object name or position.
 */
#include "vantor/Game/Inputs/VControl/VControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vantor::Game::Inputs::VControl {

void VControl::Start() {
  for (engine::Transform* child : transform()->children()) {
    VButton* b = child->gameObject()->GetComponent<VButton>();
    // Children without a VButton may sit among the buttons; a role that no child fills keeps the
    // reference it had.
    if (!b) continue;
    switch (b->type) {
      case VButton::TypesButton::left:
        buttonLeft = b;
        break;
      case VButton::TypesButton::right:
        buttonRight = b;
        break;
      case VButton::TypesButton::fire:
        buttonFire = b;
        break;
      case VButton::TypesButton::jump:
        buttonJump = b;
        break;
      case VButton::TypesButton::throwGun:
        buttonThrow = b;
        break;
    }
  }
}

namespace {
const auto kReg = engine::Register<VControl, Singleton::SingleTemp<VControl>, engine::Behaviour>("VControl");
}

}  // namespace Vantor::Game::Inputs::VControl
