#include "vantor/Game/Car/InputWheel/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "vantor/Game/Car/Car.h"

namespace Vantor::Game::Car::InputWheel {

void InputManager::Awake() {
  if (!instance_) {
    instance_ = this;
  } else if (instance_.get() != this) {
    // At once, not at the end of the frame: the copy must never steer.
    world()->DestroyImmediate(gameObject());
  }
}

void InputManager::Start() {
  engine::GameObject* player = world()->FindWithTag("Player");
  car = player ? player->GetComponent<Car>() : nullptr;
  time = 0;
  lastDirection = 0;
}

void InputManager::Update() {
  if (!car) return;
  if (car->IsDie()) {
    car->SetHorizontalAxis(0);
    gameObject()->SetActive(false);
    return;
  }
  const engine::InputSystem& input = world()->System<engine::InputSystem>();
  const engine::Screen& screen = world()->System<engine::Screen>();
  Steer(input.primaryPointerHeld(), input.primaryPointerPosition(),
        engine::Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())),
        engine::Behaviour::time().deltaTime);
}

void InputManager::Steer(bool held, engine::Vec2 position, engine::Vec2 screenSize, float deltaTime) {
  if (held) {
    if (position.y < 0.8f * screenSize.y) {
      // The middle column belongs to the right half.
      lastDirection = position.x < 0.5f * screenSize.x ? -1.0f : 1.0f;
      time = engine::Math::Clamp(time + deltaTime / sensitivityUp, 0, 1);
      engine::Log::Message(engine::Format(" --- >>> hit {0} | {1}", lastDirection, time));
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
                      .Field("sensitivtiyDown", &InputManager::sensitivtiyDown);
}

}  // namespace Vantor::Game::Car::InputWheel
