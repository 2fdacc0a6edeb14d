#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/State/States.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace Vantor::Game::Inputs::VControl {

/// An on-screen touch button: tells every frame whether a touch lies on it
/// and swaps its picture between a normal and a pressed sprite.
class VButton : public engine::Behaviour {
 public:
  enum class TypesButton { left = 0, right = 1, fire = 2, jump = 3, throwGun = 4 };

  void Start() override;
  void Update() override;

  /// Recomputes isPress: true when a touch (in any phase) lies on the button,
  /// also under other UI elements. The mouse is not consulted.
  void CheckPress();

  bool isPress() const { return isPress_; }
  void SetIsPress(bool v) { isPress_ = v; }
  /// True while in the pressed state (at least two frames per press).
  bool isPressDown() const { return isPressDown_; }
  void SetIsPressDown(bool v) { isPressDown_ = v; }

  engine::BoolRoutine StIdle();
  engine::BoolRoutine StPressed();

  TypesButton type = TypesButton::left;
  engine::Ref<engine::Sprite> imageSourcePressed;
  /// Taken from the image before the first frame.
  engine::Ref<engine::Sprite> imageSourceNormal;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::GameObject> gObj;
  std::unique_ptr<State::States> states;

 private:
  void ShowSprite(engine::Sprite* sprite);
  bool isPress_ = false;
  bool isPressDown_ = false;
};

}  // namespace Vantor::Game::Inputs::VControl
