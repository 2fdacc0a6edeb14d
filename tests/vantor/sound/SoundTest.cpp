/*
 * Plays music and effects into a recording audio backend and checks volumes, clips and hand-overs.
 * A music manager moves its source's volume a fraction of the way to its target each frame, delta
 * time times sensitivity. One manager at a time is the shared instance: a newcomer with the same
 * clip gives way, while one with another clip takes over and makes the old one fade out. The
 * effects component picks a clip, draws a pitch and follows the options' effects volume.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/SoundMusicManager.h"
#include "vantor/Game/SoundVolume.h"

using engine::AudioClip;
using engine::AudioSource;
using Vantor::Game::SoundMusicManager;
using Vantor::Game::SoundVolume;
using Vantor::Game::Preferences::PrefDatasOptions;

namespace {

struct Sound : ::testing::Test {
  engine::World world;
  AudioClip menuTheme{"menu", 60};
  AudioClip levelTheme{"level", 60};
  // The instance is made by the type's registered factory and cast to its concrete type; the
  // unique_ptr then owns it.
  std::unique_ptr<PrefDatasOptions> options{
      static_cast<PrefDatasOptions*>(engine::TypeOf<PrefDatasOptions>().factory())};
  engine::NullAudioBackend* rec = nullptr;

  void SetUp() override {
    // Preferences stay in memory, set up again before and after each test so that volumes set in
    // one do not carry over into the next.
    engine::PlayerPrefs::UseMemory();
    rec = world.System<engine::AudioSystem>().recorder();
  }
  void TearDown() override { engine::PlayerPrefs::UseMemory(); }

  SoundMusicManager* Manager(AudioClip* clip, float sensitivity = 1) {
    engine::GameObject* go = world.CreateGameObject("music");
    // The clip has to be set before the manager is added: by the time this helper returns, a
    // newcomer has already registered or told the old manager to turn off, without a frame in
    // between. Options and sensitivity come later because they are first needed in a frame.
    go->AddComponent<AudioSource>()->SetClip(clip);
    go->GetComponent<AudioSource>()->SetLoop(true);
    auto* m = go->AddComponent<SoundMusicManager>();
    m->prefOptions = options.get();
    m->sensitivity = sensitivity;
    return m;
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
};

TEST_F(Sound, MusicFadesInTowardsTheOptionsVolumeAndSurvivesSceneLoads) {
  options->SetVolumeMusic(0.5f);
  SoundMusicManager* m = Manager(&menuTheme, 2);
  engine::Ref<SoundMusicManager> ref = m;
  EXPECT_EQ(SoundMusicManager::instance.get(), m);
  Frames(1);
  EXPECT_NEAR(m->music->volume(), 0.5f * 0.2f, 1e-6f);  // lerp(0, 0.5, 0.1 x 2)
  Frames(1);
  // The second step covers a fifth of what is left: 0.1 + 0.4 x 0.2 = 0.18. The steps keep
  // shrinking, hence the 100 frames before the target is compared.
  EXPECT_NEAR(m->music->volume(), 0.1f + (0.5f - 0.1f) * 0.2f, 1e-6f);
  Frames(100);
  EXPECT_NEAR(m->music->volume(), 0.5f, 1e-3f);
  options->SetVolumeMusic(0.2f);  // the options screen moves the slider
  Frames(100);
  EXPECT_NEAR(m->music->volume(), 0.2f, 1e-3f);

  world.ReplaceSceneWithEmpty("next");
  Frames(1);
  // The Ref turns false once its object is destroyed, so this checks that the manager outlived the
  // scene before it is used.
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->music->isPlaying());
}

TEST_F(Sound, ASceneWithTheSameClipKeepsTheMusicGoing) {
  SoundMusicManager* first = Manager(&menuTheme);
  // At sensitivity 1 each frame closes a tenth of the gap. After 20 frames about 0.9^20 = 12 % is
  // still open, which leaves room for the volume to rise further below.
  Frames(20);
  const float volume = first->music->volume();
  const size_t started = rec->played().size();

  world.ReplaceSceneWithEmpty("level");
  engine::Ref<SoundMusicManager> second = Manager(&menuTheme);
  Frames(1);
  EXPECT_FALSE(second);  // removed itself
  EXPECT_EQ(SoundMusicManager::instance.get(), first);
  EXPECT_FALSE(first->isTurnOff);
  EXPECT_EQ(rec->played().size(), started);   // no restart
  EXPECT_GT(first->music->volume(), volume);  // still fading up, no fade out
}

TEST_F(Sound, ASceneWithOtherMusicFadesTheOldOutAndItsOwnIn) {
  options->SetVolumeMusic(1.0f);
  engine::Ref<SoundMusicManager> old = Manager(&menuTheme);
  Frames(200);
  ASSERT_NEAR(old->music->volume(), 1.0f, 1e-3f);

  world.ReplaceSceneWithEmpty("level");
  engine::Ref<SoundMusicManager> fresh = Manager(&levelTheme);
  // Both hold before a frame has run: the hand-over happens while the new manager is being added.
  EXPECT_TRUE(old->isTurnOff);
  EXPECT_EQ(SoundMusicManager::instance.get(), fresh.get());
  Frames(1);  // old: hands over to StIsDown; new: starts at 0 and takes its first step
  EXPECT_NEAR(fresh->music->volume(), 0.1f, 1e-6f);
  const float before = old->music->volume();
  Frames(1);
  EXPECT_NEAR(old->music->volume(), before * 0.9f, 1e-5f);  // lerp(v, 0, 0.1)
  // Gone in the frame after its volume first reached 0.01 or less.
  float seen = old->music->volume(), previous = seen;
  // Reads the volume before each frame, so at the end seen is the last value before the old
  // manager vanished and previous the one before that. From 1, 43 steps of 0.9 give about 0.0108
  // and 44 give 0.0097, so the loop ends far below its limit of 200.
  for (int i = 0; i < 200 && old; ++i) {
    previous = seen;
    seen = old->music->volume();
    Frames(1);
  }
  EXPECT_FALSE(old);  // stopped and gone
  EXPECT_LE(seen, 0.01f);
  EXPECT_GT(previous, 0.01f);
  ASSERT_TRUE(fresh);
  // Sixty frames alone would leave 0.9^60, about 0.002, too far off for the check. The frames
  // spent on the old one's fade count as well.
  Frames(60);
  EXPECT_NEAR(fresh->music->volume(), 1.0f, 1e-3f);
  // The manager that took over survives the next load too.
  world.ReplaceSceneWithEmpty("after");
  Frames(1);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->music->isPlaying());
}

TEST_F(Sound, EffectsPickClipsAndFollowTheEffectsVolume) {
  EXPECT_EQ(SoundVolume::ClipIndex(0.0f, 3), 0);
  EXPECT_EQ(SoundVolume::ClipIndex(0.5f, 3), 1);
  EXPECT_EQ(SoundVolume::ClipIndex(1.0f, 3), 2);  // a draw of exactly 1 picks the last

  options->SetVolumeSound(0.5f);
  AudioClip shot{"shot", 0.2f};
  engine::GameObject* go = world.CreateGameObject("gun");
  auto* src = go->AddComponent<AudioSource>();
  auto* sv = go->AddComponent<SoundVolume>();
  sv->prefOptions = options.get();
  sv->pinch = {0.9f, 1.1f};
  sv->Play();
  EXPECT_TRUE(rec->played().empty());  // no clips, nothing plays

  sv->audioClips = {&shot};
  Frames(1);  // every frame: the source's volume is the effects volume
  EXPECT_FLOAT_EQ(src->volume(), 0.5f);
  sv->Play();
  ASSERT_EQ(rec->played().size(), 1u);
  EXPECT_TRUE(rec->played()[0].oneShot);
  // The source's own volume of 0.5 applies on top of the 0.5 given to the one-shot, which makes
  // 0.25.
  EXPECT_NEAR(rec->played()[0].volume, 0.25f, 1e-6f);  // scaled twice
  EXPECT_GE(src->pitch(), 0.9f);
  EXPECT_LE(src->pitch(), 1.1f);
  EXPECT_FALSE(src->mute());

  // A looping source is played itself instead of firing a one-shot, so Play() has to put the
  // picked clip on it, as the last check shows.
  src->SetLoop(true);
  sv->Play();
  ASSERT_EQ(rec->played().size(), 2u);
  EXPECT_FALSE(rec->played()[1].oneShot);
  EXPECT_NEAR(rec->played()[1].volume, 0.5f, 1e-6f);  // looping: once
  EXPECT_EQ(src->clip(), &shot);
}

TEST_F(Sound, EffectsPlayWhenEnabledIfAsked) {
  AudioClip smoke{"smoke", 1};
  engine::GameObject* go = world.CreateGameObject("smoke");
  // Kept inactive while it is wired, since the component acts at the moment it is enabled. On an
  // active object that moment would come before the clips and playEnable were set.
  go->SetActive(false);
  go->AddComponent<AudioSource>();
  auto* sv = go->AddComponent<SoundVolume>();
  sv->audioClips = {&smoke};
  sv->prefOptions = options.get();
  sv->playEnable = true;
  go->SetActive(true);
  // No frame has run, so the sound was started by SetActive(true) itself.
  ASSERT_EQ(rec->played().size(), 1u);
  EXPECT_EQ(rec->played()[0].clip, "smoke");
}

}  // namespace
