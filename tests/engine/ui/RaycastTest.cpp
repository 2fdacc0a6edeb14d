/*
 * Checks which graphics the event system finds under a screen point and in what order. RaycastAll
 * returns the hits topmost first, covered ones included, and the tests compare the names in that
 * order. Sorting between canvases comes before the order within a canvas, where later siblings and
 * children lie on top. The last test uses the same query from a behaviour's Update, as an
 * on-screen control would, and follows touches over several frames.
 */
#include <algorithm>

#include "UiFixture.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine::uitest {
namespace {

using RaycastTest = UiTest;

// Keeps the order of RaycastAll, so comparing the list checks the stacking as well as the hits.
std::vector<std::string> NamesUnder(EventSystem& es, Vec2 p) {
  std::vector<std::string> out;
  for (const RaycastResult& r : es.RaycastAll(p)) out.push_back(r.gameObject->name());
  return out;
}

TEST_F(RaycastTest, EveryHitTopmostFirstCoveredOnesIncluded) {
  MakeImage("Back", canvas, {0, 0}, {400, 400});
  Image* panel = MakeImage("Panel", canvas, {0, 0}, {200, 200});
  MakeImage("PanelChild", panel->gameObject(), {0, 0}, {50, 50});
  // Sibling order outranks depth: Front covers the whole Panel branch because it was added to the
  // same parent later.
  MakeImage("Front", canvas, {0, 0}, {100, 100});  // a later sibling covers the panel's child
  GameObject* top = MakeCanvas("Popup", 5);
  MakeImage("PopupImage", top, {0, 0}, {20, 20});
  EXPECT_EQ(NamesUnder(events, {640, 360}),
            (std::vector<std::string>{"PopupImage", "Front", "PanelChild", "Panel", "Back"}));
  // At 150 px from the centre only Back, with a half width of 200, is still under the point; Panel
  // reaches 100 and Front 50.
  EXPECT_EQ(NamesUnder(events, {640 + 150, 360}), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(NamesUnder(events, {5, 5}).empty());
}

TEST_F(RaycastTest, NestedCanvasSortsWithItsParentUnlessItOverrides) {
  GameObject* low = MakeCanvas("Low", 0);
  GameObject* nested = Rect("Nested", low, {0, 0}, {100, 100})->gameObject();
  nested->AddComponent<Canvas>()->SetSortingOrder(9);
  MakeImage("InNested", nested, {0, 0}, {10, 10});
  GameObject* mid = MakeCanvas("Mid", 3);
  MakeImage("InMid", mid, {0, 0}, {10, 10});
  // The nested order of 9 has no effect yet: the canvas sorts with Low at 0, below Mid at 3. With
  // the override it counts, and 9 beats 3.
  EXPECT_EQ(NamesUnder(events, {640, 360}), (std::vector<std::string>{"InMid", "InNested"}));
  nested->GetComponent<Canvas>()->SetOverrideSorting(true);
  EXPECT_EQ(NamesUnder(events, {640, 360}), (std::vector<std::string>{"InNested", "InMid"}));
}

TEST_F(RaycastTest, WhatPointersDoNotHit) {
  struct Case {
    const char* what;
    void (*change)(Image*);
  };
  const Case cases[] = {
      {"not a raycast target", [](Image* i) { i->SetRaycastTarget(false); }},
      {"disabled", [](Image* i) { i->SetEnabled(false); }},
      {"inactive", [](Image* i) { i->gameObject()->SetActive(false); }},
      {"group lets pointers through",
       [](Image* i) { i->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
      {"canvas disabled", [](Image* i) { i->canvas()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so that one change cannot affect the next.
    World w;
    GameObject* cv = w.CreateGameObject("Canvas");
    cv->AddComponent<Canvas>();
    GameObject* go = w.CreateGameObject("Img", cv->transform());
    go->AddComponent<RectTransform>()->SetSizeDelta({10, 10});
    Image* img = go->AddComponent<Image>();
    EventSystem& es = w.System<EventSystem>();
    // The image must be hit before the change; otherwise an empty result afterwards would prove
    // nothing.
    ASSERT_EQ(es.RaycastAll({640, 360}).size(), 1u);
    c.change(img);
    EXPECT_TRUE(es.RaycastAll({640, 360}).empty());
  }
}

TEST_F(RaycastTest, TransparentGroupStillBlocks) {
  Image* img = MakeImage("Faded", canvas, {0, 0}, {10, 10});
  // Alpha alone does not let pointers through; in the table above SetBlocksRaycasts(false) does.
  img->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  EXPECT_EQ(NamesUnder(events, {640, 360}), (std::vector<std::string>{"Faded"}));
}

TEST_F(RaycastTest, GraphicWithoutCanvasIsNotHit) {
  GameObject* loose = world.CreateGameObject("Loose");
  loose->AddComponent<Image>();  // wakes with a RectTransform of its own
  // Shows that the image has a rectangle, so the missing canvas is what keeps it from being hit.
  ASSERT_NE(loose->GetComponent<RectTransform>(), nullptr);
  EXPECT_TRUE(events.RaycastAll({640, 360}).empty());
}

/// Like an on-screen control: every frame, is any touch on me (covered or not)?
class TouchProbe : public Behaviour {
 public:
  bool pressed = false;
  // Starts from false in each frame, so the flag falls again once no touch is left on the object.
  void Update() override {
    pressed = false;
    auto& in = world()->System<InputSystem>();
    auto& es = world()->System<EventSystem>();
    for (const Touch& t : in.touches()) {
      for (const RaycastResult& r : es.RaycastAll(t.position))
        if (r.gameObject == gameObject()) {
          pressed = true;
          // Leaves only the hits of this touch; the remaining touches are still looked at but
          // cannot clear the flag.
          break;
        }
    }
  }
};

TEST_F(RaycastTest, TouchesUnderAControlIncludingWhenCovered) {
  Image* left = MakeImage("Left", canvas, {-400, 0}, {200, 200});
  auto* probe = left->gameObject()->AddComponent<TouchProbe>();
  MakeImage("Cover", canvas, {-400, 0}, {300, 300});  // drawn over the control
  const Vec2 on = Center(left);
  Step();
  EXPECT_FALSE(probe->pressed);
  input.InjectTouchBegin(0, on);
  Step();
  EXPECT_TRUE(probe->pressed);
  input.InjectTouchBegin(1, {1200, 700});  // a second finger elsewhere
  Step();
  EXPECT_TRUE(probe->pressed);
  input.InjectTouchEnd(0);
  Step();
  EXPECT_TRUE(probe->pressed);  // an ending touch still counts in its last frame
  Step();
  // Touch 0 is gone by now, and touch 1 is still down but far from the control.
  EXPECT_FALSE(probe->pressed);
  input.InjectTouchMove(1, on);  // the other finger slides onto the control
  Step();
  EXPECT_TRUE(probe->pressed);
}

}  // namespace
}  // namespace engine::uitest
