/*
 * Looks up scene types by name in the type registry and checks the base, factory and fields that
 * scene data relies on. One table drives the checks, and a loop takes its rows in turn, followed
 * by an enum lookup by name. A missing type or base stops the whole test, while a missing field is
 * reported and the loop goes on.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeInfo.h"

using namespace engine;

// Level files name these types and fields; a rename here breaks them.
TEST(PresentationTypes, AreRegisteredWithTheirSceneDataFields) {
  struct Case {
    const char* type;
    const char* base;
    std::vector<const char*> fields;
  } cases[] = {
      {"AnimationClip", "Asset", {"length", "wrapMode"}},
      {"Animation", "Behaviour", {"clip", "clips", "playAutomatically", "wrapMode"}},
      {"Animator",
       "Behaviour",
       {"parameters", "states", "transitions", "defaultState", "updateMode", "speed"}},
      {"AnimatorTransition", "", {"from", "to", "conditions", "hasExitTime", "exitTime", "duration"}},
      {"AudioClip", "Asset", {"length"}},
      {"AudioSource", "Behaviour", {"clip", "playOnAwake", "loop", "volume", "pitch", "mute"}},
      {"AudioListener", "Behaviour", {}},
      {"Camera", "Behaviour", {"fieldOfView", "nearClipPlane", "farClipPlane"}},
      {"Light", "Behaviour", {"type", "color", "intensity", "shadows"}},
      {"Material", "Asset", {"color", "texture"}},
      {"MeshRenderer", "Renderer", {"materials"}},
      {"SkinnedMeshRenderer", "Renderer", {"materials", "sharedMesh", "rootBone"}},
      {"Mesh", "Asset", {"vertices", "normals", "uv", "triangles"}},
      {"MeshFilter", "Component", {"mesh"}},
      {"ParticleSystem",
       "Behaviour",
       {"duration", "looping", "rateOverTime", "startLifetime", "emissionEnabled"}},
      {"LineRenderer", "Renderer", {"positions", "startWidth", "endWidth"}},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = TypeRegistry::Find(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    // A row with an empty base skips both the base check and the factory check.
    if (*c.base) {
      ASSERT_NE(t->base, nullptr) << c.type;
      EXPECT_EQ(t->base->name, c.base) << c.type;
      EXPECT_TRUE(t->factory) << c.type << " can be created from scene data";
    }
    // Only the listed fields are looked up, so a type may gain fields without failing here.
    for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
  }
  const EnumTable* shadows = TypeRegistry::FindEnum("LightShadows");
  ASSERT_NE(shadows, nullptr);
  // Starts at a value other than the expected 1, so the lookup itself has to write the result.
  int hard = -1;
  EXPECT_TRUE(shadows->ValueOf("Hard", hard));
  EXPECT_EQ(hard, 1);
}
