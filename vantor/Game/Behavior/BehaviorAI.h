#pragma once
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Behavior/Behaviors.h"

namespace Vantor::Game::Behavior {

namespace Window {
class UnitArrang;
}

/// Owns one behaviour tree, built from its XML text resource before the
/// first frame and ticked at most once per waitTime seconds of game time.
/// The tree's actions call the other components of this scene object.
class BehaviorAI : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

  /// Rebuilds the tree; a build that fails keeps the current one.
  void MakeBehaviour();
  /// A tree from this runner's resource, object, waitTime and mode; nullptr
  /// when the build fails. `arrang` is the editor's arrangement, or nullptr.
  std::unique_ptr<Behaviors> MakeNewBehaviors(Window::UnitArrang* arrang);

  /// The built tree; nullptr until built and when building failed.
  Behaviors* behaviour() const { return _behavior.get(); }

  engine::Ref<engine::TextAsset> xmlAI;
  /// On: full mode (each tick runs the tree to its end); off: step mode.
  bool updateAllTree = false;
  /// Seconds of game time between two ticks.
  float waitTime = 0;

 private:
  std::unique_ptr<Behaviors> _behavior;
};

}  // namespace Vantor::Game::Behavior
