/*
 * Checks clip playback by stepping a World with chosen frame times and reading time, weight and
 * playing state back from the player. Most tests share a fixture of one player with three clips
 * and frames of 0.05 s, so the expected numbers follow from a count of frames. The last test runs
 * one script in two worlds, one that poses and one that does not, and asks for equal values. Sums
 * of frame times carry rounding, so they are compared within a tolerance, while the two worlds
 * must match exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The player holds pointers to the clips (GetClip gives back `&walk`), so they are members and not
// locals of SetUp.
struct AnimationFixture : ::testing::Test {
  World world;
  AnimationClip idle{"zombie_idle", 1.0f, WrapMode::Loop};
  AnimationClip walk{"zombie_walk", 0.8f, WrapMode::Loop};
  AnimationClip attack{"robot_attack_in", 0.5f, WrapMode::Once};
  Animation* anim = nullptr;

  void SetUp() override {
    GameObject* go = world.CreateGameObject("sprite");
    anim = go->AddComponent<Animation>();
    anim->SetPlayAutomatically(false);
    anim->AddClip(&idle);
    anim->AddClip(&walk);
    anim->AddClip(&attack);
  }
  // At the default step 10 frames are 0.5 s, the whole attack clip, and 20 are one idle loop.
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
};

}  // namespace

TEST_F(AnimationFixture, PlayStopsTheOthersAndAOnceClipStopsAtItsEnd) {
  ASSERT_TRUE(anim->Play("zombie_idle"));
  // Moves idle to 0.1 s, so the rewind checked below has something to undo.
  Frames(2);
  ASSERT_TRUE(anim->Play("robot_attack_in"));
  EXPECT_FALSE(anim->IsPlaying("zombie_idle"));
  EXPECT_FLOAT_EQ(anim->operator[]("zombie_idle")->time(), 0) << "a stopped clip is rewound";
  EXPECT_FLOAT_EQ((*anim)["robot_attack_in"]->weight(), 1);

  Frames(9);  // 0.45 s of 0.5
  EXPECT_TRUE(anim->IsPlaying("robot_attack_in"));
  EXPECT_NEAR((*anim)["robot_attack_in"]->normalizedTime(), 0.9f, 1e-4f);
  Frames(1);
  EXPECT_FALSE(anim->IsPlaying("robot_attack_in"));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ((*anim)["robot_attack_in"]->time(), 0) << "ready to play again";
}

TEST_F(AnimationFixture, SpeedScalesPlaybackAndRewindRestarts) {
  AnimationState* s = (*anim)["robot_attack_in"];
  s->SetSpeed(2);
  anim->Play("robot_attack_in");
  Frames(3);
  EXPECT_NEAR(s->time(), 0.3f, 1e-5f);
  // The big zombie restarts an attack clip with Rewind then Play.
  anim->Rewind("robot_attack_in");
  // Play alone would go on from 0.3 s, as the next test shows for a playing clip; the rewind is
  // what sets the time to 0.
  anim->Play("robot_attack_in");
  EXPECT_FLOAT_EQ(s->time(), 0);
  Frames(4);
  EXPECT_TRUE(anim->IsPlaying("robot_attack_in"));
  Frames(1);  // 0.25 s at speed 2 is the whole clip
  EXPECT_FALSE(anim->IsPlaying("robot_attack_in"));
}

TEST_F(AnimationFixture, PlayingAClipAgainDoesNotRestartIt) {
  anim->Play("zombie_walk");
  Frames(4);
  anim->Play("zombie_walk");
  // 4 frames make 0.2 s. A restart would have put it back to 0.
  EXPECT_NEAR((*anim)["zombie_walk"]->time(), 0.2f, 1e-5f);
}

TEST_F(AnimationFixture, CrossFadeMovesTheWeightsAndStopsTheFadedClip) {
  anim->Play("zombie_idle");
  anim->CrossFade("zombie_walk", 0.5f);
  AnimationState* from = (*anim)["zombie_idle"];
  AnimationState* to = (*anim)["zombie_walk"];
  EXPECT_FLOAT_EQ(to->weight(), 0) << "a stopped clip fades in from nothing";

  Frames(5);  // half way
  EXPECT_NEAR(from->weight(), 0.5f, 1e-5f);
  EXPECT_NEAR(to->weight(), 0.5f, 1e-5f);
  EXPECT_TRUE(anim->IsPlaying("zombie_idle"));
  EXPECT_TRUE(anim->IsPlaying("zombie_walk"));

  // 10 frames in all, the full 0.5 s of the fade: the weights arrive at 0 and 1, and idle is
  // stopped.
  Frames(5);
  EXPECT_FALSE(anim->IsPlaying("zombie_idle"));
  EXPECT_FLOAT_EQ(from->weight(), 0);
  EXPECT_FLOAT_EQ(to->weight(), 1);
  EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimationFixture, CrossFadeBackBeforeTheEndReversesTheFade) {
  anim->Play("zombie_idle");
  anim->CrossFade("zombie_walk", 0.5f);
  Frames(5);
  // Half way, both weights are 0.5 and idle is still enabled, so this fades back a clip that is
  // still playing.
  anim->CrossFade("zombie_idle", 0.5f);
  AnimationState* idleState = (*anim)["zombie_idle"];
  EXPECT_TRUE(idleState->enabled());
  Frames(10);
  EXPECT_FLOAT_EQ(idleState->weight(), 1);
  EXPECT_FALSE(anim->IsPlaying("zombie_walk"));
}

TEST_F(AnimationFixture, WrapModesAtTheEnd) {
  AnimationClip clamp{"clamp", 0.5f, WrapMode::ClampForever};
  AnimationClip ping{"ping", 0.5f, WrapMode::PingPong};
  anim->AddClip(&clamp);
  anim->AddClip(&ping);
  struct Case {
    const char* name;
    bool playing;
    float sampled;  // after 0.6 s
  } cases[] = {
      {"zombie_idle", true, 0.6f},      // loop of 1 s: not yet wrapped
      {"zombie_walk", true, 0.6f},      // still inside its 0.8 s
      {"clamp", true, 0.5f},            // holds its end and keeps playing
      {"ping", true, 0.4f},             // to the end and 0.1 s back
      {"robot_attack_in", false, 0.0f}  // stopped and rewound
  };
  for (const Case& c : cases) {
    // Clears the case before, so each clip starts at 0 and 12 frames mean 0.6 s of that clip
    // alone.
    anim->Stop();
    anim->Play(c.name);
    Frames(12);
    EXPECT_EQ(anim->IsPlaying(c.name), c.playing) << c.name;
    EXPECT_NEAR((*anim)[c.name]->sampledTime(), c.sampled, 1e-4f) << c.name;
  }
  anim->Stop();
  anim->Play("zombie_walk");
  Frames(20);  // 1 s of a 0.8 s loop
  // sampledTime wraps, 1 - 0.8 = 0.2, while normalizedTime does not, 1 / 0.8 = 1.25.
  EXPECT_NEAR((*anim)["zombie_walk"]->sampledTime(), 0.2f, 1e-4f);
  EXPECT_NEAR((*anim)["zombie_walk"]->normalizedTime(), 1.25f, 1e-4f) << "time keeps counting past the end";
}

TEST_F(AnimationFixture, StopOneOrAll) {
  anim->Play("zombie_idle");
  // A fade length of 0 brings walk in at once; unlike Play, it does not stop idle.
  anim->Blend("zombie_walk", 0.5f, 0);
  EXPECT_TRUE(anim->IsPlaying("zombie_walk"));
  EXPECT_TRUE(anim->IsPlaying("zombie_idle")) << "blending leaves the others playing";
  anim->Stop("zombie_walk");
  EXPECT_FALSE(anim->IsPlaying("zombie_walk"));
  EXPECT_TRUE(anim->isPlaying());
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationFixture, GameTimeDrivesIt) {
  anim->Play("zombie_walk");
  world.time().timeScale = 0;
  Frames(10);
  EXPECT_FLOAT_EQ((*anim)["zombie_walk"]->time(), 0);
  world.time().timeScale = 0.5f;
  // Scaled by 0.5, two frames add 2 * 0.05 * 0.5 = 0.05 s.
  Frames(2);
  EXPECT_NEAR((*anim)["zombie_walk"]->time(), 0.05f, 1e-6f);
  anim->SetEnabled(false);
  Frames(2);
  EXPECT_NEAR((*anim)["zombie_walk"]->time(), 0.05f, 1e-6f) << "a disabled player does not advance";
}

TEST_F(AnimationFixture, UnknownClipNamesAreReported) {
  LogCapture log;
  EXPECT_FALSE(anim->Play("run"));
  anim->CrossFade("run", 0.2f);
  EXPECT_FALSE(anim->IsPlaying("run"));
  EXPECT_EQ((*anim)["run"], nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Animation.Play] sprite: no clip named \"run\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Animation.CrossFade] sprite: no clip named \"run\""));
}

TEST_F(AnimationFixture, IterationVisitsEveryClipInOrder) {
  // The small zombie picks its clips by part of their names and tunes them.
  std::vector<std::string> names;
  for (AnimationState& s : *anim) {
    names.push_back(s.name());
    if (s.name().find("idle") != std::string::npos) {
      s.SetBlendMode(AnimationBlendMode::Blend);
      s.SetSpeed(0.9f);
      s.SetWeight(0.5f);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"zombie_idle", "zombie_walk", "robot_attack_in"}));
  EXPECT_EQ(anim->GetClipCount(), 3);
  EXPECT_FLOAT_EQ((*anim)["zombie_idle"]->speed(), 0.9f);
  EXPECT_EQ(anim->GetClip("zombie_walk"), &walk);
}

TEST(Animation, DefaultClipPlaysWhenEnabledAndCopiesKeepTheClips) {
  World world;
  AnimationClip wobble{"wobble", 0.4f, WrapMode::Once};
  GameObject* tpl = world.CreateTemplate("prop");
  auto* a = tpl->AddComponent<Animation>();
  a->SetClip(&wobble);

  // The copy shares the template's clip by pointer and, with playAutomatically left on, starts it
  // without a call to Play.
  GameObject* copy = world.Instantiate(*tpl);
  auto* b = copy->GetComponent<Animation>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->clip(), &wobble);
  EXPECT_TRUE(b->IsPlaying("wobble")) << "playAutomatically starts the default clip";
  // 8 frames of 0.05 s are the 0.4 s of the clip, which then ends. Play without a name starts the
  // default clip again.
  for (int i = 0; i < 8; ++i) world.Frame(0.05f);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(b->Play());
  EXPECT_TRUE(b->IsPlaying("wobble"));
}

namespace {
// One player in a world that poses (stepped every frame) or not (stepped
// when looked at); the same script drives both.
struct LazyRig {
  // The body runs after the members declared below are built, so the clips exist when their
  // addresses are handed out. Player 0 is read after each step of the script, player 1 only at the
  // end.
  explicit LazyRig(bool posing) {
    world.System<AnimationSystem>().SetPosing(posing);
    for (int i = 0; i < 2; ++i) {
      GameObject* go = world.CreateGameObject("sprite");
      anims[i] = go->AddComponent<Animation>();
      anims[i]->SetPlayAutomatically(false);
      anims[i]->AddClip(&idle);
      anims[i]->AddClip(&walk);
      anims[i]->AddClip(&attack);
    }
  }
  World world;
  AnimationClip idle{"zombie_idle", 1.0f, WrapMode::Loop};
  AnimationClip walk{"zombie_walk", 0.8f, WrapMode::PingPong};
  AnimationClip attack{"robot_attack_in", 0.5f, WrapMode::Once};
  Animation* anims[2] = {};
};

// Every value of every state, bit for bit.
std::vector<float> Values(const Animation& a) {
  // Four numbers a state, so 12 for the three clips. The vectors are compared with ==, so the
  // smallest rounding difference fails the test.
  std::vector<float> v;
  for (const AnimationState& s : a) {
    v.push_back(s.time());
    v.push_back(s.weight());
    v.push_back(s.speed());
    v.push_back(s.enabled() ? 1.f : 0.f);
  }
  return v;
}
}  // namespace

// Where nothing is posed the frames are played when a player is looked at:
// what is read is what stepping every frame gives, through fades, a speed
// change, a clip played once reaching its end, changing frame times and time
// scale, a player switched off and on, and stretches longer than the frame
// times kept (a second player nobody looks at meanwhile).
TEST(Animation, WhereNothingIsPosedAPlayerPlaysItsFramesWhenLookedAtWithTheSameValues) {
  LazyRig eager(true), lazy(false);
  using Act = std::function<void(LazyRig&)>;
  // The frames run first and `act` follows, so a change acts on the frames of later steps: the
  // time scale of 0.25 set after 11 frames covers the next 9 and 5.
  struct Step {
    int frames;
    float dt;
    Act act;
  };
  // Nothing touches player 1 between its first Play and SetEnabled(false), 7 + 3 + 40 + 11 + 9 + 5
  // + 6 + 40000 + 30000 = 70081 frames later.
  const std::vector<Step> script = {
      {0, 0, [](LazyRig& r) { r.anims[0]->Play("zombie_idle"), r.anims[1]->Play("zombie_walk"); }},
      {7, 0.0173f, [](LazyRig& r) { r.anims[0]->CrossFade("zombie_walk", 0.5f); }},
      {3, 0.02f, [](LazyRig& r) { (*r.anims[0])["zombie_walk"]->SetSpeed(1.37f); }},
      {40, 0.021f, [](LazyRig& r) { r.anims[0]->Blend("robot_attack_in", 0.7f, 0.3f); }},
      {11, 0.033f, [](LazyRig& r) { r.world.time().timeScale = 0.25f; }},
      {9, 0.02f, [](LazyRig& r) { r.anims[0]->gameObject()->SetActive(false); }},
      {5, 0.02f, [](LazyRig& r) { r.world.time().timeScale = 1; }},
      {6, 0.02f, [](LazyRig& r) { r.anims[0]->gameObject()->SetActive(true); }},
      {40000, 0.0167f, [](LazyRig& r) { r.anims[0]->CrossFade("zombie_idle", 0.2f); }},
      {30000, 0.02f, [](LazyRig& r) { r.anims[1]->SetEnabled(false); }},
      {30, 0.02f, [](LazyRig& r) { r.anims[1]->SetEnabled(true); }},
      {12, 0.02f, nullptr},
  };
  for (const Step& s : script) {
    for (int i = 0; i < s.frames; ++i) {
      eager.world.Frame(s.dt);
      lazy.world.Frame(s.dt);
    }
    if (s.act) {
      s.act(eager);
      s.act(lazy);
    }
    // Reading the lazy player makes it catch up. ASSERT stops at the first step that differs,
    // since later ones would build on wrong values.
    ASSERT_EQ(Values(*lazy.anims[0]), Values(*eager.anims[0])) << "after " << s.frames << " frames";
  }
  // The one look at player 1: it covers its whole run, including the 30 frames it was switched
  // off.
  EXPECT_EQ(Values(*lazy.anims[1]), Values(*eager.anims[1]));
  EXPECT_FALSE(lazy.anims[0]->IsPlaying("robot_attack_in")) << "the clip played once has ended";
}
