/*
 * Checks particle emission and lifetime, the points of a line, and the material slot of a skinned
 * renderer. The particle cases share an emitter set to 10 particles a second, each living one
 * second, with emission off at first. They step the world in frames of 0.1 s, so one emitting
 * frame makes one particle and the expected counts follow from the number of frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

struct EmitterFixture : ::testing::Test {
  World world;
  ParticleSystem* smoke = nullptr;
  void SetUp() override {
    smoke = world.CreateGameObject("Smoke")->AddComponent<ParticleSystem>();
    smoke->SetRateOverTime(10);
    smoke->SetStartLifetime(1);
    smoke->SetEmissionEnabled(false);  // as a gun switches its smoke off when created
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
};

}  // namespace

TEST_F(EmitterFixture, EmissionSwitchesOnAndOff) {
  EXPECT_TRUE(smoke->isPlaying()) << "plays on awake, with its emission off";
  EXPECT_FALSE(smoke->isEmitting());
  Frames(5);
  EXPECT_EQ(smoke->particleCount(), 0);

  smoke->SetEmissionEnabled(true);
  EXPECT_TRUE(smoke->isEmitting());
  Frames(5);
  EXPECT_EQ(smoke->particleCount(), 5);

  smoke->SetEmissionEnabled(false);
  Frames(5);
  EXPECT_EQ(smoke->particleCount(), 5) << "no new ones";
  // The youngest particle came in the last emitting frame. With the five frames above this makes
  // 1.1 s, past its lifetime of 1 s.
  Frames(6);
  EXPECT_EQ(smoke->particleCount(), 0) << "each lived its second";
}

TEST_F(EmitterFixture, ParticlesMoveAlongTheEmitterAndFreezeWithTime) {
  smoke->transform()->SetRotation(Math::Euler(0, 90, 0));
  smoke->SetStartSpeed(2);
  // Emit adds its particles at once, even while emission is off.
  smoke->Emit(3);
  EXPECT_EQ(smoke->particleCount(), 3);
  world.time().timeScale = 0;
  Frames(5);
  EXPECT_EQ(smoke->particleCount(), 3);
  world.time().timeScale = 1;
  Frames(2);
  // Two frames of 0.1 s at speed 2 give 0.4, along x because the emitter was turned by 90 degrees.
  // Had the five frozen frames counted, x would be 1.4.
  EXPECT_NEAR(smoke->particles()[0].position.x, 0.4f, 1e-5f);
}

TEST_F(EmitterFixture, StopPauseAndTheParticleLimit) {
  smoke->SetEmissionEnabled(true);
  smoke->SetMaxParticles(3);
  Frames(10);
  EXPECT_EQ(smoke->particleCount(), 3);
  smoke->Stop();
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_FALSE(smoke->isEmitting());
  // Stop ends playing and emitting at once, but isStopped waits until the last particle has died.
  EXPECT_FALSE(smoke->isStopped()) << "live particles remain";
  Frames(10);
  EXPECT_TRUE(smoke->isStopped());

  smoke->Play();
  smoke->Pause();
  EXPECT_FALSE(smoke->isEmitting());
  Frames(5);
  EXPECT_EQ(smoke->particleCount(), 0);
  smoke->Play();
  // One frame gives one particle: the paused time is not made up for.
  Frames(1);
  EXPECT_EQ(smoke->particleCount(), 1);
  smoke->Stop(true);
  EXPECT_EQ(smoke->particleCount(), 0);
}

TEST_F(EmitterFixture, ASystemThatDoesNotLoopEndsAfterItsDuration) {
  smoke->SetLoop(false);
  smoke->SetDuration(0.45f);
  smoke->SetEmissionEnabled(true);
  smoke->Stop();
  smoke->Play();
  Frames(5);
  EXPECT_FALSE(smoke->isEmitting());
  // 0.45 s at 10 a second is 4.5, which leaves 4 whole particles. The system counts as playing
  // until they die.
  EXPECT_EQ(smoke->particleCount(), 4) << "emits for 0.45 s only";
  EXPECT_TRUE(smoke->isPlaying());
  Frames(10);
  EXPECT_FALSE(smoke->isPlaying());
}

TEST(LineRenderer, PositionsInsideTheLineOnly) {
  World world;
  auto* line = world.CreateGameObject("point")->AddComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  line->SetPosition(0, {1, 2, 3});
  line->SetPosition(1, {4, 5, 6});
  EXPECT_EQ(line->GetPosition(1), Vec3(4, 5, 6));
  LogCapture log;
  line->SetPosition(2, {7, 8, 9});
  EXPECT_EQ(line->GetPosition(2), Vec3(0));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[LineRenderer.SetPosition] point: index 2 is outside the line of 2 points"));
  // Growing the line keeps its first two points, and index 2 becomes valid.
  line->SetPositionCount(3);
  line->SetPosition(2, {7, 8, 9});
  EXPECT_EQ(line->positions(), (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

TEST(Renderer, MaterialSwapsAreVisibleByIdentity) {
  // The big zombie flashes its body in a hit material and restores the saved one.
  World world;
  Material body("robot"), hit("hit", {1, 0, 0, 1});
  auto* skin = world.CreateGameObject("robot1")->AddComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(skin->material(), nullptr);
  skin->SetMaterial(&body);
  Material* saved = skin->material();
  skin->SetMaterial(&hit);
  // The renderer hands back the very pointer it was given, not a copy, so a saved one can be
  // restored later.
  EXPECT_EQ(skin->material(), &hit);
  EXPECT_EQ(skin->materials().size(), 1u);
  skin->SetSharedMaterial(saved);
  EXPECT_EQ(skin->sharedMaterial(), &body);
}
