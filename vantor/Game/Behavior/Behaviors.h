#pragma once
// One behaviour tree of a scene object: its root, the components its actions
// may call, the tick timer and the editor's clipboard.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/xml/XmlDocument.h"
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior {

namespace Components::Composites {
class RootSelector;
}
namespace Window {
class UnitArrang;
}

class Behaviors {
 public:
  /// Builds the tree from the text resource (with an editor arrangement,
  /// from the file behind it). A missing or empty text gives a tree without
  /// root; faults that fail the build are logged and leave buildFailed() set.
  Behaviors(engine::TextAsset* txt, engine::GameObject* obj, float waitTime, bool updateAllTree,
            Window::UnitArrang* arrang);
  ~Behaviors();
  Behaviors(const Behaviors&) = delete;
  Behaviors& operator=(const Behaviors&) = delete;

  /// The element dispatcher: builds the node kind named by the element, or
  /// logs "I did not find the item: {0}" and builds nothing.
  static Components::BComponentPtr BuildComponent(const engine::XmlNode& xmlNode,
                                                  Components::BComponent* parent, Behaviors* behaviors);
  /// Every component of the object except the runners (exactly BehaviorAI),
  /// in the object's order.
  static std::vector<engine::Ref<engine::Component>> FindComponents(const engine::GameObject& obj);
  /// The first of components() whose type name is exactly `name`.
  engine::Component* FindComponent(std::string_view name) const;

  /// The timed tick, called every frame: ticks the root when game time has
  /// passed currentTime, then waits waitTime seconds.
  void Update();
  /// Ticks the root once now and restarts the wait (the editor's step).
  void TickNow();

  const std::shared_ptr<Components::Composites::RootSelector>& root() const { return root_; }
  Components::Composites::RootSelector* rootComponent() const { return root_.get(); }
  float waitTime() const { return waitTime_; }
  float currentTime() const { return currentTime_; }
  const engine::TextAsset* xmlAI() const { return xmlAI_.get(); }
  const std::vector<engine::Ref<engine::Component>>& components() const { return components_; }
  /// The tree as XML (empty without a root).
  engine::XmlDocument xmlDocAI() const;
  /// Game time of the tree's world, in seconds.
  float gameTime() const;
  /// A tree built without a scene object (a file check) has nothing to
  /// bind its actions to: they keep their names only.
  bool bindsActions() const { return bindsActions_; }

  /// The editor's copied or cut node.
  Components::BComponentPtr clipboard;

  /// A fault that fails the whole build: logged as an error; the build
  /// stops. Without a tree only the log line is written.
  static void FailBuild(Behaviors* behaviors, const std::string& error);
  bool buildFailed() const { return buildFailed_; }

  /// The name of a text resource: its file name without folder and extension.
  static std::string ResourceName(const engine::TextAsset& txt);

 private:
  std::shared_ptr<Components::Composites::RootSelector> root_;
  float waitTime_ = 0;
  float currentTime_ = 0;
  engine::Ref<engine::TextAsset> xmlAI_;
  engine::Ref<engine::GameObject> gameObject_;
  std::vector<engine::Ref<engine::Component>> components_;
  bool buildFailed_ = false;
  bool bindsActions_ = false;
};

}  // namespace Vantor::Game::Behavior
