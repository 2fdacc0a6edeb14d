/*
 * Checks what an AudioSource asks its backend to play, without needing any sound to be heard. The
 * fixture takes the recorder from the world's AudioSystem; its played list keeps the starts, while
 * its live list holds the voices that still sound. Tests act on the source, run frames to move its
 * clock, and compare both lists with the source's own answers.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct AudioFixture : ::testing::Test {
  World world;
  AudioClip shot{"shot", 0.4f};
  AudioClip engineLoop{"engine", 1.0f};
  AudioSource* src = nullptr;
  NullAudioBackend* rec = nullptr;

  void SetUp() override {
    src = world.CreateGameObject("gun")->AddComponent<AudioSource>();
    rec = world.System<AudioSystem>().recorder();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the recorder
    // without checking it.
    ASSERT_NE(rec, nullptr);
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
};

}  // namespace

TEST_F(AudioFixture, OneShotVolumeIsSourceTimesScaleTimesListener) {
  struct Case {
    float volume, scale, listener;
    bool mute;
    float heard;
  } cases[] = {
      {1, 1, 1, false, 1},
      {0.5f, 0.5f, 1, false, 0.25f},  // a sound effect scaled twice by the options' volume
      {0.5f, 0.5f, 0.8f, false, 0.2f},
      {0.5f, 1, 1, true, 0},
      {1, -1, 1, false, 0},  // a negative scale is silence, not a phase flip
  };
  for (const Case& c : cases) {
    // Empties the list so that entry 0 below belongs to this case. A muted or silent one-shot is
    // still recorded, with volume 0.
    rec->ClearPlayed();
    src->SetVolume(c.volume);
    src->SetMute(c.mute);
    AudioListener::SetVolume(world, c.listener);
    src->PlayOneShot(&shot, c.scale);
    ASSERT_EQ(rec->played().size(), 1u);
    EXPECT_EQ(rec->played()[0].clip, "shot");
    EXPECT_TRUE(rec->played()[0].oneShot);
    EXPECT_NEAR(rec->played()[0].volume, c.heard, 1e-6f);
  }
}

TEST_F(AudioFixture, VolumeChangesReachVoicesThatPlay) {
  src->SetClip(&engineLoop);
  src->SetLoop(true);
  src->SetVolume(0.5f);
  src->Play();
  src->PlayOneShot(&shot, 0.5f);
  AudioListener::SetVolume(world, 0.5f);
  // No frame runs after the changes, so they must reach the voices at once. The clip's voice
  // becomes 1 * 0.5 = 0.5, and the one-shot keeps its own scale: 1 * 0.5 * 0.5 = 0.25.
  src->SetVolume(1);
  ASSERT_EQ(rec->live().size(), 2u);
  std::vector<float> volumes;
  for (auto& [id, v] : rec->live()) volumes.push_back(v.volume);
  EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.25f}));
  EXPECT_FLOAT_EQ(AudioListener::volume(world), 0.5f);
}

TEST_F(AudioFixture, ASourceThatDoesNotLoopStopsAfterLengthOverPitch) {
  struct Case {
    float pitch;
    int framesPlaying;  // of 0.1 s
  } cases[] = {{1, 9}, {2, 4}, {0.5f, 19}};
  for (const Case& c : cases) {
    src->SetClip(&engineLoop);
    src->SetPitch(c.pitch);
    src->Play();
    int frames = 0;
    while (src->isPlaying() && frames < 100) {
      world.Frame(0.1f);
      ++frames;
    }
    // The count includes the frame in which the source was found stopped, so one is taken off. At
    // pitch 2 the 1 s clip lasts 0.5 s: five frames, of which four end with it still playing.
    EXPECT_EQ(frames - 1, c.framesPlaying) << "pitch " << c.pitch;
    EXPECT_TRUE(rec->live().empty());
  }
}

TEST_F(AudioFixture, ALoopingSourcePlaysOnAndItsOneShotsDoNot) {
  src->SetClip(&engineLoop);
  src->SetLoop(true);
  src->Play();
  src->PlayOneShot(&shot);
  EXPECT_EQ(rec->live().size(), 2u);
  Frames(5);
  EXPECT_EQ(rec->live().size(), 1u) << "the one-shot ended after its 0.4 s";
  // With the five frames before, 2.5 s have passed, and two whole turns of the loop drop out.
  Frames(20);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f) << "2.5 s into a 1 s loop";
  EXPECT_TRUE(rec->played()[0].loop);
  EXPECT_FALSE(rec->played()[1].loop);
}

TEST_F(AudioFixture, IsPlayingCoversOneShotsAndStopEndsEverything) {
  // The source has no clip of its own yet, so the one-shot alone must make it count as playing.
  src->PlayOneShot(&shot);
  EXPECT_TRUE(src->isPlaying());
  src->SetClip(&engineLoop);
  src->Play();
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec->live().empty());
}

TEST_F(AudioFixture, PauseHoldsTheClockAndSoundRunsOnUnscaledTime) {
  src->SetClip(&engineLoop);
  src->Play();
  world.time().timeScale = 0;  // a paused game keeps its sounds going
  Frames(3);
  EXPECT_NEAR(src->time(), 0.3f, 1e-5f);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  // A pause keeps the voice live and marks it, so that UnPause can go on with the same voice.
  EXPECT_TRUE(rec->live().begin()->second.paused);
  Frames(3);
  EXPECT_NEAR(src->time(), 0.3f, 1e-5f);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(rec->live().begin()->second.paused);
}

TEST_F(AudioFixture, PlayRestartsFromTheBeginning) {
  src->SetClip(&engineLoop);
  src->Play();
  Frames(5);
  src->Play();
  EXPECT_FLOAT_EQ(src->time(), 0);
  // Both starts are recorded but only one voice is live: the second Play ended the first.
  EXPECT_EQ(rec->played().size(), 2u);
  EXPECT_EQ(rec->live().size(), 1u);
}

TEST_F(AudioFixture, EnablingPlaysOnAwakeAndDisablingStops) {
  // The object stays under construction until the clip and flags are set, because play-on-awake
  // acts when the source is enabled and needs them by then.
  GameObject* go = world.CreateUnderConstruction("music");
  auto* music = go->AddComponent<AudioSource>();
  music->SetClip(&engineLoop);
  music->SetPlayOnAwake(true);
  music->SetLoop(true);
  world.FinishConstruction(go);
  EXPECT_TRUE(music->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(rec->live().empty());
  go->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  // The source is looping at this point, so its voice would not run out by itself. Afterwards go
  // and music point to a destroyed object, and only the recorder may be asked.
  world.DestroyImmediate(go);
  EXPECT_TRUE(rec->live().empty()) << "a destroyed source leaves nothing sounding";
}

TEST_F(AudioFixture, RefusalsAreReported) {
  LogCapture log;
  src->Play();  // no clip
  src->PlayOneShot(nullptr);
  // Unlike the refused plays, this is logged as an error, and the volume keeps its former value of
  // 1.
  src->SetVolume(NAN);
  src->SetEnabled(false);
  src->PlayOneShot(&shot);
  EXPECT_TRUE(rec->played().empty());
  EXPECT_FLOAT_EQ(src->volume(), 1);
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (std::vector<std::string>{
                "[AudioSource.Play] gun: no clip to play",
                "[AudioSource.PlayOneShot] gun: no clip to play",
                "[AudioSource.PlayOneShot] gun: a disabled audio source cannot play",
            }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[AudioSource.volume] gun: the volume must be a finite number"));
}

namespace {
// Plays the source next to it as soon as it is enabled, as sound players do.
class PlaysOnEnable : public Behaviour {
 public:
  AudioClip* clip = nullptr;
  // Runs while the object is being enabled, so the clip must be set before construction is
  // finished.
  void OnEnable() override { GetComponent<AudioSource>()->PlayOneShot(clip); }
};
}  // namespace

TEST_F(AudioFixture, ABehaviourWokenFirstMayPlayTheSource) {
  GameObject* go = world.CreateUnderConstruction("smoke");
  // Being first in order, this component is enabled before the source, so its one-shot reaches a
  // source whose own enabling is still to come. That must neither log a refusal nor cut the sound
  // off.
  go->AddComponent<PlaysOnEnable>()->clip = &shot;  // before the source in the object's order
  go->AddComponent<AudioSource>();
  LogCapture log;
  world.FinishConstruction(go);
  EXPECT_TRUE(log.Entries().empty());
  ASSERT_EQ(rec->played().size(), 1u);
  EXPECT_TRUE(go->GetComponent<AudioSource>()->isPlaying());
  // One long frame is enough, as 0.5 s is more than the clip's 0.4 s.
  world.Frame(0.5f);
  EXPECT_FALSE(go->GetComponent<AudioSource>()->isPlaying()) << "and the source's clock runs it out";
}
