#pragma once
// Small screens built in code for the menu, pause, game-over, shop and
// loader tests: buttons with canvas groups, animators with the states the
// screens wait for, and a world whose scenes are made by the test.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Loader/LoaderUnit.h"
#include "vantor/Game/UI/UIFade.h"

namespace menus {

struct MenuRig : ::testing::Test {
  void SetUp() override {
    engine::PlayerPrefs::UseMemory();
    // Scenes are whatever the test registers; each build runs its maker.
    w.SetSceneBuilder(
        [this](engine::World& world, const std::string& name) {
          auto it = scenes.find(name);
          if (it == scenes.end()) return false;
          if (it->second) it->second(world);
          return true;
        },
        [this](const std::string& name) { return scenes.count(name) > 0; });
    scenes["level"] = nullptr;
    w.ReplaceSceneWithEmpty("level");
    canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) w.Frame(dt);
  }
  /// Frames until `pred` holds (at most `limit`); the number of frames taken.
  int FramesUntil(const std::function<bool()>& pred, int limit = 1000, float dt = 0.02f) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      w.Frame(dt);
    }
    return pred() ? limit : -1;
  }

  engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr) {
    return w.CreateGameObject(name, (parent ? parent : canvas)->transform());
  }
  /// A button with a rectangle and a canvas group, under the canvas.
  engine::Button* MakeButton(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = Object(name, parent);
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::CanvasGroup>();
    return go->AddComponent<engine::Button>();
  }
  engine::Text* MakeText(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = Object(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go->AddComponent<engine::Text>();
  }

  /// The screen fade: "out" covers the screen in 0.3 s of real time, ending in "On".
  Vantor::Game::UI::UIFade* MakeFade() {
    engine::GameObject* go = Object("Fade");
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);  // it also covers a paused level
    anim->AddParameter("out");
    anim->AddState({"Off", 1, 1, true});
    anim->AddState({"Covering", 0.3f, 1, false});
    anim->AddState({"On", 1, 1, true});
    anim->AddTransition({"Off", "Covering", {{"out", true}}, false, 1, 0});
    anim->AddTransition({"Covering", "On", {}, true, 1, 0});
    anim->SetDefaultState("Off");
    auto* fade = go->AddComponent<Vantor::Game::UI::UIFade>();
    fade->_anim = anim;
    return fade;
  }
  /// A panel animator on unscaled time: "show" runs Idle -> Showing -> On,
  /// clearing it runs On -> Hiding -> Idle (0.3 s each way).
  engine::Animator* MakePanelAnimator(engine::GameObject* go) {
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    anim->AddParameter("show");
    anim->AddState({"Idle", 1, 1, true});
    anim->AddState({"Showing", 0.3f, 1, false});
    anim->AddState({"On", 1, 1, true});
    anim->AddState({"Hiding", 0.3f, 1, false});
    anim->AddTransition({"Idle", "Showing", {{"show", true}}, false, 1, 0});
    anim->AddTransition({"Showing", "On", {}, true, 1, 0});
    anim->AddTransition({"On", "Hiding", {{"show", false}}, false, 1, 0});
    anim->AddTransition({"Hiding", "Idle", {}, true, 1, 0});
    anim->SetDefaultState("Idle");
    return anim;
  }
  /// The loader template: a panel and its progress text.
  engine::GameObject* MakeLoaderTemplate() {
    engine::GameObject* root = w.CreateTemplate("Loader");
    engine::GameObject* panel = w.CreateTemplate("panel", root->transform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    engine::GameObject* label = w.CreateTemplate("label", root->transform());
    auto* txt = label->AddComponent<engine::Text>();
    auto* loader = root->AddComponent<Vantor::Game::Loader::LoaderUnit>();
    loader->_panel = rect;
    loader->_txt = txt;
    return root;
  }
  Vantor::Game::Loader::LoaderUnit* LiveLoader() const {
    return w.FindObjectOfType<Vantor::Game::Loader::LoaderUnit>();
  }

  engine::World w;
  engine::GameObject* canvas = nullptr;
  std::map<std::string, std::function<void(engine::World&)>> scenes;
};

}  // namespace menus
