#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A value between minValue and maxValue set by dragging across the
/// slider's rectangle or by navigation moves along its axis. The optional
/// fill rectangle spans from the start to the value and the handle stands at
/// the value (their anchors along the axis are set; scene data lays them out).
class Slider : public Selectable, public IDragHandler {
 public:
  void Awake() override;

  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float value() const { return value_; }
  /// Clamps (and rounds for whole numbers); onValueChanged runs when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return minValue_; }
  void SetMinValue(float v);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; }
  /// The value as a fraction of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  Event<float>& onValueChanged() { return onValueChanged_; }
  RectTransform* fillRect() const;
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnMove(MoveDirection dir) override;

 private:
  static const bool kRegistered;
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(const Vec2& screenPoint);
  void UpdateVisuals();
  bool horizontal() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  }
  bool reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Event<float> onValueChanged_;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
};

}  // namespace engine
