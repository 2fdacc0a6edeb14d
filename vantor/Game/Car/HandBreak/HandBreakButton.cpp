/*
 * Latches a touch on a world-space collider as a press. Update tests new touches with a ray from
 * the main camera and sets _isPressed, which stays set until someone reads it through isPressed or
 * clears it. The button starts non-interactable, so it takes no touch until SetInteractable(true)
 * is called.
 */
#include "vantor/Game/Car/HandBreak/HandBreakButton.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace Vantor::Game::Car::HandBreak {

namespace {
engine::GameObject* ChildObject(engine::Transform* t, const char* name) {
  engine::Transform* c = t->Find(name);
  return c ? c->gameObject() : nullptr;
}
}  // namespace

// Finds the two pictures that SetInteractable switches, so that call can change what is shown only
// after this has run.
void HandBreakButton::Start() {
  colli = GetComponent<engine::Collider>();
  unitOn = ChildObject(transform(), "on");
  unitOff = ChildObject(transform(), "off");
  _isPressed = false;
}

void HandBreakButton::SetInteractable(bool value) {
  if (unitOn) unitOn->SetActive(value);
  if (unitOff) unitOff->SetActive(!value);
  _interactable = value;
}

bool HandBreakButton::IsPointerOverButton(engine::Vec2 position) const {
  engine::Camera* cam = engine::Camera::main(*world());
  if (!cam || !colli) return false;
  engine::RaycastHit hit;
  engine::Ray ray = cam->ScreenPointToRay(position);
  // The ray reports one hit, so a collider in front of the button blocks the touch.
  if (!world()->System<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction, hit)) return false;
  return hit.collider.get() == colli.get();
}

// While a press is unread, further touches are skipped, so two quick taps before a read count as
// one press.
void HandBreakButton::Update() {
  if (!_interactable || _isPressed) return;
  for (const engine::Touch& touch : world()->System<engine::InputSystem>().touches()) {
    // Only the start of a touch counts; a finger that slides onto the button does not press it.
    if (touch.phase != engine::TouchPhase::Began) continue;
    if (IsPointerOverButton(touch.position)) {
      _isPressed = true;
      return;
    }
  }
}

namespace {
// Reading the registered "isPressed" property consumes the press just as the direct call does, so
// a second reader sees false.
const auto kReg =
    engine::Register<HandBreakButton, Singleton::SingleTemp<HandBreakButton>, engine::Behaviour>(
        "HandBreakButton")
        // No raw field for _interactable: whatever sets the button goes
        // through SetInteractable, which switches "on" and "off".
        .Property("interactable", &HandBreakButton::interactable)
        .Method("interactable", &HandBreakButton::SetInteractable)
        .Method("SetInteractable", &HandBreakButton::SetInteractable)
        .Property("isPressed", &HandBreakButton::isPressed)
        .Method("isPressed", &HandBreakButton::SetIsPressed)
        .Method("SetIsPressed", &HandBreakButton::SetIsPressed);
}  // namespace

}  // namespace Vantor::Game::Car::HandBreak
