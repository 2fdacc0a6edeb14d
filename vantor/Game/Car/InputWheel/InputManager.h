#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Car {
class Car;
}
namespace Vantor::Game::Preferences {
class PrefDatasControls;
}

namespace Vantor::Game::Car::InputWheel {

/// Turns a hold of the primary pointer on the left or right half of the
/// screen into the car's steering value: it ramps up while the hold lasts
/// and decays after release. The top fifth of the screen does not steer.
/// The left and right keys of the controls record steer like a hold on that
/// half while the pointer is not held.
class InputManager : public engine::Behaviour {
 public:
  /// The one live input manager.
  static InputManager* Instance() { return instance_.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  /// One frame of steering from the pointer state (position in pixels, origin
  /// bottom-left) on a screen of the given size.
  void Steer(bool held, engine::Vec2 position, engine::Vec2 screenSize, float deltaTime);
  /// -1 while only the left key is held, +1 for only the right key, else 0.
  float KeyDirection() const;

  /// Seconds a hold needs to ramp the magnitude from 0 to 1.
  float sensitivityUp = 0.5f;
  /// Seconds the magnitude needs to decay from 1 to 0 after release.
  float sensitivtiyDown = 0.25f;
  engine::Ref<Car> car;
  /// The player's keys; without it the keyboard does not steer.
  engine::Ref<Preferences::PrefDatasControls> _prefControls;
  float time = 0;
  /// -1 left half, +1 right half; 0 until the first hold.
  float lastDirection = 0;

 private:
  /// One frame of a hold towards `direction`.
  void Hold(float direction, float deltaTime);

  inline static engine::Ref<InputManager> instance_;
};

}  // namespace Vantor::Game::Car::InputWheel
