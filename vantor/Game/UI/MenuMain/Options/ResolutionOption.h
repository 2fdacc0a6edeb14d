#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"

namespace Vantor::Game::UI::MenuMain::Options {

/// The resolution chooser on the options screen's resolution button: while
/// the button has the focus, the left and right arrow keys step through the
/// screen's supported resolutions, flashing an arrow hint; the button's
/// action stores the chosen one and applies it.
class ResolutionOption : public engine::Behaviour {
 public:
  static constexpr float BLINK_BORDER = 0.25f;

  void Awake() override;
  void Update() override;

  /// One step left (negative) or right through the list, kept inside it.
  void NextResolution(int step);
  /// Stores the chosen resolution in the options record and returns it.
  engine::Resolution SaveResolution();
  /// Stores the chosen resolution and applies it, full screen as the record says.
  void SetResolution();

  const std::vector<engine::Resolution>& allResolutions() const { return _allResolutions; }
  int currentResolutionId() const { return _currentResolutionId; }

  engine::Ref<engine::Transform> _resolutionLabel;
  float _speadBlink = 10;
  engine::Ref<Preferences::PrefDatasOptions> _prefOption;

 private:
  engine::Ref<engine::GameObject> _leftHit;
  engine::Ref<engine::GameObject> _rightHit;
  engine::Ref<engine::Text> _text;
  float _countShowLeft = 0;
  float _countShowRight = 0;
  std::vector<engine::Resolution> _allResolutions;
  int _currentResolutionId = 0;
};

}  // namespace Vantor::Game::UI::MenuMain::Options
