/*
 * Computes UI rectangles on demand. RectLayout::Of recurses through the parents until a root
 * canvas, a parent without a rectangle or the top, then builds each rectangle and its map to
 * screen pixels on the way back. The size and position queries read that result, and SetPosition
 * runs the parent's map backwards to find a new anchored position. No layout is stored, so a
 * changed anchor, scale or screen size shows in the next query, at the cost of another walk.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

/// A rectangle in its own units and the map from those units to screen
/// pixels (screen = offset + scale * local).
struct RectLayout {
  // Lower corner relative to the pivot, which is the origin of these units.
  Vec2 min{0};
  Vec2 size{0};
  Vec2 scale{1};
  Vec2 offset{0};
  Vec2 pivotInParent{0};  // where the pivot lies in the parent's units
  Vec2 ToScreen(const Vec2& local) const { return offset + scale * local; }

  static Vec2 ScreenSize(const Component& c) {
    World* w = c.world();
    if (!w) return Vec2(Screen::kDefaultWidth, Screen::kDefaultHeight);
    const Screen& s = w->System<Screen>();
    return Vec2(static_cast<float>(s.width()), static_cast<float>(s.height()));
  }

  static RectLayout Of(const RectTransform& rt) {
    const Vec2 screen = ScreenSize(rt);
    RectLayout out;
    if (auto* canvas = rt.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
      float s = canvas->ScaleFactor(screen.y);
      // On a 1920x1080 screen with factor 2 and a centred pivot, size is 960x540, min is (-480,
      // -270) and offset is (960, 540), which maps back to the full screen.
      out.size = screen / s;
      out.min = -rt.pivot_ * out.size;
      out.scale = Vec2(s);
      out.offset = rt.pivot_ * screen;
      out.pivotInParent = out.offset;
      return out;
    }
    // Stands when there is no parent rectangle: the screen itself, in pixels, with the origin at
    // its corner.
    RectLayout parent;
    parent.size = screen;
    if (Transform* p = rt.transform()->parent())
      if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) parent = Of(*prt);
    const Vec2 anchorLo = parent.min + rt.anchorMin_ * parent.size;
    const Vec2 anchorHi = parent.min + rt.anchorMax_ * parent.size;
    // Equal anchors span nothing, leaving sizeDelta as the size. Anchors at 0 and 1 in a parent
    // 400 wide, with a sizeDelta of -20, give 380.
    out.size = (anchorHi - anchorLo) + rt.sizeDelta_;
    out.min = -rt.pivot_ * out.size;
    out.pivotInParent = anchorLo + (anchorHi - anchorLo) * rt.pivot_ + rt.anchoredPosition_;
    const Vec3 ls = rt.transform()->localScale();
    out.scale = parent.scale * Vec2(ls.x, ls.y);
    out.offset = parent.ToScreen(out.pivotInParent);
    return out;
  }

  /// The parent's map, to turn a screen point back into parent units.
  static RectLayout ParentOf(const RectTransform& rt) {
    RectLayout parent;
    parent.size = ScreenSize(rt);
    if (Transform* p = rt.transform()->parent())
      if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) parent = Of(*prt);
    return parent;
  }
};

namespace {
bool Finite(const Vec2& v) { return Math::IsFinite(v.x) && Math::IsFinite(v.y); }
}  // namespace

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  // A value that is not finite is dropped and the old position stays.
  if (Finite(v)) anchoredPosition_ = v;
}

void RectTransform::SetSizeDelta(const Vec2& v) {
  if (Finite(v)) sizeDelta_ = v;
}

Vec3 RectTransform::localScale() const { return transform()->localScale(); }
void RectTransform::SetLocalScale(const Vec3& s) { transform()->SetLocalScale(s); }

Vec2 RectTransform::rectSize() const { return RectLayout::Of(*this).size; }

ScreenRect RectTransform::screenRect() const {
  RectLayout l = RectLayout::Of(*this);
  Vec2 a = l.ToScreen(l.min);
  Vec2 b = l.ToScreen(l.min + l.size);
  return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors the rectangle
}

Vec3 RectTransform::position() const { return Vec3(RectLayout::Of(*this).offset, 0); }

void RectTransform::SetPosition(const Vec3& screenPoint) {
  if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return;  // fixed to the screen
  RectLayout parent = RectLayout::ParentOf(*this);
  // A zero scale cannot be divided out, so the position is left unchanged.
  if (parent.scale.x == 0 || parent.scale.y == 0) return;
  Vec2 inParent = (Vec2(screenPoint) - parent.offset) / parent.scale;
  RectLayout self = RectLayout::Of(*this);
  // The anchored position counts one for one in the parent's units, so adding the remaining
  // distance is enough: a pivot at 30 with its target at 50 adds 20.
  SetAnchoredPosition(anchoredPosition_ + (inParent - self.pivotInParent));
}

Vec3 RectTransform::PositionOf(const Transform& t) {
  if (auto* rt = t.gameObject()->GetComponent<RectTransform>()) return rt->position();
  return t.position();
}

const bool RectTransform::kRegistered = [] {
  Register<RectTransform, Component>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_)
      .Field("pivot", &RectTransform::pivot_);
  return true;
}();

}  // namespace engine
