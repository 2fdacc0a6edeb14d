#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle
// (or the screen when the parent has none). Anchors are fractions of the
// parent rectangle; the anchored position places the pivot relative to the
// anchors' reference point; the size is the anchors' span plus sizeDelta.
// Scale is the Transform's local scale, applied about the pivot. Rotation is
// not part of UI layout. The rectangle of an object that carries a root
// Canvas is the whole screen (in the canvas's scaled units).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned screen rectangle in pixels, origin bottom-left.
struct ScreenRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  /// Edges count as inside.
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
 public:
  const Vec2& anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vec2& v) { anchorMin_ = v; }
  const Vec2& anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vec2& v) { anchorMax_ = v; }
  const Vec2& anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(const Vec2& v);
  const Vec2& sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vec2& v);
  const Vec2& pivot() const { return pivot_; }
  void SetPivot(const Vec2& v) { pivot_ = v; }
  /// The Transform's local scale (x, y are used by the layout).
  Vec3 localScale() const;
  void SetLocalScale(const Vec3& s);

  /// The size of the rectangle in its own units (before scale).
  Vec2 rectSize() const;
  /// Where the rectangle lies on the screen, scales of all parents included.
  ScreenRect screenRect() const;
  /// The pivot's screen point (z = 0).
  Vec3 position() const;
  /// Moves the pivot to a screen point by changing the anchored position.
  void SetPosition(const Vec3& screenPoint);

  /// The screen point of a UI object's pivot, or a plain object's world
  /// position (what "move to that object's position" means for either).
  static Vec3 PositionOf(const Transform& t);

 private:
  friend struct RectLayout;
  static const bool kRegistered;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
