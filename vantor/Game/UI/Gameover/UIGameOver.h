#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/UI/UIFade.h"

namespace Vantor::Game::UI {

/// The game-over screen: the best hit count, the run's hits added to the
/// all-time total, and retry (the same level again, after the advert when
/// one is due) or back to the menu.
class UIGameOver : public engine::Behaviour {
 public:
  void Awake() override;
  void OnShow();
  void OnHide();

  engine::Ref<engine::Button> _retry;
  engine::Ref<engine::Button> _menu;
  engine::Ref<engine::Button> _options;
  engine::Ref<engine::Text> _bestCount;
  engine::Ref<engine::GameObject> _loader;
  engine::Vec3 _loaderPostion{0};
  std::string _loaderSceneName;
  engine::Ref<UIFade> _fadeOut;
  engine::Ref<Preferences::PrefDatasGameStats> _gameStats;

 private:
  void Leave(bool retry);
  // One way out per screen: a second click during the fade would count a
  // second retry towards the advert and start a second load.
  bool leaving_ = false;
};

}  // namespace Vantor::Game::UI
