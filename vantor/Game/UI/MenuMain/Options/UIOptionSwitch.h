#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

namespace Vantor::Game::UI::MenuMain::Options {

/// One of the options screen's switches, bound in the scene to its button:
/// full screen and vertical sync (applied to the window and kept in the
/// options record for the launch), the camera view (read by the level's
/// camera) or the light's shadows (stored). Its text shows the setting.
class UIOptionSwitch : public engine::Behaviour {
 public:
  enum class Setting { FullScreen = 0, VSync = 1, CameraView = 2, Shadows = 3 };

  void Start() override;
  /// Turns the setting over and applies it.
  void Switch();
  /// What the text shows: "ON"/"OFF", or "BACK"/"UP" for the camera view.
  std::string StateText();

  Setting _setting = Setting::FullScreen;
  engine::Ref<Preferences::PrefDatasOptions> _prefOptions;
  engine::Ref<Preferences::PrefDatasView> _prefView;
  engine::Ref<engine::Text> _state;

 private:
  void Show();
};

}  // namespace Vantor::Game::UI::MenuMain::Options
