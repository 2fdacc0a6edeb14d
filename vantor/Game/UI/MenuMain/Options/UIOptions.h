#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"

namespace Vantor::Game::UI::MenuMain::Start {
class UIStart;
}

namespace Vantor::Game::UI::MenuMain::Options {

/// The options screen: music and sound volumes saved as the sliders move,
/// the screen settings' buttons (bound in the scene), the controls and the
/// credits, and the way back to the main menu. It fades its canvas group
/// and slides its "Panel" in along x.
class UIOptions : public engine::Behaviour {
 public:
  static constexpr float kShowFadeSeconds = 0.3f;
  static constexpr float kShowSlideSeconds = 0.5f;
  static constexpr float kHideFadeSeconds = 0.5f;
  static constexpr float kHideSlideSeconds = 0.3f;
  static constexpr float kShownX = -300;
  static constexpr float kHiddenX = 0;

  void Awake() override;
  void Start() override;

  void Show();
  /// The music slider, the sound slider and the controls button only.
  void SetInteractableAllButtons(bool value);
  engine::Button* ButtonCredits() const { return btnCredits.get(); }

  engine::Ref<Preferences::PrefDatasOptions> _prefDataOptions;
  engine::Ref<engine::Slider> _volumeSound;
  engine::Ref<engine::Slider> _volumeMusic;
  engine::Ref<engine::Button> _resolution;
  engine::Ref<engine::Button> _fullscreen;
  engine::Ref<engine::Button> _vsync;
  engine::Ref<engine::Button> _cameraView;
  engine::Ref<engine::Button> _controls;
  engine::Ref<engine::Button> _exit;
  engine::Ref<engine::Button> btnCredits;
  engine::Ref<Start::UIStart> _menuStart;
  /// The controls screen (opened by the controls button's binding in the scene).
  engine::Ref<engine::Behaviour> _menuControls;
  /// The credits screen: a component whose registered "Show" takes this screen.
  engine::Ref<engine::Behaviour> credits;
  engine::Ref<engine::GameObject> _selectedButton;

 private:
  void Exit();
  void OpenCredits();
  void FocusFirst();
  void SetShown(bool shown);
  /// Fades the group to `alpha` (then `faded`) while "Panel" slides to `x`.
  void Move(float alpha, float fadeSeconds, float x, float slideSeconds, engine::Ease ease,
            std::function<void()> faded);
};

}  // namespace Vantor::Game::UI::MenuMain::Options
