/*
 * Runs a touch button in two steps per frame: the touches are hit-tested into isPress_, then a
 * two-state machine reads that flag. The idle and pressed routines hand over to each other through
 * states, and each sets the sprite and isPressDown_ once on entry. So isPress_ follows the touches
 * directly, while isPressDown_ follows the state.
 */
#include "vantor/Game/Inputs/VControl/VButton.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace Vantor::Game::Inputs::VControl {

void VButton::Start() {
  img = GetComponent<engine::Image>();
  gObj = gameObject();
  imageSourceNormal = img ? img->sprite() : nullptr;
  // Built last, because StIdle shows the normal sprite taken just above.
  states = std::make_unique<State::States>(State::StateMethod(this, &VButton::StIdle));
}

void VButton::Update() {
  // Must come before the state step, or the states would act on the touches of the previous frame.
  CheckPress();
  if (states) states->Update();
}

void VButton::CheckPress() {
  isPress_ = false;
  const engine::InputSystem& input = world()->System<engine::InputSystem>();
  const engine::EventSystem& events = world()->System<engine::EventSystem>();
  for (const engine::Touch& touch : input.touches()) {
    for (const engine::RaycastResult& hit : events.RaycastAll(touch.position)) {
      if (hit.gameObject == gObj.get()) {
        isPress_ = true;
        // Leaves only the hit list of this touch; later touches are still tested but can no longer
        // clear the flag.
        break;
      }
    }
  }
}

void VButton::ShowSprite(engine::Sprite* sprite) {
  if (img) img->SetSprite(sprite);
}

engine::BoolRoutine VButton::StIdle() {
  ShowSprite(imageSourceNormal);
  isPressDown_ = false;
  while (true) {
    if (isPress_) {
      states->SetState(State::StateMethod(this, &VButton::StPressed));
      co_return;
    }
    co_yield true;
  }
}

engine::BoolRoutine VButton::StPressed() {
  ShowSprite(imageSourcePressed);
  isPressDown_ = true;
  // Yields before the first look at isPress_, so a touch that is gone by the next frame still
  // shows as pressed until then.
  co_yield true;
  while (true) {
    if (!isPress_) {
      states->SetState(State::StateMethod(this, &VButton::StIdle));
      co_return;
    }
    co_yield true;
  }
}

namespace {
const auto& kTypes = engine::RegisterEnum<VButton::TypesButton>(
    "VButton.TypesButton", {{"left", 0}, {"right", 1}, {"fire", 2}, {"jump", 3}, {"throwGun", 4}});
const auto kReg = engine::Register<VButton, engine::Behaviour>("VButton")
                      .Field("type", &VButton::type)
                      .Field("imageSourcePressed", &VButton::imageSourcePressed)
                      .Method("CheckPress", &VButton::CheckPress)
                      .Property("isPress", &VButton::isPress)
                      .Property("isPressDown", &VButton::isPressDown)
                      .Method("StIdle", &VButton::StIdle)
                      .Method("StPressed", &VButton::StPressed);
}  // namespace

}  // namespace Vantor::Game::Inputs::VControl
