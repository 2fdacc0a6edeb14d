#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Singleton/SingleDontDestroy.h"

#include <utility>

namespace engine {
class Collider;
}

namespace Vantor::Game::Car::HandBreak {

/// A touch button in the world (one per scene): a touch that begins on its
/// collider, seen through the main camera, presses it.
class HandBreakButton : public Singleton::SingleTemp<HandBreakButton> {
 public:
  void Start() override;
  void Update() override;

  bool interactable() const { return _interactable; }
  /// Shows "on" when true and "off" when false.
  void SetInteractable(bool value);
  /// Consuming read: returns the flag and clears it.
  bool isPressed() { return std::exchange(_isPressed, false); }
  void SetIsPressed(bool v) { _isPressed = v; }
  /// True when the first collider under the screen position is the button's own.
  bool IsPointerOverButton(engine::Vec2 position) const;

  engine::Ref<engine::Collider> colli;
  engine::Ref<engine::GameObject> unitOn;
  engine::Ref<engine::GameObject> unitOff;
  bool _interactable = false;
  bool _isPressed = false;
};

}  // namespace Vantor::Game::Car::HandBreak
