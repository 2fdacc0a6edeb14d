/*
 * Changes scenes behind an overlay and takes the overlay away once the new scene is ready to be
 * seen. LoadScene sets isStartHide and hands the name to SetNewSceneName, which shows the overlay
 * and starts the load. The world's sceneLoaded event then leads to OnSceneLoaded, which starts the
 * HideLoader coroutine if the name and the flag match. The listener lives from Awake to OnDestroy.
 */
#include "vantor/Game/Fx/FxLoaderView.h"

#include "engine/anim/Animator.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/render/Camera.h"

namespace Vantor::Game::Fx {

void FxLoaderView::Awake() {
  SingleDontDestroy<FxLoaderView>::Awake();
  // The overlay is the first child, so hiding it leaves the view's own object active.
  if (transform()->childCount() > 0) show = transform()->GetChild(0)->gameObject();
  sceneLoaded_ = world()->sceneLoaded.AddListener([this](const std::string& name) { OnSceneLoaded(name); });
}

void FxLoaderView::OnDestroy() { world()->sceneLoaded.RemoveListener(sceneLoaded_); }

void FxLoaderView::LoadScene(engine::World& world, const std::string& name) {
  if (FxLoaderView* view = instance()) {
    view->isStartHide = true;
    // A case-sensitive substring match: "main_menu" is loaded directly, "level_3" goes through the
    // overlay.
    bool menuOrEnd = name.find("menu") != std::string::npos || name.find("end") != std::string::npos;
    if (world.activeSceneName() != name && !menuOrEnd) {
      view->SetNewSceneName(name);
      return;
    }
  }
  Load(world, name);
}

void FxLoaderView::Load(engine::World& world, const std::string& sceneName) { world.LoadScene(sceneName); }

void FxLoaderView::SetNewSceneName(const std::string& name) {
  SetIsShow(true);
  // Stored before the load starts, because OnSceneLoaded compares the loaded scene's name with it.
  _newSceneName = name;
  Load(*world(), name);
}

bool FxLoaderView::isShow() const { return show && show->activeSelf(); }

void FxLoaderView::SetIsShow(bool value) {
  if (show) show->SetActive(value);
}

void FxLoaderView::OnSceneLoaded(const std::string& name) {
  if (_newSceneName == name && isStartHide) StartCoroutine(HideLoader());
}

engine::Co FxLoaderView::HideLoader() {
  for (;;) {
    // Declared inside the loop so that each new search starts from an empty reference.
    engine::Ref<engine::Animator> fade;
    for (engine::GameObject* go : world()->FindGameObjectsWithTag("fade_start"))
      if (auto* a = go->GetComponent<engine::Animator>()) {
        fade = a;
        break;
      }
    if (!fade) {
      co_await engine::Seconds(kPollSeconds);
      continue;
    }
    while (fade && fade->GetCurrentStateName(0) != "Fade_start") co_await engine::Seconds(kPollSeconds);
    if (fade) break;  // else the animator went away: look again
  }
  // Cleared so that a later load event starts no second hide until LoadScene sets the flag again.
  isStartHide = false;
  SetIsShow(false);
  co_await engine::Seconds(kPollSeconds);
  while (isShow()) {
    SetIsShow(false);
    co_await engine::Seconds(kPollSeconds);
  }
}

void FxLoaderView::LateUpdate() {
  if (engine::Camera* cam = engine::Camera::main(*world())) {
    engine::Vec3 p = cam->transform()->position();
    transform()->SetPosition(engine::Vec3(p.x, p.y, 0));
  }
}

namespace {
const auto kReg =
    engine::Register<FxLoaderView, Singleton::SingleDontDestroy<FxLoaderView>, engine::Behaviour>(
        "FxLoaderView")
        .Field("isStartHide", &FxLoaderView::isStartHide)
        .Property("isShow", &FxLoaderView::isShow);
}  // namespace

}  // namespace Vantor::Game::Fx
