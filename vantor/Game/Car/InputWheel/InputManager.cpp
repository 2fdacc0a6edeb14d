/*
 * Turns pointer holds and steering keys into the car's horizontal axis. Each frame Update sends a
 * key press to Hold and everything else to Steer, which calls Hold itself for a pointer in the
 * steering area. Both share `time`, the magnitude from 0 to 1, and lastDirection, the side; the
 * axis is their product.
 */
#include "vantor/Game/Car/InputWheel/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"

namespace Vantor::Game::Car::InputWheel {

void InputManager::Awake() {
  if (!instance_) {
    instance_ = this;
  } else if (instance_.get() != this) {
    // At once, not at the end of the frame: the copy must never steer.
    world()->DestroyImmediate(gameObject());
  }
}

// Without a Car on the object tagged Player, Update does nothing.
void InputManager::Start() {
  engine::GameObject* player = world()->FindWithTag("Player");
  car = player ? player->GetComponent<Car>() : nullptr;
  time = 0;
  lastDirection = 0;
}

void InputManager::Update() {
  if (!car) return;
  // Centres the steering once, then switches off its own object so that Update stops running.
  if (car->IsDie()) {
    car->SetHorizontalAxis(0);
    gameObject()->SetActive(false);
    return;
  }
  const engine::InputSystem& input = world()->System<engine::InputSystem>();
  const engine::Screen& screen = world()->System<engine::Screen>();
  // Qualified because the member `time` hides the inherited time().
  const float dt = engine::Behaviour::time().deltaTime;
  const bool held = input.primaryPointerHeld();
  // A held pointer beats the keys. With neither active, Steer gets held = false and lets the value
  // decay.
  if (float keys = held ? 0 : KeyDirection(); keys != 0) {
    Hold(keys, dt);
    return;
  }
  Steer(held, input.primaryPointerPosition(),
        engine::Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())), dt);
}

float InputManager::KeyDirection() const {
  if (!_prefControls) return 0;
  using Action = Preferences::PrefDatasControls::Action;
  const engine::InputSystem& input = world()->System<engine::InputSystem>();
  const bool left = input.GetKey(_prefControls->KeyOf(Action::Left));
  const bool right = input.GetKey(_prefControls->KeyOf(Action::Right));
  // Both keys together cancel out, which counts as a release.
  return left == right ? 0.0f : (left ? -1.0f : 1.0f);
}

void InputManager::Hold(float direction, float deltaTime) {
  lastDirection = direction;
  // With sensitivityUp 0.5, a 0.02 s frame adds 0.04. Changing sides keeps the magnitude, so 0.6
  // to the left becomes 0.64 to the right on the next frame.
  time = engine::Math::Clamp(time + deltaTime / sensitivityUp, 0, 1);
  engine::Log::Message(engine::Format(" --- >>> hit {0} | {1}", lastDirection, time));
  if (car) car->SetHorizontalAxis(time * lastDirection);
}

void InputManager::Steer(bool held, engine::Vec2 position, engine::Vec2 screenSize, float deltaTime) {
  if (held) {
    // On a screen 1000 pixels high, only y below 800 steers. A hold above that neither ramps nor
    // decays: the axis keeps its last value.
    if (position.y < 0.8f * screenSize.y) {
      // The middle column belongs to the right half.
      Hold(position.x < 0.5f * screenSize.x ? -1.0f : 1.0f, deltaTime);
      return;
    }
  } else if (time > 0.05f) {
    time -= deltaTime / sensitivtiyDown;  // may dip just below 0 for a frame
  } else {
    time = 0;
  }
  if (car) car->SetHorizontalAxis(time * lastDirection);
}

namespace {
const auto kReg = engine::Register<InputManager, engine::Behaviour>("InputManager")
                      .Field("sensitivityUp", &InputManager::sensitivityUp)
                      .Field("sensitivtiyDown", &InputManager::sensitivtiyDown)
                      .Field("_prefControls", &InputManager::_prefControls);
}

}  // namespace Vantor::Game::Car::InputWheel
