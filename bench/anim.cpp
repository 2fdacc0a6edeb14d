// Clip players and animators stepped per frame. Each case is a whole frame
// of a world holding 500 objects; the baseline is the same world with no
// animation at all, so the difference is the animation's cost per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr int kCount = 500;
constexpr float kDt = 1.0f / 60.0f;

struct Clips {
  AnimationClip idle{"idle", 1.2f, WrapMode::Loop};
  AnimationClip walk{"walk", 0.8f, WrapMode::Loop};
  AnimationClip attack{"robot_attack_in", 0.6f, WrapMode::Once};
};

// A zombie's sprite: cross-fading between idle and walk, now and then an attack.
void AddPlayer(World& w, Clips& c) {
  auto* a = w.CreateGameObject("sprite")->AddComponent<Animation>();
  a->SetPlayAutomatically(false);
  a->AddClip(&c.idle);
  a->AddClip(&c.walk);
  a->AddClip(&c.attack);
  a->Play("idle");
  a->CrossFade("walk", 0.5f);
}

// A gun hatch: four states, two on a bool and two on exit time.
void AddAnimator(World& w) {
  auto* a = w.CreateGameObject("gun")->AddComponent<Animator>();
  a->AddParameter("show");
  a->AddState({"Switch_gun_hide_idle", 0, 1, true});
  a->AddState({"Switch_gun_show", 0.5f, 1, false});
  a->AddState({"Switch_gun_show_idle", 0, 1, true});
  a->AddState({"Switch_gun_hide", 0.5f, 1, false});
  AnimatorTransition t;
  t.from = "Switch_gun_hide_idle";
  t.to = "Switch_gun_show";
  t.conditions = {{"show", true}};
  a->AddTransition(t);
  t = {};
  t.from = "Switch_gun_show";
  t.to = "Switch_gun_show_idle";
  t.hasExitTime = true;
  a->AddTransition(t);
  t = {};
  t.from = "Switch_gun_show_idle";
  t.to = "Switch_gun_hide";
  t.conditions = {{"show", false}};
  a->AddTransition(t);
  t = {};
  t.from = "Switch_gun_hide";
  t.to = "Switch_gun_hide_idle";
  t.hasExitTime = true;
  a->AddTransition(t);
  a->SetBool("show", true);
}

void BM_Frame_500Objects_NoAnimation(benchmark::State& state) {
  World w;
  for (int i = 0; i < kCount; ++i) w.CreateGameObject("plain");
  w.Frame(kDt);
  for (auto _ : state) w.Frame(kDt);
}
BENCHMARK(BM_Frame_500Objects_NoAnimation);

void BM_Frame_500ClipPlayers(benchmark::State& state) {
  World w;
  Clips clips;
  for (int i = 0; i < kCount; ++i) AddPlayer(w, clips);
  w.Frame(kDt);
  for (auto _ : state) w.Frame(kDt);
}
BENCHMARK(BM_Frame_500ClipPlayers);

// The same players with jointed limbs: the clips swing four children each
// (a small zombie's legs and arms), so this minus the one above is the
// posing's cost.
void BM_Frame_500ClipPlayers_PosingFourLimbs(benchmark::State& state) {
  World w;
  Clips clips;
  for (AnimationClip* c : {&clips.idle, &clips.walk, &clips.attack})
    for (const char* limb : {"legL", "legR", "armL", "armR"})
      c->AddCurve({limb, CurveProperty::LocalRotation, {{0, {0, 0, 0}}, {0.2f, {25, 0, 0}}, {0.4f, {0, 0, 0}},
                                                        {0.6f, {-25, 0, 0}}, {0.8f, {0, 0, 0}}}});
  for (int i = 0; i < kCount; ++i) {
    AddPlayer(w, clips);
    Transform* sprite = w.Find("sprite")->transform();
    sprite->gameObject()->SetName("posed");
    for (const char* limb : {"legL", "legR", "armL", "armR"})
      w.CreateGameObject(limb)->transform()->SetParent(sprite);
  }
  w.Frame(kDt);
  for (auto _ : state) w.Frame(kDt);
}
BENCHMARK(BM_Frame_500ClipPlayers_PosingFourLimbs);

void BM_Frame_500Animators(benchmark::State& state) {
  World w;
  for (int i = 0; i < kCount; ++i) AddAnimator(w);
  w.Frame(kDt);
  int frame = 0;
  for (auto _ : state) {
    // Flip the bool once a second so transitions keep firing.
    if (++frame % 60 == 0)
      for (Animator* a : w.FindObjectsOfType<Animator>()) a->SetBool("show", (frame / 60) % 2 == 0);
    w.Frame(kDt);
  }
}
BENCHMARK(BM_Frame_500Animators);

void BM_Frame_500Animators_And_500ClipPlayers(benchmark::State& state) {
  World w;
  Clips clips;
  for (int i = 0; i < kCount; ++i) {
    AddAnimator(w);
    AddPlayer(w, clips);
  }
  w.Frame(kDt);
  for (auto _ : state) w.Frame(kDt);
}
BENCHMARK(BM_Frame_500Animators_And_500ClipPlayers);

}  // namespace
