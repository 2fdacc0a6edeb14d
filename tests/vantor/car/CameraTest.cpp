#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "vantor/Game/MyCamera/CameraMove.h"
#include "vantor/Game/MyCamera/CameraShake.h"
#include "vantor/Game/MyCamera/CameraSound.h"

using namespace engine;
using Vantor::Game::MyCamera::CameraMove;
using Vantor::Game::MyCamera::CameraShake;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(CameraMove, FollowsOnTheGroundPlaneAndStopsWhenTheCarIsGone) {
  World w;
  GameObject* car = w.CreateGameObject("car");
  car->SetTag("Player");
  GameObject* cam = w.CreateGameObject("camera");
  cam->transform()->SetPosition(Vec3(2, 5, -6));
  cam->AddComponent<CameraMove>();
  w.Frame(0.02f);
  ExpectNear(cam->transform()->position(), Vec3(2, 5, -6));

  car->transform()->SetPosition(Vec3(10, 3, 20));
  w.Frame(0.02f);
  // The car's height plays no part; the camera keeps its own.
  ExpectNear(cam->transform()->position(), Vec3(12, 5, 14));

  w.Destroy(car);
  w.Frame(0.02f);
  w.Frame(0.02f);
  ExpectNear(cam->transform()->position(), Vec3(12, 5, 14));
}

TEST(CameraShake, ShakesForItsTimeFreezesWhilePausedAndKeepsItsPhases) {
  World w;
  GameObject* cam = w.CreateGameObject("camera");
  cam->SetTag("MainCamera");
  GameObject* fx = w.CreateGameObject("fx");
  fx->SetActive(false);
  auto* shake = fx->AddComponent<CameraShake>();
  shake->maxTimeActive = 0.25f;
  fx->SetActive(true);
  EXPECT_FLOAT_EQ(shake->currentTimeActive, 0.25f);

  auto offset = [](float xDeg, float yDeg) {
    return Vec3(std::sin(xDeg * Math::Deg2Rad), std::sin(yDeg * Math::Deg2Rad), 0) * 0.15f;
  };
  w.Frame(0.125f);
  Vec3 expected = offset(312.5f, 500);
  ExpectNear(cam->transform()->position(), expected);

  w.time().timeScale = 0;
  w.Frame(0.125f);
  ExpectNear(cam->transform()->position(), expected);
  EXPECT_FLOAT_EQ(shake->currentTimeActive, 0.125f);

  w.time().timeScale = 1;
  w.Frame(0.125f);
  expected += offset(625, 1000);
  ExpectNear(cam->transform()->position(), expected);
  w.Frame(0.125f);  // the shake has run out
  ExpectNear(cam->transform()->position(), expected);

  // A new activation carries the phases on.
  fx->SetActive(false);
  fx->SetActive(true);
  w.Frame(0.125f);
  expected += offset(937.5f, 1500);
  ExpectNear(cam->transform()->position(), expected);
}

TEST(CameraSound, SetsTheListenerToFullVolume) {
  World w;
  AudioListener::SetVolume(w, 0.2f);
  w.CreateGameObject("camera")->AddComponent<CameraSound>();
  w.Frame(0.02f);
  EXPECT_FLOAT_EQ(AudioListener::volume(w), 1.0f);
}
