/*
 * Keeps an on/off state and pushes each change of it out to a pair of looks and a list of targets.
 * Detected turns the state on through SetSwitch, which stores it, swaps the looks and hands every
 * entry to Drive. Drive applies an entry immediately or starts a coroutine that applies it after a
 * wait. On a switcher, a miss starts ActivateSwitcher, which polls isInside and turns the state
 * off once its deadline has passed; without isSwitcher a miss leaves the state on.
 */
#include "vantor/Game/Trigger/TriggerSwitch.h"

#include <string_view>
#include <typeinfo>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace Vantor::Game::Trigger {

namespace {
// A "script" is one of the game's own behaviours, never an engine part
// (collider, renderer, sound source) that happens to come first.
bool IsGameScript(const engine::Behaviour& b) {
  // Under the Itanium C++ ABI (GCC, Clang) the name of a nested type is N followed by
  // length-prefixed scopes: a class in Vantor starts with N6Vantor, one in engine with N6engine.
  // Renaming the top namespace, or building with another ABI, would make this match nothing.
  return std::string_view(typeid(b).name()).starts_with("N6Vantor");
}

// Component order decides: with several game scripts on one object only the first is driven. Null
// when there is none, which ApplyComponent accepts.
engine::Behaviour* FirstScript(engine::GameObject& g) {
  for (engine::Component* c : g.components())
    if (auto* b = dynamic_cast<engine::Behaviour*>(c))
      if (IsGameScript(*b)) return b;
  return nullptr;
}

void ApplyComponent(engine::Behaviour* b, bool on) {
  if (b) b->SetEnabled(on);
}
void ApplySceneObject(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void ApplyAnimation(engine::Animation* a, bool on) {
  if (!a) return;
  if (on)
    a->Play();
  else
    a->Stop();
}
void ApplyAudio(engine::AudioSource* s, bool on) {
  if (!s) return;
  if (on)
    s->Play();
  else
    s->Stop();
}
}  // namespace

void TriggerSwitch::Start() {
  // A look assigned in the scene wins; the child lookup only fills an empty reference, and a look
  // that is still missing is skipped by SpritesView.
  if (!spriteOn)
    if (engine::Transform* t = transform()->Find("on")) spriteOn = t->gameObject();
  if (!spriteOff)
    if (engine::Transform* t = transform()->Find("off")) spriteOff = t->gameObject();
  // Only the looks are set here. The entries of actives are not driven until the first real change
  // of state.
  SpritesView(false);
}

void TriggerSwitch::SetSwitch(bool value) {
  if (value == _switch) return;
  // Stored before the entries are driven, because Drive reads _switch to decide whether a delay
  // applies.
  _switch = value;
  SpritesView(value);
  // A turnOff entry is the mirror image: switching on gives on = false for its target, switching
  // off gives on = true.
  for (const ActionObject& entry : actives) {
    bool on =
        (value && entry.action == ActionType::turnOn) || (!value && entry.action == ActionType::turnOff);
    Drive(entry, on);
  }
}

void TriggerSwitch::SpritesView(bool value) {
  if (spriteOn) spriteOn->SetActive(value);
  if (spriteOff) spriteOff->SetActive(!value);
}

// For example, a turnOff entry with turnAfterTime 2 disables its target 2 s after the switch turns
// on, and enables it again without a wait when the switch turns off. A zero or negative
// turnAfterTime means no wait.
void TriggerSwitch::Drive(const ActionObject& entry, bool on) {
  engine::GameObject* target = entry.target.get();
  if (!target) {
    engine::Log::Warning(
        engine::Format("[{0}:FxTriggerBase] an entry of actives has no target; skipped", name()));
    return;
  }
  // Only a switch-on waits; switching off reverses everything at once.
  float delay = _switch && entry.turnAfterTime > 0 ? entry.turnAfterTime : 0;
  switch (entry.component) {
    case ComponentType::Script:
      if (delay > 0)
        StartCoroutine(SwichDelayComponent(FirstScript(*target), delay, on));
      else
        ApplyComponent(FirstScript(*target), on);
      break;
    case ComponentType::SceneObject:
      if (delay > 0)
        StartCoroutine(SwichDelaySceneObject(target, delay, on));
      else
        ApplySceneObject(target, on);
      break;
    case ComponentType::Animation:
      if (delay > 0)
        StartCoroutine(SwichDelayAnimation(target->GetComponent<engine::Animation>(), delay, on));
      else
        ApplyAnimation(target->GetComponent<engine::Animation>(), on);
      break;
    case ComponentType::Audio:
      if (delay > 0)
        StartCoroutine(SwichDelayAudio(target->GetComponent<engine::AudioSource>(), delay, on));
      else
        ApplyAudio(target->GetComponent<engine::AudioSource>(), on);
      break;
  }
}

// The four delayed variants take a Ref and call get() only after the wait, so the null test in the
// Apply function sees the target as it is then, not as it was when the wait began.
engine::Co TriggerSwitch::SwichDelayComponent(engine::Ref<engine::Behaviour> component, float time,
                                              bool action) {
  co_await engine::Seconds(time);
  ApplyComponent(component.get(), action);
}

engine::Co TriggerSwitch::SwichDelaySceneObject(engine::Ref<engine::GameObject> target, float time,
                                                bool action) {
  co_await engine::Seconds(time);
  ApplySceneObject(target.get(), action);
}

engine::Co TriggerSwitch::SwichDelayAnimation(engine::Ref<engine::Animation> anim, float time, bool action) {
  co_await engine::Seconds(time);
  ApplyAnimation(anim.get(), action);
}

engine::Co TriggerSwitch::SwichDelayAudio(engine::Ref<engine::AudioSource> audio, float time, bool action) {
  co_await engine::Seconds(time);
  ApplyAudio(audio.get(), action);
}

engine::Co TriggerSwitch::ActivateSwitcher() {
  // With switchTime 0.2 and a watch started at 10.0, the deadline is 10.2. If nothing is detected,
  // the first tick later than that, at about 10.3, turns the switch off.
  double deadline = this->time().time + switchTime;
  for (;;) {
    double now = this->time().time;
    if (isInside) {
      // A detection restarts the full switchTime, so the time is counted from the last tick that
      // saw something inside.
      deadline = now + switchTime;
    } else if (now > deadline) {
      SetSwitch(false);
      co_return;
    }
    co_await engine::Seconds(UPDATE_WAIT_TIME);
  }
}

void TriggerSwitch::Detected() {
  SetSwitch(true);
  isInside = true;
}

// isInside is cleared first, so that a watch, whether new or already running, stops extending its
// deadline.
void TriggerSwitch::Missed() {
  isInside = false;
  if (isSwitcher && _switch) StartCoroutine(ActivateSwitcher());
}

namespace {
// The numbers must stay equal to the enumerator values in the header.
const auto kComponentType = engine::RegisterEnum<ComponentType>(
    "ComponentType", {{"Script", 0}, {"SceneObject", 1}, {"Animation", 2}, {"Audio", 3}});
const auto kActionType = engine::RegisterEnum<ActionType>("ActionType", {{"turnOn", 0}, {"turnOff", 1}});
const auto kActionObject = engine::Register<ActionObject>("ActionObject")
                               .Field("component", &ActionObject::component)
                               .Field("action", &ActionObject::action)
                               .Field("target", &ActionObject::target)
                               .Field("turnAfterTime", &ActionObject::turnAfterTime);
}  // namespace

}  // namespace Vantor::Game::Trigger
