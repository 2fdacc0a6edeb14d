#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class AudioSource;
}  // namespace engine

namespace Vantor::Game::Trigger {

/// What an entry of a switch drives on its target.
enum class ComponentType { Script = 0, SceneObject = 1, Animation = 2, Audio = 3 };
/// What an entry does when the switch turns on; turning off does the reverse.
enum class ActionType { turnOn = 0, turnOff = 1 };

/// One thing a switch drives.
struct ActionObject {
  ComponentType component = ComponentType::Script;
  ActionType action = ActionType::turnOn;
  engine::Ref<engine::GameObject> target;
  /// Seconds to wait before applying a switch-on (switch-offs apply at once).
  float turnAfterTime = 0;
};

/// The switching both trigger bases share: the on/off state, its looks, the
/// actions it drives and the watch that turns a switcher off again. Each
/// base names the looks and flags its own way in scene data.
class TriggerSwitch : public engine::Behaviour {
 public:
  /// Seconds between two ticks of a watch (and two probes of FxTriggerAction).
  static constexpr float UPDATE_WAIT_TIME = 0.1f;

  /// Finds the looks ("on", "off") and shows "off".
  void Start() override;

  bool Switch() const { return _switch; }
  /// A change shows the matching look and drives every entry of `actives`;
  /// writing the current value does nothing.
  void SetSwitch(bool value);
  void SpritesView(bool value);

  engine::Co SwichDelayComponent(engine::Ref<engine::Behaviour> component, float time, bool action);
  engine::Co SwichDelaySceneObject(engine::Ref<engine::GameObject> target, float time, bool action);
  engine::Co SwichDelayAnimation(engine::Ref<engine::Animation> anim, float time, bool action);
  engine::Co SwichDelayAudio(engine::Ref<engine::AudioSource> audio, float time, bool action);
  /// The switch-off watch: turns the switch off once nothing was detected for
  /// more than switchTime.
  engine::Co ActivateSwitcher();

  // --- scene data (the looks and flags are registered by each base) -----------
  bool isSwitcher = false;
  float switchTime = 0.2f;
  std::vector<ActionObject> actives;
  engine::Ref<engine::GameObject> spriteOn;
  engine::Ref<engine::GameObject> spriteOff;
  bool isInside = false;
  bool _switch = false;

 protected:
  /// A detection found what the switch looks for.
  void Detected();
  /// A detection found nothing: a switcher that is on starts another watch.
  void Missed();

 private:
  void Drive(const ActionObject& entry, bool on);
};

}  // namespace Vantor::Game::Trigger
