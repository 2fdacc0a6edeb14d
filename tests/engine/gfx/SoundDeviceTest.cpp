// The OpenAL back end on OpenAL Soft's silent "null" device: the gains it
// plays at follow the audio model's volumes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/OpenAlAudioBackend.h"
#include "support/TempFile.h"

namespace engine {
namespace {

TEST(SoundDevice, VoiceGainFollowsTheSourceVolumeTheListenerAndTheMute) {
  setenv("ALSOFT_DRIVERS", "null", 0);  // no loudspeaker needed; a set choice is kept
  auto backend = std::make_unique<OpenAlAudioBackend>();
  if (!backend->ok()) GTEST_SKIP() << "no OpenAL device here";
  OpenAlAudioBackend* device = backend.get();
  World world;
  world.System<AudioSystem>().SetBackend(std::move(backend));
  AudioClip clip("car_engine", 1);
  clip.SetFile(testsupport::SourceDir() + "/content/sounds/car_engine.wav");
  auto* source = world.CreateGameObject("engine")->AddComponent<AudioSource>();
  source->SetClip(&clip);
  source->SetLoop(true);
  source->SetVolume(0.6f);
  source->Play();
  ASSERT_EQ(device->Gains().size(), 1u);
  EXPECT_FLOAT_EQ(device->Gains()[0], 0.6f);
  source->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(device->Gains()[0], 0.25f);
  AudioListener::SetVolume(world, 0.5f);
  EXPECT_FLOAT_EQ(device->Gains()[0], 0.125f);
  source->SetMute(true);
  EXPECT_FLOAT_EQ(device->Gains()[0], 0.0f);
  source->Stop();
  EXPECT_TRUE(device->Gains().empty());
}

}  // namespace
}  // namespace engine
