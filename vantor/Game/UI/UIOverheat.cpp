/*
 * Drives the heat bar either directly from a value or through a cooling countdown that Update runs
 * down. Reset and SecondReset only set up the countdown; Update turns the time left into the bar's
 * width. The show flag and the lock notice work independently of it.
 */
#include "vantor/Game/UI/UIOverheat.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"

namespace Vantor::Game::UI {

// A missing bar reads as full, so SecondReset then counts the whole time.
engine::Vec3 UIOverheat::BarScale() const { return bar ? bar->localScale() : engine::Vec3(1); }
void UIOverheat::SetBarScale(const engine::Vec3& s) {
  if (bar) bar->SetLocalScale(s);
}

void UIOverheat::Awake() { SetBarScale(engine::Vec3(0, 1, 1)); }

// The value is inverted: 0.25 gives a width of 0.75, and 1 or more gives 0.
void UIOverheat::SetValueBar(float val) { SetBarScale(engine::Vec3(1.f - engine::Math::Clamp01(val), 1, 1)); }

void UIOverheat::Reset(float timeToReset) {
  if (_currentTime > 0) return;  // a countdown is running
  // Starts at the full time, so the next Update draws a full bar whatever its width was.
  _currentTime = _time = timeToReset;
  _currentScale = BarScale();
}

void UIOverheat::SecondReset(float timeToReset) {
  // Cooling continues from the current width: at 0.5 with 4 seconds, 2 seconds remain and the
  // first fill is 2/4 = 0.5. Unlike Reset, it replaces a running countdown.
  _currentTime = BarScale().x * timeToReset;
  _time = timeToReset;
  _currentScale = BarScale();
}

void UIOverheat::Update() {
  if (_currentTime < 0) return;
  // A zero duration gives an empty bar instead of a division by zero.
  float fill = _time > 0 ? engine::Math::Clamp01(_currentTime / _time) : 0.f;
  SetBarScale(engine::Vec3(fill, _currentScale.y, _currentScale.z));
  _currentScale.x = fill;
  bool fast = prefItems && prefItems->IsBuyBarrelHeatsink();
  _currentTime -= time().deltaTime * (fast ? 2.f : 1.f);
}

void UIOverheat::SetShow(bool val) {
  if (_anims) _anims->SetBool("show", val);
}

void UIOverheat::SetLockSwich() { StartCoroutine(ShowLockSwich()); }

engine::Co UIOverheat::ShowLockSwich() {
  if (lockSwichObject) lockSwichObject->SetActive(true);
  co_await engine::Seconds(1);
  if (lockSwichObject) lockSwichObject->SetActive(false);
}

namespace {
const auto kReg = engine::Register<UIOverheat, engine::Behaviour>("UIOverheat")
                      .Field("bar", &UIOverheat::bar)
                      .Field("_anims", &UIOverheat::_anims)
                      .Field("lockSwichObject", &UIOverheat::lockSwichObject)
                      .Field("prefItems", &UIOverheat::prefItems)
                      .Method("SetValueBar", &UIOverheat::SetValueBar)
                      .Method("Reset", &UIOverheat::Reset)
                      .Method("SecondReset", &UIOverheat::SecondReset)
                      .Method("SetShow", &UIOverheat::SetShow)
                      .Method("SetLockSwich", &UIOverheat::SetLockSwich);
}  // namespace

}  // namespace Vantor::Game::UI
