/*
 * Gives each UI test a world with input, events and one root canvas, and helpers to fill it. Rect,
 * MakeImage and MakeButton build on one another, so a button always has an image for the pointer
 * to hit. Click and Step carry injected input into frames.
 */
#pragma once
// Builds small UI trees on a 1280x720 screen.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::uitest {

class UiTest : public ::testing::Test {
 protected:
  // Must stay the first member: the references and the canvas below are initialised from it in
  // order of declaration.
  World world;
  InputSystem& input = world.System<InputSystem>();
  EventSystem& events = world.System<EventSystem>();
  GameObject* canvas = MakeCanvas("Canvas", 0);

  // Runs one frame; dt is in seconds.
  void Step(float dt = 1.f / 60.f) { world.Frame(dt); }

  GameObject* MakeCanvas(const char* name, int order) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->SetSortingOrder(order);
    return go;
  }
  /// A rectangle centred at `center` (pixels from the parent's centre, since
  /// the default anchors and pivot are the middle).
  RectTransform* Rect(const char* name, GameObject* parent, Vec2 center, Vec2 size) {
    GameObject* go = world.CreateGameObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(center);
    rt->SetSizeDelta(size);
    return rt;
  }
  Image* MakeImage(const char* name, GameObject* parent, Vec2 center, Vec2 size) {
    return Rect(name, parent, center, size)->gameObject()->AddComponent<Image>();
  }
  Button* MakeButton(const char* name, GameObject* parent, Vec2 center, Vec2 size = {100, 40}) {
    Image* img = MakeImage(name, parent, center, size);
    return img->gameObject()->AddComponent<Button>();
  }
  /// Screen point of a rectangle's centre.
  static Vec2 Center(Component* c) { return c->GetComponent<RectTransform>()->screenRect().center(); }

  // Press and release get a frame each, so the press is handled before the release. The mouse
  // stays at the point afterwards.
  void Click(const Vec2& p) {
    input.InjectMousePosition(p);
    input.InjectMouseButton(0, true);
    Step();
    input.InjectMouseButton(0, false);
    Step();
  }
};

}  // namespace engine::uitest
