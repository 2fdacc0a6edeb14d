/*
 * Checks how anchors, pivot, size, scale and canvas settings become screen rectangles, and how UI
 * values are clamped, refused, combined and copied. Tests set properties and read the result
 * straight away without running a frame, so results must not depend on a later layout pass. Screen
 * rectangles are in pixels, with the origin at the bottom left and y upward. Expected numbers
 * follow from the fixture's 1280x720 screen, whose centre is (640, 360).
 */
#include "UiFixture.h"

namespace engine::uitest {
namespace {

using LayoutTest = UiTest;

// Allows a thousandth of a pixel for float rounding. A failure is reported at these lines, so a
// caller that loops adds a SCOPED_TRACE to name its case.
void ExpectRect(const ScreenRect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

TEST_F(LayoutTest, RootCanvasCoversTheScreen) {
  ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), {0, 0}, {1280, 720});
  // The canvas has to follow the new size at once, without a Step.
  world.System<Screen>().SetSize(800, 600);
  ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), {0, 0}, {800, 600});
}

TEST_F(LayoutTest, AnchorsPivotSizeAndScale) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec3 scale;
    Vec2 min, max;
  };
  // The size is added to the span between the anchors, and scale works about the pivot. In the
  // stretched row 1280 - 20 = 1260 wide, centred, gives 10 to 1270; in the scaled row 100 * 0.5
  // and 40 * 2 reach from (100, 100) to (150, 180).
  const Case cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40}, {1, 1, 1}, {590, 340}, {690, 380}},
      {"moved",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {-170, 100},
       {100, 40},
       {1, 1, 1},
       {420, 440},
       {520, 480}},
      {"bottom-left anchor and pivot",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {50, 50},
       {1, 1, 1},
       {10, 20},
       {60, 70}},
      {"top-right anchor", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1, 1}, {1230, 670}, {1280, 720}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -20},
       {1, 1, 1},
       {10, 10},
       {1270, 710}},
      {"scaled about the pivot",
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100},
       {100, 40},
       {0.5f, 2, 1},
       {100, 100},
       {150, 180}},
      {"zero scale is a point",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 40},
       {0, 1, 1},
       {640, 340},
       {640, 380}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Position and size are set under the default anchors; the setters below must leave both as
    // they are and only change how they are read.
    RectTransform* rt = Rect(c.what, canvas, c.pos, c.size);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetLocalScale(c.scale);
    ExpectRect(rt->screenRect(), c.min, c.max);
  }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectangleAndScale) {
  RectTransform* panel = Rect("Panel", canvas, {0, 0}, {400, 200});  // 440..840 x 260..460
  panel->SetLocalScale({2, 2, 1});                                   // 240..1040 x 160..560
  RectTransform* child = Rect("Child", panel->gameObject(), {0, 0}, {10, 10});
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({0, 0});
  child->SetPivot({0, 0});
  child->SetAnchoredPosition({5, 5});
  // The panel's scaled corner is (240, 160). The offset of 5 and the size of 10 both double,
  // giving 250 to 270 and 170 to 190.
  ExpectRect(child->screenRect(), {250, 170}, {270, 190});
}

TEST_F(LayoutTest, ReferenceHeightScalesTheWholeCanvas) {
  canvas->GetComponent<Canvas>()->SetReferenceHeight(360);  // 720 px screen: 2 px per unit
  RectTransform* rt = Rect("Box", canvas, {0, 0}, {100, 40});
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({10, 10});
  // At 2 px per unit the corner (10, 10) lands on (20, 20), and 100 by 40 units become 200 by 80
  // px.
  ExpectRect(rt->screenRect(), {20, 20}, {220, 100});
}

TEST_F(LayoutTest, PositionIsThePivotOnScreenAndCanBeSet) {
  RectTransform* panel = Rect("Panel", canvas, {100, 0}, {400, 200});
  panel->SetLocalScale({2, 2, 1});
  RectTransform* banner = Rect("Banner", panel->gameObject(), {0, 0}, {10, 10});
  // The banner's pivot sits at the panel's centre, 640 + 100 = 740; scaling the panel about that
  // point does not move it.
  EXPECT_EQ(banner->position(), Vec3(740, 360, 0));
  banner->SetPosition({800, 300, 0});
  EXPECT_NEAR(banner->anchoredPosition().x, 30, 1e-4f);  // 60 px at scale 2
  EXPECT_NEAR(banner->anchoredPosition().y, -30, 1e-4f);
  EXPECT_NEAR(banner->position().x, 800, 1e-3f);
  // Plain objects answer with their world position.
  GameObject* plain = world.CreateGameObject("Plain");
  plain->transform()->SetPosition({1, 2, 3});
  EXPECT_EQ(RectTransform::PositionOf(*plain->transform()), Vec3(1, 2, 3));
  EXPECT_EQ(RectTransform::PositionOf(*banner->transform()), banner->position());
}

TEST_F(LayoutTest, NonFiniteValuesAreRefused) {
  RectTransform* rt = Rect("Box", canvas, {1, 2}, {3, 4});
  rt->SetAnchoredPosition({std::nanf(""), 0});
  rt->SetSizeDelta({INFINITY, 0});
  // The whole vector is refused, not just the bad component: y stays 2 although the 0 passed for
  // it was finite.
  EXPECT_EQ(rt->anchoredPosition(), Vec2(1, 2));
  EXPECT_EQ(rt->sizeDelta(), Vec2(3, 4));
}

TEST_F(LayoutTest, ValuesAreClampedWhereTheyHaveARange) {
  auto* img = MakeImage("Gauge", canvas, {0, 0}, {10, 10});
  img->SetFillAmount(1.5f);
  EXPECT_EQ(img->fillAmount(), 1.f);
  img->SetFillAmount(-1);
  EXPECT_EQ(img->fillAmount(), 0.f);
  auto* g = canvas->AddComponent<CanvasGroup>();
  g->SetAlpha(2);
  EXPECT_EQ(g->alpha(), 1.f);
}

TEST_F(LayoutTest, GroupAlphaMultipliesDownTheTreeUntilAGroupIgnoresItsParents) {
  canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  RectTransform* panel = Rect("Panel", canvas, {0, 0}, {10, 10});
  panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  RectTransform* leaf = Rect("Leaf", panel->gameObject(), {0, 0}, {1, 1});
  // 0.5 of the canvas times 0.5 of the panel.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf->gameObject()), 0.25f);
  panel->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf->gameObject()), 0.5f);
  panel->GetComponent<CanvasGroup>()->SetEnabled(false);
  // Again 0.5, but now from the canvas: a disabled group contributes neither its alpha nor its
  // wish to ignore its parents.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf->gameObject()), 0.5f);
}

TEST_F(LayoutTest, CopiesKeepTheSceneData) {
  Button* b = MakeButton("Buy", canvas, {12, 34}, {56, 78});
  b->SetInteractable(false);
  b->GetComponent<Image>()->SetFillAmount(0.25f);
  // The values set above are unlike the fixture's usual ones, so a copy that fell back to defaults
  // would show.
  GameObject* copy = world.Instantiate(*b->gameObject(), canvas->transform());
  auto* rt = copy->GetComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), Vec2(12, 34));
  EXPECT_EQ(rt->sizeDelta(), Vec2(56, 78));
  EXPECT_FALSE(copy->GetComponent<Button>()->interactable());
  EXPECT_EQ(copy->GetComponent<Image>()->fillAmount(), 0.25f);
}

}  // namespace
}  // namespace engine::uitest
