/*
 * Enables one of two follow components according to the camera view in the options record. Awake
 * checks its references before it changes anything, so an early return leaves both components and
 * the camera's transform as they were.
 */
#include "vantor/Game/MyCamera/CameraViewSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"

namespace Vantor::Game::MyCamera {

void CameraViewSwitch::Awake() {
  if (!_prefOptions) {
    engine::Log::Error(engine::Format("[CameraViewSwitch] {0}: the options record is missing", name()));
    return;
  }
  const bool up = _prefOptions->CamView() == Preferences::PrefDatasOptions::CameraView::Up;
  if (up && !_up) {
    engine::Log::Error(
        engine::Format("[CameraViewSwitch] {0}: no follow component for the view from above", name()));
    return;
  }
  if (_back) _back->SetEnabled(!up);
  if (_up) _up->SetEnabled(up);
  // A follow component that measures its offset from the camera's starting position has to find
  // the camera already here. The back view keeps the placement the scene gave it.
  if (up) {
    transform()->SetPosition(_upPosition);
    transform()->SetEulerAngles(_upAngles);
  }
}

namespace {
const auto kReg = engine::Register<CameraViewSwitch, engine::Behaviour>("CameraViewSwitch")
                      .Field("_prefOptions", &CameraViewSwitch::_prefOptions)
                      .Field("_back", &CameraViewSwitch::_back)
                      .Field("_up", &CameraViewSwitch::_up)
                      .Field("_upPosition", &CameraViewSwitch::_upPosition)
                      .Field("_upAngles", &CameraViewSwitch::_upAngles);
}  // namespace

}  // namespace Vantor::Game::MyCamera
