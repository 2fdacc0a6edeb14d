/*
 * Declares the heat bar, whose countdown state is shared by the two reset methods and Update.
 */
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"

namespace Vantor::Game::UI {

/// The barrel heat bar (horizontal scale 0 empty .. 1 full) and its cooling
/// countdown.
class UIOverheat : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void SetValueBar(float val);
  void Reset(float timeToReset);
  void SecondReset(float timeToReset);
  void SetShow(bool val);
  void SetLockSwich();
  engine::Co ShowLockSwich();

  engine::Ref<engine::RectTransform> bar;
  engine::Ref<engine::Animator> _anims;
  engine::Ref<engine::GameObject> lockSwichObject;
  engine::Ref<Preferences::PrefDatasSItems> prefItems;
  // Seconds of cooling left. A negative value means idle, so the initial -1 keeps Update away from
  // the bar until a reset.
  float _currentTime = -1;
  // Full length of the countdown, the divisor that turns time left into a fill.
  float _time = 0;
  // Scale taken at the reset; its y and z are kept while x follows the fill.
  engine::Vec3 _currentScale{1, 1, 1};

 private:
  engine::Vec3 BarScale() const;
  void SetBarScale(const engine::Vec3& s);
};

}  // namespace Vantor::Game::UI
