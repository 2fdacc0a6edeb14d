#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/UI/UIFade.h"

namespace Vantor::Game::UI::MenuMain::Shop {
class UIShop;
}

namespace Vantor::Game::UI::MenuMain::Start {

/// The main menu: the best run and five buttons that fade in one after
/// another. One second after a click it hands over to the shop or the
/// options, starts the level through the fade and the loader, or quits.
/// The other screens come back through OnShow.
class UIStart : public engine::Behaviour {
 public:
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kStagger = 0.2f;
  static constexpr float kClickDelay = 1;
  static constexpr float kFocusDelay = 1;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  /// Back to the menu, focusing `selected` (the start button when none) 1 s later.
  void OnShow(engine::GameObject* selected);
  void UIShow();
  void UIHide(std::function<void()> onHide = {});

  engine::Ref<engine::Button> _achievements;
  engine::Ref<engine::Button> _options;
  engine::Ref<engine::Button> _shop;
  engine::Ref<engine::Button> _start;
  engine::Ref<engine::Button> _exit;
  engine::Ref<engine::Text> _bestScore;
  engine::Ref<Shop::UIShop> _shopMenu;
  /// The options screen: any component with a registered "Show" operation.
  engine::Ref<engine::Behaviour> _optionsMenu;
  engine::Ref<engine::GameObject> _loader;
  engine::Vec3 _loaderPostion{0};
  std::string _loaderSceneName;
  engine::Ref<UIFade> _fadeOut;
  engine::Ref<Preferences::PrefDatasGameStats> _prefDataGame;

 private:
  enum class Action { Shop, Options, Start, Exit, Achievements };
  void SetInteractable(bool value);
  void OnClick(Action action);
  engine::Co AfterClick(Action action);
  engine::Co FocusLater(engine::Ref<engine::GameObject> selected);
  void StartLevel();
  void ShowOptions();
  bool startRequested_ = false;
};

}  // namespace Vantor::Game::UI::MenuMain::Start
