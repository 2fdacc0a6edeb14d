#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Vantor::Game::UI::MenuMain::Start {
class UIStart;
}

namespace Vantor::Game::UI::MenuMain::Shop {

/// The shop screen: guns and items tabs of pages, an exit back to the main
/// menu, and the coin counter sliding in and out with it.
class UIShop : public engine::Behaviour {
 public:
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kShownX = 0;
  static constexpr float kHiddenX = -170;
  static constexpr float kCoinsShownY = 100;
  static constexpr float kCoinsHiddenY = 0;

  void Awake() override;
  void Start() override;

  void Show();
  void UIShow(std::function<void()> onShow = {});
  void UIHide(std::function<void()> onHide = {});
  void HideGun();
  void HideItems();
  void SetInteractableAllButtons(bool value);

  engine::Ref<engine::Button> _buttonGuns;
  engine::Ref<engine::Button> _buttonItems;
  engine::Ref<engine::Button> _buttonExit;
  engine::Ref<engine::GameObject> _panelGuns;
  engine::Ref<engine::GameObject> _panelItem;
  engine::Ref<Start::UIStart> _menuStart;
  engine::Ref<engine::GameObject> _selectedButton;
  engine::Ref<engine::GameObject> _underliningGuns;
  engine::Ref<engine::GameObject> _underliningItems;
  engine::Ref<engine::RectTransform> _coins;

 private:
  void OpenTab(engine::GameObject* panel, engine::GameObject* underlining);
  void HidePanel(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::GameObject>& underlining);
  engine::Co DeactivateWhenEmpty(engine::Ref<engine::GameObject> panel);
  /// Slides the three buttons in the given order (0.5 s apart); `last` runs
  /// when the third has arrived.
  void Slide(engine::Button* first, engine::Button* second, engine::Button* third, float x,
             std::function<void()> last);
};

}  // namespace Vantor::Game::UI::MenuMain::Shop
