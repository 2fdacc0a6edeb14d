/*
 * Loads one scene that holds an Animation and an Animator, then drives both in the same world to
 * show that the authored clips, states, transitions and update mode took effect. Game time is
 * stopped partway, which separates the two: the animator is set to unscaled time and the clip
 * player is not.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"
#include "support/TempFile.h"

using namespace engine;

// A level file authors both kinds of animation; clips are data assets named by their file.
TEST(AnimationSceneData, PlayersAndAnimatorsComeFromLevelFiles) {
  testsupport::TempDir dir;
  dir.Write("assets/anims/robot_attack_in.json",
            R"({"type": "AnimationClip", "fields": {"length": 0.5, "wrapMode": "Once"}})");
  dir.Write("assets/anims/robot_idle.json", R"({"type": "AnimationClip", "fields": {"wrapMode": "Loop"}})");
  World world;
  world.System<AssetDatabase>().SetRoot(dir.str());
  ContentFaults faults;
  // The result is kept and asserted only after the faults are listed, because a failed ASSERT_TRUE
  // leaves the test at once and would hide them.
  bool ok = ContentReader(world, faults).ReadScene("scene.json", R"({"objects": [
    {"name": "sprite", "components": [{"type": "Animation", "fields": {
      "clip": {"asset": "anims/robot_idle"},
      "clips": [{"asset": "anims/robot_idle"}, {"asset": "anims/robot_attack_in"}]}}]},
    {"name": "Pause", "components": [{"type": "Animator", "fields": {
      "updateMode": "UnscaledTime",
      "parameters": [{"name": "show"}],
      "states": [{"name": "Idle", "length": 0}, {"name": "Showing", "length": 0.3}, {"name": "On", "length": 0}],
      "transitions": [
        {"from": "Idle", "to": "Showing", "conditions": [{"parameter": "show", "value": true}]},
        {"from": "Showing", "to": "On", "hasExitTime": true},
        {"from": "Any", "to": "Idle", "conditions": [{"parameter": "show", "value": false}]}]}}]}
  ]})");
  for (auto& f : faults) ADD_FAILURE() << f.Text();
  ASSERT_TRUE(ok);

  auto* anim = world.Find("sprite")->GetComponent<Animation>();
  // The file names robot_idle both as the default clip and in the list, yet it counts once.
  EXPECT_EQ(anim->GetClipCount(), 2);
  EXPECT_TRUE(anim->IsPlaying("robot_idle")) << "the default clip plays when enabled";
  ASSERT_TRUE(anim->Play("robot_attack_in"));
  EXPECT_FLOAT_EQ((*anim)["robot_attack_in"]->length(), 0.5f);

  auto* animator = world.Find("Pause")->GetComponent<Animator>();
  world.time().timeScale = 0;
  animator->SetBool("show", true);
  // One frame enters Showing and its 0.3 s take about six more, so ten are enough to reach On.
  for (int i = 0; i < 10; ++i) world.Frame(0.05f);
  EXPECT_EQ(animator->GetCurrentStateName(), "On");
  EXPECT_TRUE(anim->IsPlaying("robot_attack_in")) << "game time is stopped for the clip player";
  animator->SetBool("show", false);
  // On has no transition of its own, so only the one from Any can lead back to Idle.
  world.Frame(0.05f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}
