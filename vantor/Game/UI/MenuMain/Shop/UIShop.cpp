/*
 * Runs the shop screen from slide-in through tab switching to slide-out. Show slides the buttons
 * in and then fires the guns button's click, so the first tab opens by the same route as a
 * player's click. Opening a tab activates its panel and first page while the other tab's pages
 * fade out, and a coroutine switches the old panel off once its children are inactive. Exit closes
 * both tabs, slides the buttons out and hands over to the start menu. Callbacks that run after a
 * slide hold a Ref to the shop and test it, since the shop may be gone by then.
 */
#include "vantor/Game/UI/MenuMain/Shop/UIShop.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/rx/UiStreams.h"
#include "engine/tween/Tweens.h"
#include "vantor/Game/UI/MenuMain/Shop/UIShopPage.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

namespace Vantor::Game::UI::MenuMain::Shop {

// The shop begins hidden with its buttons disabled; UIShow activates it again and enables them
// after the slide.
void UIShop::Awake() {
  SetInteractableAllButtons(false);
  gameObject()->SetActive(false);
}

void UIShop::SetInteractableAllButtons(bool value) {
  for (auto* b : {_buttonGuns.get(), _buttonItems.get(), _buttonExit.get()})
    if (b) b->SetInteractable(value);
}

void UIShop::Start() {
  auto on = [this](engine::Button* b, const char* what, std::function<void()> f) {
    // A missing button costs only its own handler: the error is logged and the other buttons are
    // still wired.
    if (!b) {
      engine::Log::Error(engine::Format("[UIShop] {0}: the {1} button is missing", name(), what));
      return;
    }
    engine::rx::Clicks(b).Subscribe([f](const engine::rx::Unit&) { f(); }).AddTo(this);
  };
  on(_buttonGuns.get(), "guns", [this] {
    OpenTab(_panelGuns.get(), _underliningGuns.get());
    HideItems();
  });
  on(_buttonItems.get(), "items", [this] {
    OpenTab(_panelItem.get(), _underliningItems.get());
    HideGun();
  });
  on(_buttonExit.get(), "exit", [this] {
    HideGun();
    HideItems();
    // The start menu is brought back from the hide callback, so it appears after the last shop
    // button has slid out.
    UIHide([self = engine::Ref<UIShop>(this)] {
      if (self && self->_menuStart) self->_menuStart->OnShow(self->_selectedButton.get());
    });
  });
}

void UIShop::OpenTab(engine::GameObject* panel, engine::GameObject* underlining) {
  if (!panel) {
    engine::Log::Error(engine::Format("[UIShop] {0}: a tab panel is missing", name()));
    return;
  }
  panel->SetActive(true);
  // The page is looked up by name, so each tab panel needs a child called "1". Without it the
  // panel still opens, with an error in the log.
  if (engine::Transform* first = panel->transform()->Find("1"))
    first->gameObject()->SetActive(true);
  else
    engine::Log::Error(engine::Format("[UIShop] {0}: the panel {1} has no page \"1\"", name(), panel->name()));
  if (underlining) underlining->SetActive(true);
}

void UIShop::Show() {
  UIShow([self = engine::Ref<UIShop>(this)] {
    if (!self) return;
    // Invoking the click event runs the guns handler subscribed in Start, which opens the guns tab
    // and hides the items.
    if (self->_buttonGuns) self->_buttonGuns->onClick().Invoke();
    if (self->_coins)
      engine::TweenAnchorY(self->_coins.get(), kCoinsShownY, kSlideSeconds).SetEase(engine::Ease::OutCubic);
  });
}

// With slides of 0.5 s the delays are 0, 0.5 and 1 s, so the third button arrives after 1.5 s. A
// missing button still uses up its slot, which keeps the others on time. After the loop t holds
// the third button's tween, the one that carries the callback.
void UIShop::Slide(engine::Button* first, engine::Button* second, engine::Button* third, float x,
                   std::function<void()> last) {
  float delay = 0;
  engine::Tween t;
  for (engine::Button* b : {first, second, third}) {
    auto* rect = b ? b->GetComponent<engine::RectTransform>() : nullptr;
    t = rect ? engine::TweenAnchorX(rect, x, kSlideSeconds) : engine::Tween();
    t.SetDelay(delay);
    delay += kSlideSeconds;
  }
  if (t)
    t.OnComplete(std::move(last));
  else if (last)
    last();  // a shop without its exit button still hands over
}

void UIShop::UIShow(std::function<void()> onShow) {
  SetInteractableAllButtons(false);
  gameObject()->SetActive(true);
  Slide(_buttonGuns.get(), _buttonItems.get(), _buttonExit.get(), kShownX,
        [self = engine::Ref<UIShop>(this), onShow] {
          if (!self) return;
          self->SetInteractableAllButtons(true);
          if (onShow) onShow();
        });
}

// Mirrors UIShow: the exit button leaves first and the guns button last. The coins move alongside
// the first button, so they are done after 0.5 s, while onHide waits for the full 1.5 s.
void UIShop::UIHide(std::function<void()> onHide) {
  SetInteractableAllButtons(false);
  Slide(_buttonExit.get(), _buttonItems.get(), _buttonGuns.get(), kHiddenX,
        [self = engine::Ref<UIShop>(this), onHide] {
          if (!self) return;
          self->SetInteractableAllButtons(true);
          if (onHide) onHide();
        });
  if (_coins) engine::TweenAnchorY(_coins.get(), kCoinsHiddenY, kSlideSeconds).SetEase(engine::Ease::InCubic);
}

void UIShop::HideGun() { HidePanel(_panelGuns, _underliningGuns); }
void UIShop::HideItems() { HidePanel(_panelItem, _underliningItems); }

void UIShop::HidePanel(const engine::Ref<engine::GameObject>& panel,
                       const engine::Ref<engine::GameObject>& underlining) {
  if (panel) {
    for (engine::Transform* child : panel->transform()->children()) {
      if (!child->gameObject()->activeSelf()) continue;
      // An active child without a UIShopPage isn't hidden here, and it would keep the panel open,
      // because the coroutine below waits for every child.
      if (auto* page = child->gameObject()->GetComponent<UIShopPage>()) page->UIHide();
    }
    // The panel can't be switched off at once: its pages are still fading and would vanish with
    // it.
    StartCoroutine(DeactivateWhenEmpty(panel));
  }
  if (underlining) underlining->SetActive(false);
}

// Takes the Ref by value, since the coroutine outlives the call that started it. A panel destroyed
// meanwhile ends the wait and is then left alone.
engine::Co UIShop::DeactivateWhenEmpty(engine::Ref<engine::GameObject> panel) {
  // Named before the wait: g++ 12 destroys a capturing lambda made inside a
  // co_await expression once too often, which upsets the Ref it holds.
  std::function<bool()> empty = [panel] {
    if (!panel) return true;
    for (engine::Transform* child : panel->transform()->children())
      if (child->gameObject()->activeSelf()) return false;
    return true;
  };
  co_await engine::Until(std::move(empty));
  if (panel) panel->SetActive(false);
}

namespace {
const auto kReg = engine::Register<UIShop, engine::Behaviour>("UIShop")
                      .Field("_buttonGuns", &UIShop::_buttonGuns)
                      .Field("_buttonItems", &UIShop::_buttonItems)
                      .Field("_buttonExit", &UIShop::_buttonExit)
                      .Field("_panelGuns", &UIShop::_panelGuns)
                      .Field("_panelItem", &UIShop::_panelItem)
                      .Field("_menuStart", &UIShop::_menuStart)
                      .Field("_selectedButton", &UIShop::_selectedButton)
                      .Field("_underliningGuns", &UIShop::_underliningGuns)
                      .Field("_underliningItems", &UIShop::_underliningItems)
                      .Field("_coins", &UIShop::_coins)
                      .Method("Show", &UIShop::Show)
                      .Method("HideGun", &UIShop::HideGun)
                      .Method("HideItems", &UIShop::HideItems);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
