/*
 * Turns pointer and navigation input into a value within a range and shows it by moving the
 * anchors of two optional rectangles. A pointer position becomes a fraction of the range and a
 * navigation move becomes a step; both end in Set, which clamps, stores, redraws and notifies.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The limits may be given in either order: with minValue_ 10 and maxValue_ 0, an input of 12 still
// becomes 10.
float Slider::ClampValue(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = Math::Clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();  // the value may come from scene data
}

// The new value is stored and drawn before the event runs, so listeners read it from value(), and
// one that sets the same value again stops at the equality check instead of recursing.
void Slider::Set(float v, bool notify) {
  if (!Math::IsFinite(v)) return;
  v = ClampValue(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

RectTransform* Slider::fillRect() const { return fillRect_.get(); }
RectTransform* Slider::handleRect() const { return handleRect_.get(); }

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

// Only the anchors along the slider's axis change; the other component is read back and kept. For
// a value at 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, with the handle at 0.75.
void Slider::UpdateVisuals() {
  const int axis = horizontal() ? 0 : 1;
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    lo[axis] = reversed() ? 1 - t : 0;
    hi[axis] = reversed() ? 1 : t;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[axis] = hi[axis] = reversed() ? 1 - t : t;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (!Math::IsFinite(v)) return;
  minValue_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  if (!Math::IsFinite(v)) return;
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  return Math::InverseLerp(minValue_, maxValue_, value_);
}
void Slider::SetNormalizedValue(float v) {
  SetValue(Math::LerpUnclamped(minValue_, maxValue_, Math::Clamp01(v)));
}

// A rectangle from x 100 to 300 and a pointer at 150 give 0.25, or 0.75 when reversed; positions
// outside end at a limit through the clamp in SetNormalizedValue.
void Slider::SetFromPointer(const Vec2& p) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  ScreenRect r = rt->screenRect();
  float t =
      horizontal() ? Math::InverseLerp(r.min.x, r.max.x, p.x) : Math::InverseLerp(r.min.y, r.max.y, p.y);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(MoveDirection dir) {
  // Moves along the slider's own axis change the value; the others navigate.
  const bool alongAxis = horizontal() ? (dir == MoveDirection::Left || dir == MoveDirection::Right)
                                      : (dir == MoveDirection::Up || dir == MoveDirection::Down);
  const auto mode = navigation_.mode;
  // Explicit links, or navigation along the slider's own axis, claim these moves, so they do not
  // change the value.
  const bool axisNavigates =
      mode == Navigation::Mode::Explicit ||
      (horizontal() ? mode == Navigation::Mode::Horizontal : mode == Navigation::Mode::Vertical);
  if (!alongAxis || axisNavigates || !IsInteractable()) {
    Selectable::OnMove(dir);
    return;
  }
  // The inequality flips the sense for reversed sliders: Right on RightToLeft lowers the value,
  // which moves the handle right.
  const bool increase = (dir == MoveDirection::Right || dir == MoveDirection::Up) != reversed();
  const float step = wholeNumbers_ ? 1.f : (maxValue_ - minValue_) * 0.1f;
  SetValue(value_ + (increase ? step : -step));
}

const bool Slider::kRegistered = [] {
  // The numbers must follow the order of the enumerators in Slider::Direction.
  RegisterEnum<Slider::Direction>(
      "SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  Register<Slider, Selectable>("Slider")
      .Field("direction", &Slider::direction_)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("fillRect", &Slider::fillRect_)
      .Field("handleRect", &Slider::handleRect_)
      .Field("onValueChanged", &Slider::onValueChanged_);
  return true;
}();

}  // namespace engine
