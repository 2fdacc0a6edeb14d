/*
 * Shakes the camera tagged "MainCamera" for a limited stretch of game time. OnEnable refills the
 * countdown and looks the camera up; LateUpdate then runs the countdown down and adds a two-axis
 * sine offset to the camera's position.
 */
#include "vantor/Game/MyCamera/CameraShake.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace Vantor::Game::MyCamera {

void CameraShake::OnEnable() {
  currentTimeActive = maxTimeActive;
  engine::GameObject* cam = world()->FindWithTag("MainCamera");
  mainCamera = cam ? cam->transform() : nullptr;
}

void CameraShake::LateUpdate() {
  const engine::Time& t = time();
  if (t.timeScale == 0 || currentTimeActive <= 0) return;
  currentTimeActive -= t.deltaTime;
  // At shakeScale 1 the x phase gains 2500 degrees a second, about 7 swings, and y 4000, about 11.
  xDegres += t.deltaTime * 2500 * shakeScale;
  yDegres += t.deltaTime * 4000 * shakeScale;
  if (!mainCamera) return;
  using engine::Math::Deg2Rad;
  engine::Vec3 offset(std::sin(xDegres * Deg2Rad), std::sin(yDegres * Deg2Rad), 0);
  mainCamera->SetPosition(mainCamera->position() + offset * 0.15f);
}

namespace {
const auto kReg = engine::Register<CameraShake, engine::Behaviour>("CameraShake")
                      .Field("shakeScale", &CameraShake::shakeScale)
                      .Field("maxTimeActive", &CameraShake::maxTimeActive);
}

}  // namespace Vantor::Game::MyCamera
