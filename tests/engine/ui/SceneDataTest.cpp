/*
 * Loads a complete menu from JSON text and checks that the objects, components, field values and
 * references arrive as written. The reader builds the objects in the fixture's world, next to its
 * own canvas, and collects problems in a fault list. The test then reads the components back and
 * finally clicks the Start button, so that a reference and a call named only in the data are run
 * for real.
 */
#include "UiFixture.h"
#include "engine/io/ContentReader.h"
#include "engine/ui/Text.h"

namespace engine::uitest {
namespace {

// A menu authored as scene data: the reader knows the UI types only through
// their registered fields.
constexpr const char* kMenu = R"({
  "scene": "menu",
  "objects": [
    {"name": "Menu", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 2}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true}}],
     "children": [
       {"name": "Start", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                               "anchoredPosition": [100, 200], "sizeDelta": [160, 40]}},
          {"type": "Image", "fields": {"color": "#ff000080", "type": "Filled", "fillAmount": 0.5}},
          {"type": "Button", "fields": {
             "navigation": {"mode": "Explicit", "selectOnDown": {"path": "Menu/Volume", "component": "Slider"}},
             "onClick": [{"target": {"path": "Menu/Volume", "component": "Slider"}, "call": "Select"}]}}]},
       {"name": "Volume", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [200, 20]}},
          {"type": "Image"},
          {"type": "Slider", "fields": {"value": 0.25, "interactable": false}}]},
       {"name": "Label", "components": [
          {"type": "RectTransform"},
          {"type": "Text", "fields": {"text": "Loading 0", "fontSize": 24, "alignment": "MiddleCenter", "raycastTarget": false}}]}
     ]}
  ]
})";

TEST_F(UiTest, MenuReadFromSceneData) {
  ContentFaults faults;
  ContentReader reader(world, faults);
  // Without a scene the checks below would have nothing to look at, so a refusal ends the test
  // here. Faults from a successful read are each reported as a failure of their own.
  ASSERT_TRUE(reader.ReadScene("scenes/menu.json", kMenu, "menu"));
  for (const ContentFault& f : faults) ADD_FAILURE() << f.Text();
  GameObject* menu = world.Find("Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetComponent<Canvas>()->sortingOrder(), 2);
  EXPECT_FLOAT_EQ(menu->GetComponent<CanvasGroup>()->alpha(), 0.5f);

  GameObject* start = menu->transform()->Find("Start")->gameObject();
  auto* rt = start->GetComponent<RectTransform>();
  EXPECT_EQ(rt->screenRect().min, Vec2(100, 200));
  // Anchors and pivot are at the bottom left, so the rectangle starts at (100, 200) and adds 160
  // by 40.
  EXPECT_EQ(rt->screenRect().max, Vec2(260, 240));
  auto* img = start->GetComponent<Image>();
  EXPECT_EQ(img->type(), ImageType::Filled);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
  // The last two hex digits of the colour are its alpha: 80 is 128 out of 255.
  EXPECT_FLOAT_EQ(img->color().a, 128.f / 255.f);

  auto* slider = menu->transform()->Find("Volume")->gameObject()->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_FALSE(slider->interactable());
  auto* button = start->GetComponent<Button>();
  EXPECT_EQ(button->navigation().mode, Navigation::Mode::Explicit);
  // Volume comes after Start in the data, so the link points forward to an object read later.
  EXPECT_EQ(button->navigation().selectOnDown.get(), slider);

  auto* label = menu->transform()->Find("Label")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(label->text(), "Loading 0");
  EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);

  // The wired click: clicking Start focuses the slider.
  Click({150, 220});
  // The slider was read as not interactable, yet calling its Select is still expected to give it
  // the focus.
  EXPECT_EQ(events.currentSelectedGameObject(), slider->gameObject());
}

}  // namespace
}  // namespace engine::uitest
