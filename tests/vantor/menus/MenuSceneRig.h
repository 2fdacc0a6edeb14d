#pragma once
// The menu scene as it ships, for walks through its screens with the mouse
// and the keyboard injected as the window would feed them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "support/TempFile.h"

namespace menus {

struct MenuSceneRig : ::testing::Test {
  void SetUp() override {
    engine::PlayerPrefs::UseMemory();
    engine::PlayerPrefs::DeleteAll();
    w.System<engine::AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
    ASSERT_TRUE(w.System<engine::SceneManager>().LoadSceneNow("menu"));
  }
  void TearDown() override { engine::PlayerPrefs::UseMemory(); }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) w.Frame(0.02f);
  }
  /// The object at "Root/child/..." among the scene's roots.
  engine::GameObject* At(const std::string& path) {
    engine::GameObject* go = w.FindPath(path);
    if (!go) ADD_FAILURE() << "no object " << path;
    return go;
  }
  /// A point on the object's middle line, `fx` of the way across it.
  engine::Vec2 Point(const std::string& path, float fx = 0.5f) {
    engine::ScreenRect r = At(path)->GetComponent<engine::RectTransform>()->screenRect();
    return {r.min.x + (r.max.x - r.min.x) * fx, (r.min.y + r.max.y) / 2};
  }
  void Click(const std::string& path) {
    input().InjectMousePosition(Point(path));
    input().InjectMouseButton(0, true);
    w.Frame(0.02f);
    input().InjectMouseButton(0, false);
    w.Frame(0.02f);
  }
  void Drag(const std::string& path, float from, float to) {
    input().InjectMousePosition(Point(path, from));
    input().InjectMouseButton(0, true);
    w.Frame(0.02f);
    for (int i = 1; i <= 4; ++i) {
      input().InjectMousePosition(Point(path, from + (to - from) * static_cast<float>(i) / 4));
      w.Frame(0.02f);
    }
    input().InjectMouseButton(0, false);
    w.Frame(0.02f);
  }
  /// Pressed for one frame, released in the next.
  void Key(engine::KeyCode k) {
    input().PressKey(k);
    w.Frame(0.02f);
    input().ReleaseKey(k);
    w.Frame(0.02f);
  }
  engine::InputSystem& input() { return w.System<engine::InputSystem>(); }
  engine::GameObject* Focused() { return w.System<engine::EventSystem>().currentSelectedGameObject(); }
  float Alpha(const std::string& path) { return engine::CanvasGroup::EffectiveAlpha(*At(path)); }

  engine::World w;
};

}  // namespace menus
