/*
 * Runs the main menu: it fades the buttons in and out one after another and turns clicks into
 * actions. A click starts a coroutine that waits kClickDelay and then acts. Shop and options open
 * only after the menu has faded out, while starting a level waits for the screen fade and then
 * creates a loader. The shop returns through OnShow, which activates the menu, fades it in and
 * moves the selection. Callbacks that run after a fade hold a Ref to the menu and test it before
 * use.
 */
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

#include <array>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/rx/UiStreams.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/Loader/LoaderUnit.h"
#include "vantor/Game/UI/MenuMain/Shop/UIShop.h"

namespace Vantor::Game::UI::MenuMain::Start {
namespace {

// The alpha fade of one menu button; an empty handle (logged) when the
// button or its canvas group is missing.
engine::Tween FadeButton(const UIStart& menu, engine::Button* button, float to, float delay) {
  engine::CanvasGroup* group = button ? button->GetComponent<engine::CanvasGroup>() : nullptr;
  if (!group) {
    engine::Log::Error(engine::Format("[UIStart] {0}: button {1} has no canvas group to fade", menu.name(),
                                      button ? button->name() : std::string("(missing)")));
    return {};
  }
  // The handle is returned so that UIShow and UIHide can hang their callbacks on the first or last
  // fade of the row.
  engine::Tween t = engine::TweenAlpha(group, to, UIStart::kFadeSeconds);
  t.SetDelay(delay);
  return t;
}

}  // namespace

// The buttons stay disabled until UIShow has finished with them.
void UIStart::Awake() { SetInteractable(false); }

void UIStart::OnEnable() { UIShow(); }

// The exit button isn't in this list and takes no part in the fades, so showing or hiding the menu
// doesn't change it.
void UIStart::SetInteractable(bool value) {
  for (auto* b : {_options.get(), _start.get(), _shop.get(), _achievements.get()})
    if (b) b->SetInteractable(value);
}

// The fades start at 0, 1, 2 and 3 times kStagger. The options button comes last, so the end of
// its fade is the moment when the whole row is visible and can be enabled.
void UIStart::UIShow() {
  FadeButton(*this, _start.get(), 1, 0);
  FadeButton(*this, _shop.get(), 1, kStagger);
  FadeButton(*this, _achievements.get(), 1, 2 * kStagger);
  engine::Tween last = FadeButton(*this, _options.get(), 1, 3 * kStagger);
  if (last)
    last.OnComplete([self = engine::Ref<UIStart>(this)] {
      if (self) self->SetInteractable(true);
    });
  else
    SetInteractable(true);  // a broken menu stays usable
}

// Runs in the reverse order of UIShow, with options first and start last. The buttons are disabled
// as the first fade begins, and onHide runs when the last one ends. If the start button can't
// fade, onHide is called directly, so the next screen still opens.
void UIStart::UIHide(std::function<void()> onHide) {
  engine::Tween first = FadeButton(*this, _options.get(), 0, 0);
  if (first)
    first.OnStart([self = engine::Ref<UIStart>(this)] {
      if (self) self->SetInteractable(false);
    });
  else
    SetInteractable(false);
  FadeButton(*this, _achievements.get(), 0, kStagger);
  FadeButton(*this, _shop.get(), 0, 2 * kStagger);
  engine::Tween last = FadeButton(*this, _start.get(), 0, 3 * kStagger);
  if (last)
    last.OnComplete(std::move(onHide));
  else if (onHide)
    onHide();
}

void UIStart::Start() {
  const std::array<std::pair<engine::Button*, Action>, 5> buttons{{{_shop.get(), Action::Shop},
                                                                    {_options.get(), Action::Options},
                                                                    {_start.get(), Action::Start},
                                                                    {_exit.get(), Action::Exit},
                                                                    {_achievements.get(), Action::Achievements}}};
  for (const auto& [button, action] : buttons) {
    if (!button) {
      engine::Log::Error(engine::Format("[UIStart] {0}: a menu button is missing", name()));
      continue;
    }
    // The action is copied into the handler, because the local array is gone by the time a click
    // arrives.
    engine::rx::Clicks(button)
        .Subscribe([this, a = action](const engine::rx::Unit&) { OnClick(a); })
        .AddTo(this);
  }
  if (_bestScore && _prefDataGame) _bestScore->SetText(std::to_string(_prefDataGame->CountHits()));
}

void UIStart::OnClick(Action action) { StartCoroutine(AfterClick(action)); }

engine::Co UIStart::AfterClick(Action action) {
  // Clicks are not merged: each one leads to its own action a second later.
  co_await engine::Seconds(kClickDelay);
  // Shop and Options pass their next step to UIHide, so the new screen waits for the fade. Start
  // and Exit act on the menu as it stands.
  switch (action) {
    case Action::Shop:
      UIHide([self = engine::Ref<UIStart>(this)] {
        if (self && self->_shopMenu) self->_shopMenu->Show();
      });
      break;
    case Action::Options:
      UIHide([self = engine::Ref<UIStart>(this)] {
        if (self) self->ShowOptions();
      });
      break;
    case Action::Start:
      StartLevel();
      break;
    case Action::Exit:
      world()->System<engine::Application>().Quit();
      break;
    case Action::Achievements:
      break;  // the scene wires what this button opens
  }
}

void UIStart::StartLevel() {
  // A double click must not load the level twice (two loaders, the level
  // restarting under the player a moment after it appeared).
  if (startRequested_) return;
  startRequested_ = true;
  if (!_fadeOut) {
    engine::Log::Error(engine::Format("[UIStart] {0}: the screen fade is missing", name()));
    return;
  }
  // The scene is loaded when the fade-out reports, not at the click, so the change happens behind
  // the faded screen. If no loader can be created, no scene is loaded.
  _fadeOut->OnFadeOutObservable().Subscribe([self = engine::Ref<UIStart>(this)](UIFade*) {
    if (!self) return;
    if (auto* loader = Loader::LoaderUnit::CreateFrom(*self, self->_loader.get(), self->_loaderPostion))
      loader->LoadScene(self->_loaderSceneName, true);
  });
}

// The options screen is held as a plain Behaviour, so its Show is found by name at run time: the
// screen's type has to register a void method called "Show".
void UIStart::ShowOptions() {
  engine::Behaviour* menu = _optionsMenu.get();
  const engine::MethodInfo* show = menu ? menu->type().FindMethod("Show", engine::MethodShape::Void) : nullptr;
  if (!show) {
    engine::Log::Error(engine::Format("[UIStart] {0}: the options screen is missing", name()));
    // UIHide has already faded the buttons out, so they are brought back; otherwise the player
    // would be left with an empty menu.
    UIShow();
    return;
  }
  show->Invoke(menu);
}

// The way back from another screen: UIShop's exit passes the object that should get the selection,
// or null for the start button.
void UIStart::OnShow(engine::GameObject* selected) {
  gameObject()->SetActive(true);
  StartCoroutine(FocusLater(selected));
  UIShow();
}

// The Ref is tested again after the wait, because the object may have been destroyed meanwhile.
// The old selection is cleared first, then the given object is selected, or the start button if
// there is none.
engine::Co UIStart::FocusLater(engine::Ref<engine::GameObject> selected) {
  bool none = !selected;
  co_await engine::Seconds(kFocusDelay);
  auto& events = world()->System<engine::EventSystem>();
  events.SetSelectedGameObject(nullptr);
  if (!none && selected)
    events.SetSelectedGameObject(selected.get());
  else if (_start)
    events.SetSelectedGameObject(_start->gameObject());
}

namespace {
const auto kReg = engine::Register<UIStart, engine::Behaviour>("UIStart")
                      .Field("_achievements", &UIStart::_achievements)
                      .Field("_options", &UIStart::_options)
                      .Field("_shop", &UIStart::_shop)
                      .Field("_start", &UIStart::_start)
                      .Field("_exit", &UIStart::_exit)
                      .Field("_bestScore", &UIStart::_bestScore)
                      .Field("_shopMenu", &UIStart::_shopMenu)
                      .Field("_optionsMenu", &UIStart::_optionsMenu)
                      .Field("_loader", &UIStart::_loader)
                      .Field("_loaderPostion", &UIStart::_loaderPostion)
                      .Field("_loaderSceneName", &UIStart::_loaderSceneName)
                      .Field("_fadeOut", &UIStart::_fadeOut)
                      .Field("_prefDataGame", &UIStart::_prefDataGame)
                      .Method("UIShow", &UIStart::UIShow);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Start
