#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/InputWheel/InputManager.h"

using namespace engine;
using Vantor::Game::Car::InputWheel::InputManager;

namespace {

// Screen 1280 x 720: the left half is x < 640, the top fifth y >= 576.
class Steering : public ::testing::Test {
 protected:
  Steering() {
    manager = w.CreateGameObject("input")->AddComponent<InputManager>();
    w.Frame(0.025f);
  }
  void Hold(Vec2 at) {
    input().InjectMousePosition(at);
    input().InjectMouseButton(0, true);
  }
  void Release() { input().InjectMouseButton(0, false); }
  /// Frames of 0.025 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.025f);
  }
  float Axis() const { return rig.car->HorizontalAxis(); }
  InputSystem& input() { return w.System<InputSystem>(); }

  LogCapture quiet;  // the steering line is written every frame
  World w;
  cartest::CarRig rig{w, Vec3(0, 5, 0), false};  // in the air: it steers but does not move off
  InputManager* manager = nullptr;
};

TEST_F(Steering, HoldRampsUpAndClampsOnEachHalf) {
  EXPECT_EQ(InputManager::Instance(), manager);
  LogCapture log;
  Hold({100, 100});
  Frames(10);  // 0.25 s
  EXPECT_NEAR(manager->time, 0.5f, 1e-5f);
  EXPECT_NEAR(Axis(), -0.5f, 1e-5f);
  EXPECT_EQ(log.Count(LogLevel::Message, " --- >>> hit "), 10u);  // once per steering frame
  EXPECT_TRUE(log.Contains(LogLevel::Message, " --- >>> hit -1 | 0.05"));
  Frames(20);
  EXPECT_EQ(Axis(), -1);

  // The middle column belongs to the right half; the magnitude is kept.
  Release();
  Frames(1);
  float magnitude = manager->time;
  Hold({640, 100});
  Frames(1);
  EXPECT_NEAR(Axis(), magnitude + 0.05f, 1e-5f);
}

TEST_F(Steering, TheTopFifthNeitherSteersNorDecays) {
  Hold({100, 100});
  Frames(6);
  float held = Axis();
  Hold({1000, 576});
  Frames(8);
  EXPECT_EQ(Axis(), held);
  Hold({1000, 575});
  Frames(1);
  EXPECT_GT(Axis(), 0);
}

TEST_F(Steering, DecaysAfterReleaseAndSnapsToZero) {
  Hold({1200, 10});
  Frames(20);
  ASSERT_EQ(Axis(), 1);
  Release();
  // 4 per second: 0.1 per frame; at or below 0.05 it becomes exactly 0.
  std::vector<float> seen;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    seen.push_back(manager->time);
  }
  EXPECT_NEAR(seen[0], 0.9f, 1e-5f);
  EXPECT_NEAR(seen[8], 0.1f, 1e-4f);
  // 0.1 > 0.05, so one more step of 0.1 leaves a small value below 0 ...
  EXPECT_NEAR(seen[9], 0.0f, 1e-4f);
  EXPECT_EQ(seen[10], 0);  // ... which the next frame sets to 0
  EXPECT_EQ(Axis(), 0);
}

TEST_F(Steering, NoDirectionBeforeTheFirstHold) {
  manager->time = 0.7f;
  Frames(1);
  EXPECT_EQ(Axis(), 0);
}

TEST_F(Steering, StopsForGoodWhenTheCarDies) {
  Hold({100, 100});
  Frames(8);
  rig.car->OnTriggerKill();
  Frames(1);
  EXPECT_EQ(Axis(), 0);
  EXPECT_FALSE(manager->gameObject()->activeSelf());
  Frames(10);
  EXPECT_EQ(Axis(), 0);
}

TEST_F(Steering, PausedGameFreezesTheSteering) {
  Hold({100, 100});
  Frames(4);
  float held = Axis();
  w.time().timeScale = 0;
  Frames(10);
  EXPECT_EQ(Axis(), held);
  Release();
  Frames(10);
  EXPECT_EQ(Axis(), held);
}

TEST_F(Steering, ASecondInputManagerDestroysItselfAtOnce) {
  Ref<GameObject> second = w.CreateGameObject("input 2");
  second->AddComponent<InputManager>();
  EXPECT_FALSE(second);  // gone before the end of the frame
  EXPECT_EQ(InputManager::Instance(), manager);
}

}  // namespace
