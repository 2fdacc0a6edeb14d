/*
 * Checks the camera components by stepping a small world frame by frame and comparing positions,
 * field of view, volume and shadow mode with values worked out by hand. The plain tests build
 * their own world; the chase camera tests share a fixture that pins the car in place while keeping
 * its velocity, so the camera can settle as if the car were driving. Components that need
 * references or settings get them before their object is activated or its construction finished.
 * Expected positions often build on the previous step, so the order of frames within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "vantor/Game/MyCamera/CameraCar.h"
#include "vantor/Game/MyCamera/CameraMove.h"
#include "vantor/Game/MyCamera/CameraShake.h"
#include "vantor/Game/MyCamera/CameraSound.h"
#include "vantor/Game/MyCamera/LightShadow.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

using namespace engine;
using Vantor::Game::MyCamera::CameraMove;
using Vantor::Game::MyCamera::CameraShake;
using Vantor::Game::MyCamera::LightShadow;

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
  // This frame runs with the car still at the origin, which makes the offset to keep (2, -6) on x
  // and z; with the car at (10, 20) that gives (12, 14).
  w.Frame(0.02f);
  ExpectNear(cam->transform()->position(), Vec3(2, 5, -6));

  car->transform()->SetPosition(Vec3(10, 3, 20));
  w.Frame(0.02f);
  // The car's height plays no part; the camera keeps its own.
  ExpectNear(cam->transform()->position(), Vec3(12, 5, 14));

  w.Destroy(car);
  w.Frame(0.02f);
  // A second frame, so that at least one runs with the car gone even if its removal waits for the
  // end of the first.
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
  // The phases advance by 2500 and 4000 degrees per second of game time, so 0.125 s gives 312.5
  // and 500. The offset is then about (-0.111, 0.096, 0).
  Vec3 expected = offset(312.5f, 500);
  ExpectNear(cam->transform()->position(), expected);

  w.time().timeScale = 0;
  w.Frame(0.125f);
  ExpectNear(cam->transform()->position(), expected);
  EXPECT_FLOAT_EQ(shake->currentTimeActive, 0.125f);

  w.time().timeScale = 1;
  w.Frame(0.125f);
  // Each frame's offset is added to where the camera already is, not to a rest position, so the
  // expected value accumulates. The paused frame must not have moved the phases, or 625 and 1000
  // would be off.
  expected += offset(625, 1000);
  ExpectNear(cam->transform()->position(), expected);
  w.Frame(0.125f);  // the shake has run out
  ExpectNear(cam->transform()->position(), expected);

  // A new activation carries the phases on.
  fx->SetActive(false);
  fx->SetActive(true);
  w.Frame(0.125f);
  // The phases go on from 625 and 1000: neither the frame after the shake ran out nor the new
  // activation changed them.
  expected += offset(937.5f, 1500);
  ExpectNear(cam->transform()->position(), expected);
}

TEST(CameraSound, SetsTheListenerToFullVolume) {
  World w;
  // Starts away from full volume, so the 1.0 below can only come from the component.
  AudioListener::SetVolume(w, 0.2f);
  w.CreateGameObject("camera")->AddComponent<CameraSound>();
  w.Frame(0.02f);
  EXPECT_FLOAT_EQ(AudioListener::volume(w), 1.0f);
}

namespace {

class ChaseCamera : public ::testing::Test {
 protected:
  ChaseCamera() {
    carObj = w.CreateGameObject("car");
    body = carObj->AddComponent<Rigidbody>();
    body->useGravity = false;
    GameObject* camObj = w.CreateUnderConstruction("camera");
    camObj->SetTag("MainCamera");
    // Off to one side and too high, so the tests see the camera find its place rather than start
    // in it.
    camObj->transform()->SetPosition(Vec3(3, 4, -2));
    camera = camObj->AddComponent<Camera>();
    chase = camObj->AddComponent<CameraCar>();
    chase->car = carObj->transform();
    chase->camTransform = camObj->transform();
    chase->cameraMain = camera;
    w.FinishConstruction(camObj);
  }
  void Run(float seconds) {
    // Run(8) is 400 frames, long enough for the damped motion to settle within ExpectNear's
    // tolerance; Run(0.1f) is 5.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      body->SetVelocity(velocity);
      carObj->transform()->SetPosition(Vec3(0));  // hold the car in place, keep its velocity
      w.Frame(0.02f);
    }
  }
  /// The camera relative to the car (the car moves a little within each frame).
  Vec3 CameraPos() const { return chase->camTransform->position() - carObj->transform()->position(); }

  World w;
  GameObject* carObj;
  Rigidbody* body;
  Camera* camera;
  CameraCar* chase;
  Vec3 velocity{0};
};

TEST_F(ChaseCamera, SettlesBehindAndAboveTheCarLookingAtIt) {
  Run(8);
  ExpectNear(CameraPos(), Vec3(0, 1.4f, -6.4f));
  Vec3 toCar = Math::Normalized(-CameraPos());
  EXPECT_GT(Math::Dot(chase->camTransform->forward(), toCar), 0.9999f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
}

TEST_F(ChaseCamera, FieldOfViewWidensWithSpeed) {
  // A speed of 20 adds 10 degrees to the 60 seen at rest, and does so within five frames.
  velocity = Vec3(0, 0, 20);
  Run(0.1f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 70);
}

TEST_F(ChaseCamera, TurnsAboutWhileTheCarReversesUnlessRotateIsOff) {
  velocity = Vec3(0, 0, -2);
  Run(8);
  ExpectNear(CameraPos(), Vec3(0, 1.4f, 6.4f));
  chase->rotate = false;
  // The car still reverses at 2 here, so the camera's return behind it comes from rotate alone.
  Run(8);
  ExpectNear(CameraPos(), Vec3(0, 1.4f, -6.4f));
  // Slower than 0.5 backwards is not reversing.
  chase->rotate = true;
  velocity = Vec3(0, 0, -0.4f);
  Run(8);
  ExpectNear(CameraPos(), Vec3(0, 1.4f, -6.4f));
}

// A turned car: the camera settles behind it; each frame it turns by
// rotationDamping x dt of the remaining angle along the shorter arc and
// climbs by heightDamping x dt of the remaining height.
TEST_F(ChaseCamera, FollowsATurnedCarAtItsDampingRatesAlongTheShorterArc) {
  carObj->transform()->SetRotation(Math::Euler(0, 90, 0));
  Run(8);
  ExpectNear(CameraPos(), Vec3(-6.4f, 1.4f, 0));

  carObj->transform()->SetRotation(Math::Euler(0, 350, 0));  // 100 degrees back, 260 on
  Vec3 raised = chase->camTransform->position();
  raised.y = 5;
  chase->camTransform->SetPosition(raised);
  w.Frame(0.02f);
  // From 90 to 350 degrees the shorter arc is -100. One frame turns 100 * 3 * 0.02 = 6 degrees of
  // it, to a yaw of 84, and the height drops by 3.6 * 2 * 0.02 = 0.144, to 4.856.
  const float yaw = (90 - 100 * 3 * 0.02f) * Math::Deg2Rad;
  ExpectNear(CameraPos(), Vec3(-std::sin(yaw) * 6.4f, 5 + (1.4f - 5) * 2 * 0.02f, -std::cos(yaw) * 6.4f));
}

TEST(LightShadowSwitch, FollowsTheViewRecord) {
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  for (bool on : {true, false}) {
    Vantor::Game::Preferences::PrefDatasView stored;
    stored.SetIsShadowLight(on);
    Vantor::Game::Preferences::PrefDatasView view;  // reads the stored value on first use
    World w;
    GameObject* go = w.CreateUnderConstruction("light");
    auto* light = go->AddComponent<Light>();
    // The light starts in a mode other than the expected one, so the check fails if LightShadow
    // leaves it alone. Soft is never expected: shadows switched on must come out as Hard.
    light->SetShadows(on ? LightShadows::None : LightShadows::Soft);
    go->AddComponent<LightShadow>()->_prefView = &view;
    w.FinishConstruction(go);
    w.Frame(0.02f);
    EXPECT_EQ(light->shadows(), on ? LightShadows::Hard : LightShadows::None);
  }
}

}  // namespace
