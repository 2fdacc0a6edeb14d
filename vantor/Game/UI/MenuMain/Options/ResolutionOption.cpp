/*
 * Lets the player step through the screen's resolutions and apply one. Awake copies the list and
 * finds the entry matching the window; Update fades the arrow hints and turns arrow keys into
 * NextResolution calls, which only move the index. Nothing changes on the display until
 * SetResolution runs, which first stores the choice through SaveResolution.
 */
#include "vantor/Game/UI/MenuMain/Options/ResolutionOption.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"

namespace Vantor::Game::UI::MenuMain::Options {

void ResolutionOption::Awake() {
  const engine::Screen& screen = world()->System<engine::Screen>();
  _allResolutions = screen.resolutions();
  if (_resolutionLabel) {
    // A missing child is logged and stays null, and Update then skips that hint.
    auto child = [this](const char* path) -> engine::GameObject* {
      engine::Transform* t = _resolutionLabel->Find(path);
      if (!t)
        engine::Log::Error(engine::Format("[ResolutionOption] {0}: the label has no \"{1}\"", name(), path));
      return t ? t->gameObject() : nullptr;
    };
    _leftHit = child("left hit");
    _rightHit = child("right hit");
    if (engine::GameObject* text = child("Text")) _text = text->GetComponent<engine::Text>();
  } else {
    engine::Log::Error(engine::Format("[ResolutionOption] {0}: the resolution label is missing", name()));
  }
  // Only width and height are compared, so among entries that differ just in refresh rate the
  // first one wins. A window size not in the list starts at index 0.
  const auto current = std::find_if(
      _allResolutions.begin(), _allResolutions.end(),
      [&](const engine::Resolution& r) { return r.width == screen.width() && r.height == screen.height(); });
  _currentResolutionId =
      current == _allResolutions.end() ? 0 : static_cast<int>(current - _allResolutions.begin());
}

void ResolutionOption::Update() {
  // With 0.02 s a frame and a speed of 10, t is 0.2: a hint set to 1 drops to 0.8, 0.64 and so on,
  // reaching about 0.21 on the seventh update, below the 0.25 border, and goes off.
  const float t = world()->time().deltaTime * _speadBlink;
  _countShowLeft = engine::Math::Lerp(_countShowLeft, 0, t);
  _countShowRight = engine::Math::Lerp(_countShowRight, 0, t);
  if (_leftHit) _leftHit->SetActive(_countShowLeft > BLINK_BORDER);
  if (_rightHit) _rightHit->SetActive(_countShowRight > BLINK_BORDER);

  // The fade stands above this check so that a hint still dies away after the button loses the
  // focus.
  if (world()->System<engine::EventSystem>().currentSelectedGameObject() != gameObject()) return;
  const auto& input = world()->System<engine::InputSystem>();
  if (input.GetKeyDown(engine::KeyCode::LeftArrow))
    NextResolution(-1);
  else if (input.GetKeyDown(engine::KeyCode::RightArrow))
    NextResolution(1);
}

void ResolutionOption::NextResolution(int step) {
  if (step < 0)
    _countShowLeft = 1;
  else
    _countShowRight = 1;
  // At the ends the hint flashes but the index stays: with five entries, index 4 plus 1 is clamped
  // back to 4. For an empty list last is -1, and max lifts the upper bound to 0, since clamp needs
  // bounds in order.
  const int last = static_cast<int>(_allResolutions.size()) - 1;
  _currentResolutionId = std::clamp(_currentResolutionId + step, 0, std::max(last, 0));
}

engine::Resolution ResolutionOption::SaveResolution() {
  if (_allResolutions.empty() || !_prefOption) {
    engine::Log::Error(
        engine::Format("[ResolutionOption] {0}: {1}", name(),
                       _prefOption ? "the screen lists no resolutions" : "the options record is missing"));
    return {};
  }
  const engine::Resolution r = _allResolutions[static_cast<size_t>(_currentResolutionId)];
  _prefOption->_resolution = {r.width, r.height, r.refreshRate};
  _prefOption->Save();
  return r;
}

void ResolutionOption::SetResolution() {
  const engine::Resolution r = SaveResolution();
  // This check also protects the use of _prefOption below, so the empty Resolution returned on
  // failure must not have a positive width.
  if (r.width <= 0) return;  // nothing chosen (logged)
  world()->System<engine::Screen>().SetResolution(r.width, r.height, _prefOption->FullScreen());
}

namespace {
const auto kReg = engine::Register<ResolutionOption, engine::Behaviour>("ResolutionOption")
                      .Field("_resolutionLabel", &ResolutionOption::_resolutionLabel)
                      .Field("_speadBlink", &ResolutionOption::_speadBlink)
                      .Field("_prefOption", &ResolutionOption::_prefOption)
                      .Method("NextResolution", &ResolutionOption::NextResolution)
                      .Method("SetResolution", &ResolutionOption::SetResolution);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Options
