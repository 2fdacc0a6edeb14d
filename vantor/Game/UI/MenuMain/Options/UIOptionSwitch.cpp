/*
 * Drives one settings button, with _setting choosing which setting it turns over. Switch checks
 * that the needed record exists, changes the setting, stores it and refreshes the text through
 * Show. For full screen and vertical sync the screen is changed first and the record takes what
 * the screen then reports.
 */
#include "vantor/Game/UI/MenuMain/Options/UIOptionSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace Vantor::Game::UI::MenuMain::Options {
namespace {
using CameraView = Preferences::PrefDatasOptions::CameraView;
}

void UIOptionSwitch::Start() { Show(); }

void UIOptionSwitch::Switch() {
  // Shadows live in the view record and the other settings in the options record, so only the one
  // about to be used has to be present.
  const bool view = _setting == Setting::Shadows;
  if (view ? !_prefView : !_prefOptions) {
    engine::Log::Error(
        engine::Format("[UIOptionSwitch] {0}: the {1} record is missing", name(), view ? "view" : "options"));
    return;
  }
  engine::Screen& screen = world()->System<engine::Screen>();
  switch (_setting) {
    case Setting::FullScreen: {
      // A chosen resolution is kept; without one the window keeps its size.
      const bool full = !_prefOptions->FullScreen();
      if (auto r = _prefOptions->CurrentResolution(); r.width > 0 && r.height > 0)
        screen.SetResolution(r.width, r.height, full);
      else
        screen.SetFullScreen(full);
      _prefOptions->SetFullScreen(screen.fullScreen());  // what the window took
      break;
    }
    case Setting::VSync:
      // The value is read back from the screen, so if the request did not take effect, the record
      // and the text still agree with the screen.
      screen.SetVSync(!_prefOptions->VSync());
      _prefOptions->SetVSync(screen.vSync());
      break;
    case Setting::CameraView:
      // Any view other than Back turns into Back, so the switch moves between two values only.
      _prefOptions->SetCamView(_prefOptions->CamView() == CameraView::Back ? CameraView::Up
                                                                           : CameraView::Back);
      break;
    case Setting::Shadows:
      _prefView->SetIsShadowLight(!_prefView->IsShadowLight());
      break;
  }
  Show();
}

// A missing record reads as "OFF", or "BACK" for the camera view, so the text can be shown before
// Switch reports the missing record.
std::string UIOptionSwitch::StateText() {
  switch (_setting) {
    case Setting::FullScreen:
      return _prefOptions && _prefOptions->FullScreen() ? "ON" : "OFF";
    case Setting::VSync:
      return _prefOptions && _prefOptions->VSync() ? "ON" : "OFF";
    case Setting::CameraView:
      return _prefOptions && _prefOptions->CamView() == CameraView::Up ? "UP" : "BACK";
    case Setting::Shadows:
      return _prefView && _prefView->IsShadowLight() ? "ON" : "OFF";
  }
  // Reached only when _setting holds a number outside the enum; the text is then empty.
  return {};
}

void UIOptionSwitch::Show() {
  if (_state) _state->SetText(StateText());
}

namespace {
// These numbers repeat the values of the Setting enum and must change together with it.
const auto kEnum = engine::RegisterEnum<UIOptionSwitch::Setting>(
    "OptionSetting", {{"FullScreen", 0}, {"VSync", 1}, {"CameraView", 2}, {"Shadows", 3}});
const auto kReg = engine::Register<UIOptionSwitch, engine::Behaviour>("UIOptionSwitch")
                      .Field("_setting", &UIOptionSwitch::_setting)
                      .Field("_prefOptions", &UIOptionSwitch::_prefOptions)
                      .Field("_prefView", &UIOptionSwitch::_prefView)
                      .Field("_state", &UIOptionSwitch::_state)
                      .Method("Switch", &UIOptionSwitch::Switch);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Options
