#pragma once
// The tree editor's host: node windows on a scrollable grid, connections
// lit by what ran, popup menus, the insertion and removal animations, and
// saving every edit into the tree's text resource file (written to a
// temporary file, then renamed over it). It edits a tree in place: the
// running tree of a runner (edits apply at its next tick) or one it built.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "vantor/Game/Behavior/Window/IEditWindow.h"
#include "vantor/Game/Behavior/Window/UnitArrang.h"

namespace engine {
class GameObject;
}

namespace Vantor::Game::Behavior {
class BehaviorAI;
class Behaviors;
}  // namespace Vantor::Game::Behavior

namespace Vantor::Game::Behavior::Window {

class TreeEditor : public IEditWindow {
 public:
  /// Edits the running tree of `runner`; its resource file lies under `contentRoot`.
  TreeEditor(BehaviorAI& runner, std::string contentRoot);
  /// Builds a tree from the file `treeFile` (bound to `obj`'s components
  /// when given) and edits it; `tree()` is nullptr when the build failed.
  TreeEditor(const std::string& treeFile, engine::GameObject* obj);
  ~TreeEditor() override;
  TreeEditor(const TreeEditor&) = delete;
  TreeEditor& operator=(const TreeEditor&) = delete;

  /// One GUI pass: lays out and draws the tree, runs the menus and the
  /// animations by `dt` seconds of real time.
  void OnGUI(engine::ImmediateGui& gui, float dt);
  /// Runs the edited tree's root once now (the step key).
  void Step();

  Behaviors* tree() const;
  /// The file edits are written to.
  const std::string& file() const { return file_; }
  /// The laid-out size of the tree (for the host's scroll area).
  engine::Vec2 areaSize() const { return arrang_ ? arrang_->areaSize : engine::Vec2(0); }
  const UnitArrang* arrangement() const { return arrang_.get(); }
  /// What the last save said ("saved ..." or the error).
  const std::string& status() const { return status_; }
  int saves() const { return saves_; }
  /// Ticks run with Step.
  int steps() const { return steps_; }

  // --- IEditWindow ---------------------------------------------------------------
  std::string GetAssetTextPath(const engine::TextAsset& txt) override;
  const ComponentsManager* components() override { return catalogue_.get(); }
  bool SaveAsset(const engine::XmlDocument& xml, const engine::TextAsset* txt) override;
  engine::ImmediateGui* gui() override { return gui_; }
  void DrawBezier(const engine::GuiRect& currentRect, const engine::GuiRect& r, float visibleScale,
                  float usedColorScale, float offsetUp) override;
  void FadeOffUnits(float time) override;
  void WaitEventFadeOff(std::function<void()> action) override;
  void AnimButtonsAdds(float size, std::function<void(float)> refresh) override;
  void AnimateRemoveUnit(Components::BComponent* removeUnit, std::function<void()> endAnimEvent) override;
  void MenuActionMore(Choice evt) override;
  void MenuActionDelete(std::function<void()> evt, const std::string& actionName) override;
  void MenuMoreComponent(Choice evt) override;
  void MenuMoreComponentRandom(Choice evt, Components::BComponent* unit) override;
  void MenuComponentDelete(std::function<void()> evt, const std::string& name) override;
  void MenuComponentAdd(Choice evt) override;

  /// The entries of the add menu: (label, choice) pairs.
  std::vector<std::pair<std::string, std::string>> AddChoices() const;

 private:
  struct PendingMenu {
    std::string id;
    std::vector<std::string> labels;
    std::vector<std::string> choices;
    Choice pick;
    std::vector<std::pair<std::string, float*>> numbers;
  };
  struct Anim {
    float t = 0, duration = 0.25f;
    std::function<void(float)> step;  // 0..1
    std::function<void()> done;
  };
  void OpenMenu(PendingMenu menu);
  void RunMenu();
  void RunAnimations(float dt);
  void Install();

  engine::Ref<BehaviorAI> runner_;
  std::unique_ptr<Behaviors> own_;
  std::unique_ptr<engine::TextAsset> ownText_;
  engine::TextAsset* text_ = nullptr;
  std::unique_ptr<ComponentsManager> catalogue_;
  std::unique_ptr<UnitArrang> arrang_;
  engine::ImmediateGui* gui_ = nullptr;
  std::string contentRoot_;
  std::string file_;
  std::string status_;
  int saves_ = 0;
  int steps_ = 0;
  std::optional<PendingMenu> menu_;
  std::vector<Anim> anims_;
  float unitVisible_ = 1;
  float fadeLeft_ = 0, fadeTime_ = 0;
  std::vector<std::function<void()>> afterFade_;
};

}  // namespace Vantor::Game::Behavior::Window
