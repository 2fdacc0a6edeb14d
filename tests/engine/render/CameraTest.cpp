/*
 * Checks how a camera turns pixels into world rays and back, how the main camera is chosen, and
 * how the screen keeps its size and mode. The camera cases share a fixture that builds a new world
 * with one tagged camera for each test. The camera takes its aspect from that world's Screen, so a
 * resize there changes its rays. Refused requests are checked twice: by the captured log and by
 * the state they must leave alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraFixture : ::testing::Test {
  World world;
  Camera* cam = nullptr;
  void SetUp() override {
    GameObject* go = world.CreateGameObject("cam");
    go->SetTag("MainCamera");
    cam = go->AddComponent<Camera>();
  }
};

}  // namespace

TEST_F(CameraFixture, RaysThroughScreenPoints) {
  // Default screen 1280x720, field of view 60 degrees, looking along +Z.
  const float t = std::tan(30.0f * Math::Deg2Rad);
  // The tangent is about 0.577 and the aspect about 1.778, so the top right corner looks along
  // (1.026, 0.577, 1) before normalising.
  const float aspect = 1280.0f / 720.0f;
  struct Case {
    Vec2 pixel;
    Vec3 localDir;
  } cases[] = {
      {{640, 360}, {0, 0, 1}},
      {{1280, 720}, {t * aspect, t, 1}},
      {{0, 0}, {-t * aspect, -t, 1}},
      {{640, 720}, {0, t, 1}},
  };
  for (const Case& c : cases) {
    Ray r = cam->ScreenPointToRay(c.pixel);
    ExpectNear(r.direction, Math::Normalized(c.localDir));
    // The ray starts on the near plane, not at the camera. localDir has z = 1, so scaling it by
    // the near distance gives the point at that depth.
    ExpectNear(r.origin, c.localDir * cam->nearClipPlane());
  }
}

TEST_F(CameraFixture, RayFollowsTheCameraPoseAndTheScreenSize) {
  cam->transform()->SetPosition({1, 2, 3});
  cam->transform()->SetRotation(Math::Euler(0, 90, 0));  // looks along +X
  Ray centre = cam->ScreenPointToRay(Vec2(640, 360));
  ExpectNear(centre.direction, {1, 0, 0});
  // The near plane lies 0.3 along the view direction, now +X, which moves x from 1 to 1.3.
  ExpectNear(centre.origin, Vec3(1.3f, 2, 3));

  world.System<Screen>().SetResolution(400, 400, false);
  Ray right = cam->ScreenPointToRay(Vec2(400, 200));
  float t = std::tan(30.0f * Math::Deg2Rad);
  ExpectNear(right.direction, Math::Normalized(Vec3(1, 0, -t)));  // aspect 1: right edge turns towards -Z
}

TEST_F(CameraFixture, WorldToScreenPointInvertsTheRay) {
  cam->transform()->SetPosition({-2, 1, 0});
  cam->transform()->SetRotation(Math::Euler(10, 30, 0));
  cam->SetFieldOfView(70);
  for (Vec2 px : {Vec2(100, 50), Vec2(640, 360), Vec2(1200, 700)}) {
    Ray r = cam->ScreenPointToRay(px);
    // A point 25 units along the ray must project back to the pixel the ray came from. The pixels
    // away from the centre would expose a swapped axis or sign.
    Vec3 s = cam->WorldToScreenPoint(r.GetPoint(25));
    EXPECT_NEAR(s.x, px.x, 1e-2f);
    EXPECT_NEAR(s.y, px.y, 1e-2f);
    EXPECT_GT(s.z, 0);
  }
}

TEST_F(CameraFixture, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(world), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(world), nullptr);

  GameObject* other = world.CreateGameObject("other");
  Camera* untagged = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), nullptr) << "an untagged camera is never the main one";

  GameObject* second = world.CreateGameObject("second");
  second->SetTag("MainCamera");
  Camera* c2 = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), c2);
  cam->SetEnabled(true);
  // The second camera stays tagged and enabled; its inactive object alone is enough to rule it
  // out.
  second->SetActive(false);
  EXPECT_EQ(Camera::main(world), cam);
  (void)untagged;
}

TEST_F(CameraFixture, FieldOfViewRefusesNonFiniteValues) {
  LogCapture log;
  cam->SetFieldOfView(NAN);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 60);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Camera.SetFieldOfView] cam: the field of view must be a finite number"));
  // A finite value outside the range is clamped, not refused: 500 becomes 179.
  cam->SetFieldOfView(500);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 179);
}

TEST(Screen, RefusesSizesThatAreNotPositive) {
  World world;
  Screen& s = world.System<Screen>();
  EXPECT_EQ(s.width(), 1280);
  EXPECT_EQ(s.height(), 720);
  LogCapture log;
  // The request is dropped as a whole: the bad width also keeps full screen from being turned on.
  s.SetResolution(0, 600, true);
  EXPECT_EQ(s.currentResolution(), (Resolution{1280, 720, 60}));
  EXPECT_FALSE(s.fullScreen());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Screen.SetResolution] Refused resolution 0x600"));
  s.SetResolution(1920, 1080, true);
  EXPECT_EQ(s.width(), 1920);
  EXPECT_TRUE(s.fullScreen());
}

TEST(Screen, LeavingFullScreenReturnsToTheWindowsSize) {
  World world;
  Screen& s = world.System<Screen>();
  s.SetSize(1000, 700);  // the player resized the window
  s.SetFullScreen(true);
  // This size arrives during full screen, so it must not replace the remembered 1000x700.
  s.SetSize(1920, 1080);  // the window fills the desktop
  EXPECT_TRUE(s.fullScreen());
  s.SetFullScreen(false);
  EXPECT_FALSE(s.fullScreen());
  EXPECT_EQ(s.width(), 1000);
  EXPECT_EQ(s.height(), 700);
}

TEST(Screen, KeepsItsModeWhenTheDisplayRefuses) {
  struct Refusing : ScreenDisplay {
    int calls = 0;
    bool ApplyResolution(int, int, bool) override { return ++calls, false; }
    bool ApplyVSync(bool) override { return ++calls, false; }
  } display;
  World world;
  Screen& s = world.System<Screen>();
  // The display is declared before the world and so destroyed after it, which keeps this pointer
  // valid while the screen exists.
  s.SetDisplay(&display, true);
  LogCapture log;
  s.SetResolution(800, 600, false);
  EXPECT_EQ(display.calls, 1);
  EXPECT_EQ(s.width(), 1280);
  s.SetVSync(false);
  EXPECT_EQ(display.calls, 2);
  EXPECT_TRUE(s.vSync());
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "[Screen.SetVSync] The display refused to turn vertical sync off"));
}
