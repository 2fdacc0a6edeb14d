/*
 * Checks that animation clips move the transforms their curves name, from a single curve's
 * sampling up to clips loaded from asset files. Most tests build the same small hierarchy, give
 * clips curves with known keys, run frames of fixed length and compare the child's local pose with
 * a value worked out by hand. The same curves are played through an Animation, which plays clips
 * by name, and through an Animator, whose states carry them. Paths in curves are relative to the
 * object that holds the player.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"
#include "support/TempFile.h"

using namespace engine;

namespace {

TransformCurve Curve(std::string path, CurveProperty p, std::vector<TransformKey> keys) {
  return TransformCurve{std::move(path), p, std::move(keys)};
}


// Gives the signed angle nearest to zero, so a pose of -30 degrees compares as -30 even if the
// Euler angle is read back as 330.
float AngleX(const Transform* t) { return Math::DeltaAngle(0, t->localEulerAngles().x); }

// Builds sprite/body/arm. The arm's local position is deliberately not zero, so a test can tell
// the rest pose from a pose that was cleared. The world is declared first because the initializer
// of root uses it.
struct Rig {
  World world;
  GameObject* root = world.CreateGameObject("sprite");
  Transform* arm = nullptr;
  Rig() {
    GameObject* body = world.CreateGameObject("body");
    body->transform()->SetParent(root->transform());
    GameObject* a = world.CreateGameObject("arm");
    a->transform()->SetParent(body->transform());
    a->transform()->SetLocalPosition({0.3f, 1.3f, 0});
    arm = a->transform();
  }
};

}  // namespace

// Poses of keys on several axes at once come out as Math::Euler makes them.
TEST(ClipCurves, RotationsOnSeveralAxesMatchTheEngineEuler) {
  const Vec3 cases[] = {{30, 0, 0}, {0, -50, 0}, {0, 0, 75}, {20, 40, -60}, {-170, 10, 95}};
  for (const Vec3& e : cases) {
    Rig rig;
    AnimationClip clip("pose", 1, WrapMode::Loop);
    clip.AddCurve({"body/arm", CurveProperty::LocalRotation, {{0, e}}});
    auto* anim = rig.root->AddComponent<Animation>();
    anim->AddClip(&clip);
    anim->Play("pose");
    rig.world.Frame(0.02f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this limit allows about half a
    // degree.
    EXPECT_GT(std::fabs(glm::dot(rig.arm->localRotation(), Math::Euler(e))), 0.99999f)
        << e.x << " " << e.y << " " << e.z;
  }
}

TEST(TransformCurve, SamplesLinearlyAndHoldsItsEnds) {
  // The time 0.4 lies halfway between the keys, so it gives half of (0, -0.8, 4). The times -1 and
  // 9 lie outside them and take the nearest key.
  TransformCurve c = Curve("a", CurveProperty::LocalPosition, {{0.2f, {0, 0, 0}}, {0.6f, {0, -0.8f, 4}}});
  struct Case {
    float t;
    Vec3 want;
  } cases[] = {{-1, {0, 0, 0}}, {0.2f, {0, 0, 0}}, {0.4f, {0, -0.4f, 2}}, {0.6f, {0, -0.8f, 4}}, {9, {0, -0.8f, 4}}};
  for (const Case& k : cases) {
    Vec3 v = c.Sample(k.t);
    EXPECT_NEAR(v.y, k.want.y, 1e-5f) << "t=" << k.t;
    EXPECT_NEAR(v.z, k.want.z, 1e-5f) << "t=" << k.t;
  }
  EXPECT_EQ(TransformCurve{}.Sample(1), Vec3(0)) << "no keys: zero";
}

// The clip player poses the child its curve names, on game time, headless.
TEST(ClipCurves, APlayingClipMovesItsChildAndLoops) {
  Rig rig;
  // An arm that swings from -30 to +30 degrees about X and back in one second.
  AnimationClip walk("walk", 1, WrapMode::Loop);
  // The last key repeats the first, so the pose does not jump where the loop wraps.
  walk.AddCurve(Curve("body/arm", CurveProperty::LocalRotation,
                      {{0, {-30, 0, 0}}, {0.5f, {30, 0, 0}}, {1, {-30, 0, 0}}}));
  auto* anim = rig.root->AddComponent<Animation>();
  anim->SetPlayAutomatically(false);
  anim->AddClip(&walk);
  rig.world.Frame(0.05f);
  EXPECT_NEAR(AngleX(rig.arm), 0, 1e-4f) << "nothing plays: the arm stays as built";

  anim->Play("walk");
  for (int i = 0; i < 5; ++i) rig.world.Frame(0.05f);  // 0.25 s
  EXPECT_NEAR(AngleX(rig.arm), 0, 0.01f);
  for (int i = 0; i < 5; ++i) rig.world.Frame(0.05f);  // 0.5 s
  EXPECT_NEAR(AngleX(rig.arm), 30, 0.01f);
  // 22 frames make 1.1 s, which wraps to 0.1 s. That is a fifth of the way from the key at 0 to
  // the one at 0.5, so the angle is -30 + 60 * 0.2 = -18.
  for (int i = 0; i < 12; ++i) rig.world.Frame(0.05f);  // 1.1 s: looped
  EXPECT_NEAR(AngleX(rig.arm), -30 + 60 * 0.2f, 0.01f);
  EXPECT_NEAR(rig.arm->localPosition().y, 1.3f, 1e-6f) << "a rotation curve leaves the position alone";

  rig.world.time().timeScale = 0;
  float held = AngleX(rig.arm);
  rig.world.Frame(0.05f);
  EXPECT_FLOAT_EQ(AngleX(rig.arm), held) << "paused game time holds the pose";
}

// A cross-fade blends the two clips' poses by their weights; a clip whose
// weight is short of 1 mixes with the pose the child was built in.
TEST(ClipCurves, CrossFadeBlendsPosesAndShortWeightMixesWithRest) {
  Rig rig;
  AnimationClip up("up", 1, WrapMode::Loop), down("down", 1, WrapMode::Loop);
  up.AddCurve(Curve("body/arm", CurveProperty::LocalRotation, {{0, {-40, 0, 0}}}));
  down.AddCurve(Curve("body/arm", CurveProperty::LocalRotation, {{0, {40, 0, 0}}}));
  // Only this clip has a position curve, so the position shows what happens to a property that the
  // other clip does not touch.
  up.AddCurve(Curve("body/arm", CurveProperty::LocalPosition, {{0, {0.3f, 2.3f, 0}}}));
  auto* anim = rig.root->AddComponent<Animation>();
  anim->SetPlayAutomatically(false);
  anim->AddClip(&up);
  anim->AddClip(&down);
  anim->Play("up");
  rig.world.Frame(0.05f);
  EXPECT_NEAR(AngleX(rig.arm), -40, 0.01f);
  EXPECT_NEAR(rig.arm->localPosition().y, 2.3f, 1e-5f);

  anim->CrossFade("down", 0.5f);
  // After 0.25 s of the 0.5 s fade both weights are one half. The angles -40 and 40 cancel out,
  // and the height is 0.5 * 2.3 + 0.5 * 1.3 = 1.8, where 1.3 is the arm's rest height.
  for (int i = 0; i < 5; ++i) rig.world.Frame(0.05f);  // half way
  EXPECT_NEAR(AngleX(rig.arm), 0, 0.5f);
  EXPECT_NEAR(rig.arm->localPosition().y, 1.8f, 0.01f) << "only one clip moves it: half of it, half rest";
  // These bring the fade to 0.55 s, past its end, so the height is wholly back at rest.
  for (int i = 0; i < 6; ++i) rig.world.Frame(0.05f);
  EXPECT_NEAR(AngleX(rig.arm), 40, 0.01f);
  EXPECT_NEAR(rig.arm->localPosition().y, 1.3f, 1e-5f);
}

// An animator poses through its states' clips and blends along a transition.
TEST(ClipCurves, AnimatorStatesPlayTheirClipsAndBlendAcrossTransitions) {
  Rig rig;
  AnimationClip shown("shown", 1), sinking("sinking", 0.4f), hidden("hidden", 1);
  shown.AddCurve(Curve("body", CurveProperty::LocalPosition, {{0, {0, 0, 0}}}));
  sinking.AddCurve(Curve("body", CurveProperty::LocalPosition, {{0, {0, 0, 0}}, {0.4f, {0, -0.8f, 0}}}));
  hidden.AddCurve(Curve("body", CurveProperty::LocalPosition, {{0, {0, -0.8f, 0}}}));
  auto* a = rig.root->AddComponent<Animator>();
  // The bool starts out true; otherwise the machine would leave show_idle in the first frame.
  a->AddParameter("show", true);
  a->AddState({"show_idle", 1, 1, true, &shown});
  a->AddState({"hide", 0.4f, 1, false, &sinking});
  a->AddState({"hide_idle", 1, 1, true, &hidden});
  a->AddTransition({"show_idle", "hide", {{"show", false}}, false, 1, 0});
  // The last two values are the exit time, as a fraction of the state, and the blend's duration in
  // seconds.
  a->AddTransition({"hide", "hide_idle", {}, true, 1, 0.2f});
  Transform* body = rig.root->transform()->Find("body");
  rig.world.Frame(0.05f);
  EXPECT_FLOAT_EQ(body->localPosition().y, 0);

  a->SetBool("show", false);
  rig.world.Frame(0.05f);  // enters "hide"
  // The entering frame leaves the state at its start, so these four reach 0.2 s, half of the 0.4 s
  // slide to -0.8.
  for (int i = 0; i < 4; ++i) rig.world.Frame(0.05f);  // 0.2 s into it
  EXPECT_NEAR(body->localPosition().y, -0.4f, 1e-4f);
  // Now 0.5 s after entry: the state ended at 0.4 s and the blend is halfway. Both clips say -0.8
  // here, so the mix must say it too.
  for (int i = 0; i < 6; ++i) rig.world.Frame(0.05f);  // at its end, blending into hide_idle
  EXPECT_NEAR(body->localPosition().y, -0.8f, 1e-4f) << "the sinking clip holds its last key";
  for (int i = 0; i < 4; ++i) rig.world.Frame(0.05f);
  EXPECT_EQ(a->GetCurrentStateName(), "hide_idle");
  EXPECT_NEAR(body->localPosition().y, -0.8f, 1e-4f);
}

// Curves come from the clip's asset file; a path that names no child is
// reported once and the clip's other curves still play.
TEST(ClipCurves, CurvesLoadFromClipAssetsAndAMissingChildIsReported) {
  testsupport::TempDir dir;
  dir.Write("assets/anims/walk.json", R"({"type": "AnimationClip", "fields": {"length": 1, "wrapMode": "Loop",
    "curves": [
      {"path": "body/arm", "property": "LocalRotation", "keys": [{"time": 0, "value": [20, 0, 0]}]},
      {"path": "body/tail", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 1, 0]}]}]}})");
  World world;
  world.System<AssetDatabase>().SetRoot(dir.str());
  ContentFaults faults;
  ASSERT_TRUE(ContentReader(world, faults).ReadScene("scene.json", R"({"objects": [
    {"name": "sprite", "components": [{"type": "Animation", "fields": {"clip": {"asset": "anims/walk"}}}],
     "children": [{"name": "body", "children": [{"name": "arm"}]}]}]})"));
  for (auto& f : faults) ADD_FAILURE() << f.Text();
  LogCapture log;
  // No call to Play is needed for the scene's default clip. Two frames run so that a warning given
  // every frame would be counted twice.
  world.Frame(0.05f);
  world.Frame(0.05f);
  EXPECT_NEAR(AngleX(world.Find("sprite")->transform()->Find("body/arm")), 20, 0.01f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no child \"body/tail\""), 1u);
}
