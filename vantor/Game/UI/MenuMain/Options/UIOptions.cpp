/*
 * Runs the options screen: it loads and saves the volumes, slides in and out, and leads to the
 * credits and back to the main menu. Awake fills the sliders from the record and Start subscribes
 * to their changes and to the buttons. Show and Exit both go through Move, which fades and slides
 * at once and calls back when the fade ends; only then are the controls unlocked or the main menu
 * told to appear. OpenCredits locks the controls and leaves it to the credits screen to unlock
 * them.
 */
#include "vantor/Game/UI/MenuMain/Options/UIOptions.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rx/UiStreams.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

namespace Vantor::Game::UI::MenuMain::Options {
namespace {

// Returns null, after logging, when the child or its rectangle is missing; Move then fades without
// sliding.
engine::RectTransform* PanelOf(const UIOptions& screen) {
  engine::Transform* t = screen.transform()->Find("Panel");
  auto* rect = t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect)
    engine::Log::Error(engine::Format("[UIOptions] {0}: no \"Panel\" rectangle to slide", screen.name()));
  return rect;
}

}  // namespace

void UIOptions::Awake() {
  // The alpha set on the group decides the starting state: at 0 the screen begins locked against
  // focus and clicks, at anything above it begins usable.
  if (auto* group = GetComponent<engine::CanvasGroup>()) SetShown(group->alpha() > 0);
  if (!_prefDataOptions) {
    engine::Log::Error(engine::Format("[UIOptions] {0}: the options record is missing", name()));
    return;
  }
  // Reading the volumes loads the record when it has not been loaded.
  if (_volumeMusic) _volumeMusic->SetValue(_prefDataOptions->VolumeMusic());
  if (_volumeSound) _volumeSound->SetValue(_prefDataOptions->VolumeSound());
}

void UIOptions::Start() {
  auto self = engine::Ref<UIOptions>(this);
  if (_volumeMusic)
    engine::rx::ValueChanges(_volumeMusic.get())
        .Subscribe([self](float v) {
          if (self && self->_prefDataOptions) self->_prefDataOptions->SetVolumeMusic(v);
        })
        .AddTo(this);
  if (_volumeSound)
    engine::rx::ValueChanges(_volumeSound.get())
        .Subscribe([self](float v) {
          if (self && self->_prefDataOptions) self->_prefDataOptions->SetVolumeSound(v);
        })
        .AddTo(this);
  if (_exit)
    engine::rx::Clicks(_exit.get()).Subscribe([this](const engine::rx::Unit&) { Exit(); }).AddTo(this);
  else
    engine::Log::Error(engine::Format("[UIOptions] {0}: the exit button is missing", name()));
  if (btnCredits)
    engine::rx::Clicks(btnCredits.get())
        .Subscribe([this](const engine::rx::Unit&) { OpenCredits(); })
        .AddTo(this);
}

void UIOptions::SetInteractableAllButtons(bool value) {
  if (_volumeMusic) _volumeMusic->SetInteractable(value);
  if (_volumeSound) _volumeSound->SetInteractable(value);
  if (_controls) _controls->SetInteractable(value);
}

void UIOptions::SetShown(bool shown) {
  // Out of view, none of the screen's buttons may take the focus or a click
  // (InteractableAllButtons locks only the sliders and the controls).
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
  }
}

void UIOptions::Show() {
  // The whole group must accept input again before its elements can. The sliders and the controls
  // button are then locked until the fade ends.
  SetShown(true);
  SetInteractableAllButtons(false);
  // Fade and slide start together, but the fade takes 0.3 s and the slide 0.5 s, so the controls
  // unlock about 0.2 s before the panel comes to rest.
  Move(1, kShowFadeSeconds, kShownX, kShowSlideSeconds, engine::Ease::OutQuart,
       [self = engine::Ref<UIOptions>(this)] {
         if (!self) return;
         self->SetInteractableAllButtons(true);
         self->FocusFirst();
       });
}

void UIOptions::FocusFirst() {
  // A keyboard or gamepad player needs a focused element to start from.
  auto& events = world()->System<engine::EventSystem>();
  // An existing selection is left alone, so a choice made during the fade is not overridden.
  if (events.currentSelectedGameObject() || !_volumeMusic) return;
  events.SetSelectedGameObject(_volumeMusic->gameObject());
}

void UIOptions::Exit() {
  SetInteractableAllButtons(false);
  // Here the fade is the longer part, 0.5 s against 0.3 s, so the panel has finished sliding when
  // the callback closes the group and hands over to the main menu.
  Move(0, kHideFadeSeconds, kHiddenX, kHideSlideSeconds, engine::Ease::InCubic,
       [self = engine::Ref<UIOptions>(this)] {
         if (!self) return;
         self->SetShown(false);
         if (self->_menuStart) self->_menuStart->OnShow(self->_selectedButton.get());
       });
}

void UIOptions::Move(float alpha, float fadeSeconds, float x, float slideSeconds, engine::Ease ease,
                     std::function<void()> faded) {
  engine::Tween fade = engine::TweenAlpha(GetComponent<engine::CanvasGroup>(), alpha, fadeSeconds);
  // A tween that converts to false means nothing will call back later, so the callback runs at
  // once, before the slide starts. It is moved only in the other branch and is still whole here.
  if (fade)
    fade.OnComplete(std::move(faded));
  else
    faded();  // a screen without its group still opens and closes
  if (engine::RectTransform* panel = PanelOf(*this))
    engine::TweenAnchorX(panel, x, slideSeconds).SetEase(ease);
}

void UIOptions::OpenCredits() {
  SetInteractableAllButtons(false);
  engine::Behaviour* screen = credits.get();
  // The shape asks for a "Show" with one argument, unlike the one without arguments registered
  // below for this screen.
  const engine::MethodInfo* show =
      screen ? screen->type().FindMethod("Show", engine::MethodShape::VoidArg) : nullptr;
  if (!show) {
    engine::Log::Error(engine::Format("[UIOptions] {0}: the credits screen is missing", name()));
    // No credits screen will open to hand the controls back, so the lock set above is undone here.
    SetInteractableAllButtons(true);
    return;
  }
  // This screen passes itself along so that the credits can find its way back; UICredits keeps it
  // as sender and unlocks the controls in Escape.
  show->Invoke(screen, engine::ToVariant(static_cast<engine::Object*>(this)));
}

namespace {
// Registering "Show" is what lets UIControls::ShowOptions reopen this screen by name, so changing
// that string breaks the way back from the controls.
const auto kReg = engine::Register<UIOptions, engine::Behaviour>("UIOptions")
                      .Field("_prefDataOptions", &UIOptions::_prefDataOptions)
                      .Field("_volumeSound", &UIOptions::_volumeSound)
                      .Field("_volumeMusic", &UIOptions::_volumeMusic)
                      .Field("_resolution", &UIOptions::_resolution)
                      .Field("_fullscreen", &UIOptions::_fullscreen)
                      .Field("_vsync", &UIOptions::_vsync)
                      .Field("_cameraView", &UIOptions::_cameraView)
                      .Field("_controls", &UIOptions::_controls)
                      .Field("_exit", &UIOptions::_exit)
                      .Field("btnCredits", &UIOptions::btnCredits)
                      .Field("_menuStart", &UIOptions::_menuStart)
                      .Field("_menuControls", &UIOptions::_menuControls)
                      .Field("credits", &UIOptions::credits)
                      .Field("_selectedButton", &UIOptions::_selectedButton)
                      .Method("Show", &UIOptions::Show);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Options
