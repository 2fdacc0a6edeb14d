/*
 * Start launches a coroutine that waits `time` seconds and then has FxLoaderView load the scene.
 * sceneName is read after the wait, so it may still be changed until then.
 */
#include "vantor/Game/Fx/FxChoiceSceneLoad.h"

#include "engine/core/Register.h"
#include "vantor/Game/Fx/FxLoaderView.h"

namespace Vantor::Game::Fx {

void FxChoiceSceneLoad::Start() { StartCoroutine(LoadLater()); }

engine::Co FxChoiceSceneLoad::LoadLater() {
  co_await engine::Seconds(time);
  FxLoaderView::LoadScene(*world(), sceneName);
}

namespace {
const auto kReg = engine::Register<FxChoiceSceneLoad, engine::Behaviour>("FxChoiceSceneLoad")
                      .Field("sceneName", &FxChoiceSceneLoad::sceneName)
                      .Field("time", &FxChoiceSceneLoad::time);
}  // namespace

}  // namespace Vantor::Game::Fx
