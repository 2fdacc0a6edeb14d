/*
 * Carries a progress display across a scene change. CreateFrom makes the loader from a template
 * and LoadScene then starts the load and subscribes to its progress stream. Each value goes to
 * ShowProgress, and completion restores the time scale and schedules the loader's removal.
 */
#include "vantor/Game/Loader/LoaderUnit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "vantor/Game/Loader/StartUtill.h"

namespace Vantor::Game::Loader {

// The loader has to outlive the scene it was created in, because the load's completion is handled
// here.
void LoaderUnit::Awake() { world()->DontDestroyOnLoad(gameObject()); }

void LoaderUnit::LoadScene(const std::string& name, bool isShow) {
  // Only ever hides: with isShow true the panel keeps the state it has.
  if (!isShow && _panel) _panel->gameObject()->SetActive(false);
  auto op = world()->LoadSceneAsync(name);
  // Logged but not returned from: the stream for a null operation never emits, so the text and
  // time scale stay as they are and the loader is not removed.
  if (!op) engine::Log::Error(engine::Format("[LoaderUnit] {0}: the scene \"{1}\" cannot be loaded", this->name(), name));
  progress_ = StartUtill::ToObservable(this, op)
                  .Subscribe([this](const float& n) { ShowProgress(n); },
                      [this] {
                        // Time scale is global to the world, so a scale set before the load would
                        // otherwise carry over into the new scene.
                        world()->time().timeScale = 1;
                        world()->Destroy(gameObject(), kRemoveDelay);
                      });
}

void LoaderUnit::ShowProgress(float progress) {
  // Truncated, so 0.899 reads 89 and 100 only once done.
  if (_txt) _txt->SetText(engine::Format("Loading {0}", static_cast<int>(progress * 100)));
}

LoaderUnit* LoaderUnit::CreateFrom(const engine::Component& asking, const engine::GameObject* loaderTemplate,
                                   const engine::Vec3& position) {
  if (!loaderTemplate) {
    engine::Log::Error(engine::Format("[{0}] {1}: the loader template is missing", asking.type().name, asking.name()));
    return nullptr;
  }
  engine::GameObject* copy = asking.world()->Instantiate(*loaderTemplate, position, engine::Math::Identity);
  auto* loader = copy ? copy->GetComponent<LoaderUnit>() : nullptr;
  if (!loader) {
    engine::Log::Error(engine::Format("[{0}] {1}: the loader template {2} has no LoaderUnit", asking.type().name,
                                      asking.name(), loaderTemplate->name()));
    // Removes the useless copy, so a failed call leaves no stray object behind.
    if (copy) asking.world()->Destroy(copy);
  }
  return loader;
}

namespace {
const auto kReg = engine::Register<LoaderUnit, engine::Behaviour>("LoaderUnit")
                      .Field("_panel", &LoaderUnit::_panel)
                      .Field("_txt", &LoaderUnit::_txt);
}  // namespace

}  // namespace Vantor::Game::Loader
