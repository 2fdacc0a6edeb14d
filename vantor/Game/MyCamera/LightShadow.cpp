/*
 * Sets the shadow mode of the object's light once, in Start: hard shadows when the view record
 * asks for them, none otherwise. Without a record, the light keeps the mode it had.
 */
#include "vantor/Game/MyCamera/LightShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/render/Light.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

namespace Vantor::Game::MyCamera {

void LightShadow::Start() {
  auto* light = GetComponent<engine::Light>();
  if (!light || !_prefView) return;
  light->SetShadows(_prefView->IsShadowLight() ? engine::LightShadows::Hard : engine::LightShadows::None);
}

namespace {
const auto kReg = engine::Register<LightShadow, engine::Behaviour>("LightShadow")
                      .Field("_prefView", &LightShadow::_prefView);
}

}  // namespace Vantor::Game::MyCamera
