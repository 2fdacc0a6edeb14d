/*
 * Runs the controls screen: the player rebinds keyboard actions here and leaves for the options
 * screen. Awake finds the labels; Start wires the clicks and switches the screen off until Show
 * turns it on and waits for the animator. A click on an entry locks the buttons and starts
 * WriteKey or WriteButton, and both finish through EndButtonWrite, which unlocks them. WriteKey
 * sends captured keys to Bind, which stores them in the controls record and rewrites the labels.
 * The flag writing_ marks a running capture, so OnDisable knows when navigation and the Escape
 * lock must be given back.
 */
#include "vantor/Game/UI/MenuMain/Controls/UIControls.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/rx/UiStreams.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "vantor/Game/UI/MenuMain/UIButtonSelected.h"

namespace Vantor::Game::UI::MenuMain::Controls {

using Action = Preferences::PrefDatasControls::Action;

namespace {
// ShowSequence and HideSequence wait for these state names on animator layer 0. They must match
// the animator's own names, or the wait does not end and the buttons stay locked.
constexpr const char* kShowIdle = "menu_controls_show_idle";
constexpr const char* kHideIdle = "menu_controls_hide_idle";

// Gives null for a missing button, a missing "Text" child or a child without a text component, so
// callers must check the label before using it.
engine::Text* LabelOf(engine::Button* entry) {
  if (!entry) return nullptr;
  engine::Transform* t = entry->transform()->Find("Text");
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// A key pressed and let go between two frames is not held in either, but
// it was held "now" for the player: a quick tap must not be lost.
bool HeldNow(const engine::InputSystem& input, engine::KeyCode key) {
  return input.GetKey(key) || input.GetKeyDown(key);
}

// "UpArrow" reads "Up Arrow" on the entry.
std::string Shown(engine::KeyCode key) {
  std::string out;
  for (char c : engine::KeyName(key)) {
    // The empty check keeps the first capital from getting a space in front, so a one-letter name
    // comes out unchanged.
    if (!out.empty() && c >= 'A' && c <= 'Z') out += ' ';
    out += c;
  }
  return out;
}

// Blends each channel, alpha included: red 1 towards red 0.8 at t = 0.5 gives 0.9. The using line
// inside is needed because this function's own name would otherwise hide the float version.
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
  using engine::Math::Lerp;
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

// The array is static, so the returned reference stays valid after the call. Escape is not in the
// list, which leaves it free to end a capture without ever being bound.
const std::array<engine::KeyCode, 28>& UIControls::CaptureKeys() {
  using enum engine::KeyCode;
  // clang-format off
  static constexpr std::array<engine::KeyCode, 28> kKeys = {
      Q, W, E, R, T, Y, U, I, O, P,
      A, S, D, F, G, H, J, K, L,
      Z, X, C, V, B, N, M,
      UpArrow, DownArrow};
  // clang-format on
  return kKeys;
}

// The order of the list decides between keys held together: with Q and A both down, Q is returned
// because it comes first.
engine::KeyCode UIControls::CheckKeyboardPress(const engine::InputSystem& input) {
  for (engine::KeyCode k : CaptureKeys())
    if (HeldNow(input, k)) return k;
  return engine::KeyCode::None;
}

// Ties each button to its label and action. The entries point at the members themselves, so Awake
// can fill the label fields through them, and the pointers are good only while this component
// lives.
std::array<UIControls::KeyEntry, 7> UIControls::KeyEntries() {
  return {{{&_inputKeyUp, &_keyboardUp, Action::Up},
           {&_inputKeyDown, &_keyboardDown, Action::Down},
           {&_inputKeyLeft, &_keyboardLeft, Action::Left},
           {&_inputKeyRight, &_keyboardRight, Action::Right},
           {&_inputKeyJupmp, &_keyboardJupm, Action::Jump},
           {&_inputKeyShoot, &_keyboardShoot, Action::Shoot},
           {&_inputKeyThrow, &_keybaordSwitch, Action::Throw}}};
}

std::array<engine::Ref<engine::Button>*, 3> UIControls::ControlEntries() {
  return {&_inputControlJump, &_inputControlShoot, &_inputControlThrow};
}

void UIControls::Awake() {
  _anim = GetComponent<engine::Animator>();
  _controlJump = LabelOf(_inputControlJump.get());
  _controlShoot = LabelOf(_inputControlShoot.get());
  _controlBreak = LabelOf(_inputControlThrow.get());
  // Labels must be found before ShowBindings runs, since it skips an entry whose label is still
  // null.
  for (KeyEntry& e : KeyEntries()) *e.label = LabelOf(e.button->get());
  ShowBindings();
}

void UIControls::Start() {
  for (engine::Ref<engine::Button>* entry : ControlEntries()) {
    if (!*entry) continue;
    engine::Ref<engine::Button> b = *entry;
    engine::rx::Clicks(b.get())
        .Subscribe([this, b](const engine::rx::Unit&) {
          // Locking comes before the coroutine starts, so a second click cannot open another
          // capture over this one. EndButtonWrite unlocks the buttons again.
          SetInteractableAllButtons(false);
          StartCoroutine(WriteButton(b));
        })
        .AddTo(this);
  }
  for (KeyEntry& e : KeyEntries()) {
    if (!*e.button) continue;
    engine::Ref<engine::Button> b = *e.button;
    engine::rx::Clicks(b.get())
        .Subscribe([this, b](const engine::rx::Unit&) {
          SetInteractableAllButtons(false);
          StartCoroutine(WriteKey(b));
        })
        .AddTo(this);
  }
  if (_exit)
    engine::rx::Clicks(_exit.get())
        .Subscribe([this](const engine::rx::Unit&) { StartCoroutine(Exit()); })
        .AddTo(this);
  else
    engine::Log::Error(engine::Format("[UIControls] {0}: the exit button is missing", name()));
  // The screen starts locked and switched off; ShowSequence unlocks it once the opening animation
  // has settled.
  SetInteractableAllButtons(false);
  gameObject()->SetActive(false);
}

void UIControls::OnDisable() {
  // Both captures clear writing_ when they finish normally, so switching the screen off later
  // leaves the event system alone.
  if (!writing_) return;
  // The event system outlives this screen.
  world()->System<engine::EventSystem>().sendNavigationEvents = navigationBefore_;
  if (_escapeButton) _escapeButton->SetLockEscape(false);
  writing_ = false;
}

void UIControls::SetInteractableAllButtons(bool value) {
  for (engine::Ref<engine::Button>* entry : ControlEntries())
    if (*entry) (*entry)->SetInteractable(value);
  for (KeyEntry& e : KeyEntries())
    if (*e.button) (*e.button)->SetInteractable(value);
  if (_exit) _exit->SetInteractable(value);
}

void UIControls::Show() {
  // The object must be active before the sequence starts, and the buttons stay locked until the
  // sequence ends so that no click lands during the slide.
  SetInteractableAllButtons(false);
  gameObject()->SetActive(true);
  StartCoroutine(ShowSequence());
}

engine::Co UIControls::ShowSequence() {
  if (_anim) {
    _anim->SetBool("hide", false);
    engine::Ref<engine::Animator> anim = _anim;
    // The wait holds its own reference and also ends when the animator is gone; otherwise a
    // destroyed animator would keep the coroutine waiting.
    std::function<bool()> shown = [anim] { return !anim || anim->GetCurrentStateName(0) == kShowIdle; };
    co_await engine::Until(std::move(shown));
  }
  auto& events = world()->System<engine::EventSystem>();
  // Clearing the selection first makes the next call a real change even if the shoot entry was
  // already selected.
  events.SetSelectedGameObject(nullptr);
  events.SetSelectedGameObject(_inputControlShoot ? _inputControlShoot->gameObject() : nullptr);
  SetInteractableAllButtons(true);
}

engine::Co UIControls::HideSequence() {
  // Without an animator there is nothing to wait for, and Exit goes straight on.
  if (!_anim) co_return;
  _anim->SetBool("hide", true);
  engine::Ref<engine::Animator> anim = _anim;
  std::function<bool()> hidden = [anim] { return !anim || anim->GetCurrentStateName(0) == kHideIdle; };
  co_await engine::Until(std::move(hidden));
}

// Switching the object off is the last step, so no work of this coroutine is left to do on an
// inactive screen.
engine::Co UIControls::Exit() {
  co_await HideSequence();
  SetInteractableAllButtons(false);
  ShowOptions();
  gameObject()->SetActive(false);
}

// The options screen is known only as a Behaviour, so "Show" is looked up by its registered name
// and must take no argument. A missing screen and a missing method are logged alike.
void UIControls::ShowOptions() {
  engine::Behaviour* menu = _menuOptions.get();
  const engine::MethodInfo* show =
      menu ? menu->type().FindMethod("Show", engine::MethodShape::Void) : nullptr;
  if (!show) {
    engine::Log::Error(engine::Format("[UIControls] {0}: the options screen is missing", name()));
    return;
  }
  show->Invoke(menu);
}

engine::Co UIControls::WriteKey(engine::Ref<engine::Button> button) {
  engine::Ref<engine::Image> img = button ? button->GetComponent<engine::Image>() : nullptr;
  const engine::Color remembered = img ? img->color() : engine::Color{};
  if (img) img->SetColor(_buttonWriteColor);
  // The keys captured here would also move the focus (and sliders) and
  // Escape would press the back key: keyboard navigation waits meanwhile.
  auto& events = world()->System<engine::EventSystem>();
  // The old value is saved before writing_ is set, because OnDisable restores from
  // navigationBefore_ as soon as that flag is true.
  navigationBefore_ = events.sendNavigationEvents;
  events.sendNavigationEvents = false;
  writing_ = true;
  const engine::InputSystem& input = world()->System<engine::InputSystem>();
  // The key that opened the capture (Enter) is not taken for the binding.
  std::function<bool()> released = [&input] { return !input.anyKey(); };
  co_await engine::Until(std::move(released));
  // One capture can bind several times: pressing W and then E calls Bind with W first and E
  // afterwards. A key held down is bound again on each pass, and Escape is checked last, so a key
  // pressed together with it still counts.
  while (true) {
    co_await engine::EndOfFrame();
    engine::KeyCode key = CheckKeyboardPress(input);
    if (key != engine::KeyCode::None) Bind(button.get(), key);
    if (img) img->SetColor(Lerp(img->color(), _buttonWriteColor, time().deltaTime * kTintSpeed));
    if (HeldNow(input, engine::KeyCode::Escape)) break;
  }
  if (img) img->SetColor(remembered);
  // From here the coroutine restores navigation itself, and OnDisable no longer has to.
  writing_ = false;
  events.sendNavigationEvents = navigationBefore_;
  EndButtonWrite(button.get());
}

engine::Co UIControls::WriteButton(engine::Ref<engine::Button> button) {
  // Escape stays locked until the entry is unlocked and selected again; if the screen is switched
  // off before that frame passes, OnDisable releases the lock.
  if (_escapeButton) _escapeButton->SetLockEscape(true);
  engine::Ref<engine::Image> img = button ? button->GetComponent<engine::Image>() : nullptr;
  const engine::Color remembered = img ? img->color() : engine::Color{};
  if (img) img->SetColor(_buttonWriteColor);
  writing_ = true;
  co_await engine::NextFrame();
  if (img) img->SetColor(remembered);
  writing_ = false;
  EndButtonWrite(button.get());
  if (_escapeButton) _escapeButton->SetLockEscape(false);
}

// Buttons are unlocked before the focus returns to the entry just used. A null button leaves the
// selection empty.
void UIControls::EndButtonWrite(engine::Button* button) {
  SetInteractableAllButtons(true);
  world()->System<engine::EventSystem>().SetSelectedGameObject(button ? button->gameObject() : nullptr);
}

void UIControls::Bind(engine::Button* button, engine::KeyCode key) {
  if (!_prefControls) return;
  // The entry is found by comparing button pointers, so a button outside the keyboard entries
  // binds nothing.
  for (KeyEntry& e : KeyEntries())
    if (e.button->get() == button) {
      _prefControls->Bind(e.action, key);
      ShowBindings();
      return;
    }
}

void UIControls::ShowBindings() {
  // Without a record the labels keep the text they already have.
  if (!_prefControls) return;
  for (KeyEntry& e : KeyEntries())
    if (*e.label) (*e.label)->SetText(Shown(_prefControls->KeyOf(e.action)));
}

namespace {
// The strings are the registered names and are independent of the C++ names, so renaming a member
// does not change what it is registered as. ShowOptions-style lookups depend on such names.
const auto kReg = engine::Register<UIControls, engine::Behaviour>("UIControls")
                      .Field("_inputControlJump", &UIControls::_inputControlJump)
                      .Field("_inputControlShoot", &UIControls::_inputControlShoot)
                      .Field("_inputControlThrow", &UIControls::_inputControlThrow)
                      .Field("_inputKeyUp", &UIControls::_inputKeyUp)
                      .Field("_inputKeyDown", &UIControls::_inputKeyDown)
                      .Field("_inputKeyLeft", &UIControls::_inputKeyLeft)
                      .Field("_inputKeyRight", &UIControls::_inputKeyRight)
                      .Field("_inputKeyJupmp", &UIControls::_inputKeyJupmp)
                      .Field("_inputKeyShoot", &UIControls::_inputKeyShoot)
                      .Field("_inputKeyThrow", &UIControls::_inputKeyThrow)
                      .Field("_exit", &UIControls::_exit)
                      .Field("_menuOptions", &UIControls::_menuOptions)
                      .Field("_buttonWriteColor", &UIControls::_buttonWriteColor)
                      .Field("_escapeButton", &UIControls::_escapeButton)
                      .Field("_prefControls", &UIControls::_prefControls)
                      .Method("Show", &UIControls::Show)
                      .Property("IsWriting", &UIControls::IsWriting);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Controls
