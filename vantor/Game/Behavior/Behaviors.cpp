/*
 * Turns XML into a tree of nodes and ticks its root against game time. The constructor parses the
 * text, collects the object's components and hands the root element to BuildComponent, which picks
 * the node kind by element name. The node builders receive this object, so they can search its
 * components and report a fault through FailBuild, whose flag stops further building. Afterwards
 * Update and TickNow run the root and share one deadline, currentTime_.
 */
#include "vantor/Game/Behavior/Behaviors.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "vantor/Game/Behavior/BehaviorAI.h"
#include "vantor/Game/Behavior/Components/Actions/ActionBool.h"
#include "vantor/Game/Behavior/Components/Actions/ActionEnumerator.h"
#include "vantor/Game/Behavior/Components/Actions/ActionProperty.h"
#include "vantor/Game/Behavior/Components/Actions/ActionVoid.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"
#include "vantor/Game/Behavior/Components/Composites/Selector.h"
#include "vantor/Game/Behavior/Components/Composites/Sequence.h"
#include "vantor/Game/Behavior/Components/Decorators/Inverter.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilFalse.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilTrue.h"
#include "vantor/Game/Behavior/Window/UnitArrang.h"

namespace Vantor::Game::Behavior {

using namespace Components;
using namespace Components::Actions;
using namespace Components::Composites;
using namespace Components::Decorators;

Behaviors::Behaviors(engine::TextAsset* txt, engine::GameObject* obj, float waitTime, bool updateAllTree,
                     Window::UnitArrang* arrang)
    : gameObject_(obj), bindsActions_(obj != nullptr) {
  // Returning here leaves buildFailed_ false, with no root, components or wait time set.
  if (!txt || txt->text.empty()) {
    engine::Log::Warning(engine::Format("No xml tree [{0}]", obj ? obj->name() : std::string()));
    return;
  }
  const std::string resource = ResourceName(*txt);
  engine::XmlDocument doc;
  engine::XmlParseResult parsed;
  // With an editor window the document is read from the file behind the asset, not from the text
  // the asset holds.
  if (arrang && arrang->window) {
    const std::string path = arrang->window->GetAssetTextPath(*txt);
    parsed = doc.Load(path);
    if (!parsed) {
      FailBuild(this, engine::Format("Behaviors: xml is malformed [{0}] ({1}): {2}", resource, path,
                                     parsed.Describe()));
      return;
    }
  } else {
    parsed = doc.Parse(txt->text);
    if (!parsed) {
      FailBuild(this, engine::Format("Behaviors: xml is malformed [{0}]: {1}", resource, parsed.Describe()));
      return;
    }
  }

  // The list has to be filled before BuildComponent runs, because action leaves look up their
  // componentName in it while they are built.
  if (obj) components_ = FindComponents(*obj);
  xmlAI_ = txt;

  BComponentPtr last;
  // Other top-level nodes are skipped. If there are several root elements, each is built in turn
  // and the last one becomes the tree.
  for (const auto& n : doc.node().children()) {
    if (!n->IsElement() || n->name() != RootSelector::NAME) continue;
    last = BuildComponent(*n, nullptr, this);
    if (buildFailed_) return;
  }
  if (auto root = std::dynamic_pointer_cast<RootSelector>(last)) {
    root_ = std::move(root);
    root_->updateAllTree = updateAllTree;
    waitTime_ = waitTime;
    return;
  }
  FailBuild(this, engine::Format("Behaviors: xml is invalid - has no root element [{0}]", resource));
}

Behaviors::~Behaviors() = default;

BComponentPtr Behaviors::BuildComponent(const engine::XmlNode& xmlNode, BComponent* parent,
                                        Behaviors* behaviors) {
  // Once a fault is recorded no further node is built, so the first failure ends the work for the
  // whole tree.
  if (behaviors && behaviors->buildFailed_) return nullptr;
  // Only elements are nodes; comments and text are reported by their model names.
  const std::string& n = xmlNode.IsElement() ? xmlNode.name() : std::string();
  if (!n.empty()) {
    if (n == ActionBool::NAME) return ActionBool::Build(xmlNode, parent, behaviors);
    if (n == ActionProperty::NAME) return ActionProperty::Build(xmlNode, parent, behaviors);
    if (n == ActionVoid::NAME) return ActionVoid::Build(xmlNode, parent, behaviors);
    if (n == ActionEnumerator::NAME) return ActionEnumerator::Build(xmlNode, parent, behaviors);
    if (n == RandomSelector::NAME) return RandomSelector::Build(xmlNode, parent, behaviors);
    if (n == RootSelector::NAME) return RootSelector::Build(xmlNode, parent, behaviors);
    if (n == Selector::NAME) return Selector::Build(xmlNode, parent, behaviors);
    if (n == Sequence::NAME) return Sequence::Build(xmlNode, parent, behaviors);
    if (n == Inverter::NAME) return Inverter::Build(xmlNode, parent, behaviors);
    if (n == UntilTrue::NAME) return UntilTrue::Build(xmlNode, parent, behaviors);
    if (n == UntilFalse::NAME) return UntilFalse::Build(xmlNode, parent, behaviors);
  }
  // An unknown element is logged and gives null, but does not set buildFailed_ here.
  engine::Log::Error(engine::Format("I did not find the item: {0}", xmlNode.name()));
  return nullptr;
}

std::vector<engine::Ref<engine::Component>> Behaviors::FindComponents(const engine::GameObject& obj) {
  std::vector<engine::Ref<engine::Component>> out;
  const engine::TypeInfo& runner = engine::TypeOf<BehaviorAI>();
  // Compares the exact type, so a class derived from BehaviorAI stays in the list.
  for (engine::Component* c : obj.components())
    if (&c->type() != &runner) out.emplace_back(c);
  return out;
}

engine::Component* Behaviors::FindComponent(std::string_view name) const {
  return AAction::GetRightMono(name, components_);
}

void Behaviors::Update() {
  const float now = gameTime();
  // The comparison is strict, so a frame in which game time stands still does not tick again, even
  // with a wait of 0. With a wait of 0.5, a tick at 2.0 sets the deadline to 2.5; a frame at 2.5
  // is skipped, and one at 2.6 ticks and sets 3.1. The lateness is not made up.
  if (now > currentTime_) {
    currentTime_ = now + waitTime_;
    if (root_) root_->BehaveResult();
  }
}

void Behaviors::TickNow() {
  // Ignores the deadline but moves it, so the next timed tick comes more than waitTime_ after this
  // step.
  currentTime_ = gameTime() + waitTime_;
  if (root_) root_->BehaveResult();
}

engine::XmlDocument Behaviors::xmlDocAI() const { return root_ ? root_->ToXml() : engine::XmlDocument(); }

float Behaviors::gameTime() const {
  engine::GameObject* go = gameObject_.get();
  // Without an object or a world the time reads 0, so Update does not tick a fresh tree, whose
  // currentTime_ is also 0.
  return go && go->world() ? static_cast<float>(go->world()->time().time) : 0.0f;
}

void Behaviors::FailBuild(Behaviors* behaviors, const std::string& error) {
  engine::Log::Error(error);
  if (behaviors) behaviors->buildFailed_ = true;
}

std::string Behaviors::ResourceName(const engine::TextAsset& txt) {
  // A path such as ai/guard.xml gives guard; an asset without a path falls back to its own name.
  if (txt.assetPath().empty()) return txt.name();
  return std::filesystem::path(txt.assetPath()).stem().string();
}

}  // namespace Vantor::Game::Behavior
