#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/rx/Subscription.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vantor::Game::Loader {

/// The progress loader a menu creates when the player leaves a scene: it
/// survives the scene change, shows "Loading N", restores the time scale
/// when the new scene is in and removes itself 2 s later.
class LoaderUnit : public engine::Behaviour {
 public:
  static constexpr float kRemoveDelay = 2;

  void Awake() override;
  /// Starts loading `name` in place of the current scene; `isShow` false
  /// hides the panel so that only the progress text remains.
  void LoadScene(const std::string& name, bool isShow);
  /// "Loading N" with N the progress in percent, truncated.
  void ShowProgress(float progress);
  /// Creates a loader from `loaderTemplate` at `position` with no rotation;
  /// nullptr (logged with the asking object's name) when the template is
  /// missing or has no LoaderUnit.
  static LoaderUnit* CreateFrom(const engine::Component& asking, const engine::GameObject* loaderTemplate,
                                const engine::Vec3& position);

  engine::Ref<engine::RectTransform> _panel;
  engine::Ref<engine::Text> _txt;

 private:
  engine::rx::Subscription progress_;
};

}  // namespace Vantor::Game::Loader
