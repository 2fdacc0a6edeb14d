/*
 * Checks two sensors that a car carries: a trigger box that remembers scenery it touched, and the
 * side emitters that pick a particle effect from the ground below. Each test builds a small world
 * of boxes, steps it with Frame() and then reads the sensor. Both sensors keep state between
 * frames, so the order of steps and reads within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/ColliderHit.h"
#include "vantor/Game/Car/FallOutUnder.h"
#include "vantor/Game/Enemy/StaticEmit.h"

using namespace engine;
using Vantor::Game::Car::ColliderHit;
using Vantor::Game::Car::FallOutUnder;
using Vantor::Game::Enemy::StaticEmit;

namespace {

// The arguments `at` and `size` are world units, and `layer` is what the sensors sort scenery by.
// The layer and position are set before the collider is added.
GameObject* Block(World& w, const char* name, Vec3 at, Vec3 size, int layer) {
  GameObject* go = w.CreateGameObject(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(at);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

TEST(ContactSensor, RecordsStaticAndCrashableSceneryInOneStepAndReadsConsume) {
  World w;
  GameObject* s = w.CreateUnderConstruction("sensor");
  s->AddComponent<Rigidbody>()->isKinematic = true;
  auto* box = s->AddComponent<BoxCollider>();
  box->SetSize(Vec3(4, 1, 1));
  box->SetIsTrigger(true);
  auto* sensor = s->AddComponent<ColliderHit>();
  w.FinishConstruction(s);
  // The trigger is 4 wide around the origin, so it covers x from -2 to 2. The wall covers -1.75 to
  // -1.25 and the crate 1.25 to 1.75, so one frame sees both.
  GameObject* wall = Block(w, "wall", Vec3(-1.5f, 0, 0), Vec3(0.5f), 10);
  GameObject* crate = Block(w, "crate", Vec3(1.5f, 0, 0), Vec3(0.5f), 13);
  Block(w, "zombie", Vec3(0, 0, 0), Vec3(0.5f), 8);  // other layers are ignored
  w.Frame(0.02f);
  EXPECT_EQ(sensor->CurrentHitObject(), wall);
  EXPECT_EQ(sensor->CurrentHitCrashObject(), crate);
  EXPECT_TRUE(sensor->IsHit());
  EXPECT_FALSE(sensor->IsHit());
  // The crash flag is separate: the two IsHit() reads above did not consume it.
  EXPECT_TRUE(sensor->IsHitCrash());
  EXPECT_FALSE(sensor->IsHitCrash());
  // The flags stay set until read, over many steps.
  w.Frame(0.1f);
  // The earlier reads cleared this flag, so a true here means that lasting contact with the wall
  // has set it again.
  EXPECT_TRUE(sensor->IsHit());
}

TEST(SideEmitters, KeepTheirEffectOverOtherEmitGroundAndStopOffIt) {
  World w;
  cartest::CarRig rig(w, Vec3(0, 3, -20), false, {"dust", "grass"});
  // The rig is built without ground, so a body that is not kinematic would fall away from the
  // height place() gives it.
  rig.body->isKinematic = true;
  // Patches of the emit layer below the car's rear sides (at z = -1.3).
  GameObject* dust = Block(w, "dust patch", Vec3(0, 0, 0), Vec3(10, 0.2f, 4), 14);
  dust->AddComponent<StaticEmit>()->emitName = "dust";
  GameObject* grass = Block(w, "grass patch", Vec3(0, 0, 4), Vec3(10, 0.2f, 4), 14);
  grass->AddComponent<StaticEmit>()->emitName = "grass";
  // Each patch is 4 deep and they lie edge to edge: dust from z = -2 to 2, grass from 2 to 6,
  // plain from 6 to 10.
  Block(w, "plain", Vec3(0, 0, 8), Vec3(10, 0.2f, 4), 0);

  auto* fall = rig.Child("FallOutUnder")->GetComponent<FallOutUnder>();
  auto emitter = [&](const char* side, const char* name) {
    return rig.Child((std::string("FallOutUnder/") + side + "/" + name).c_str())
        ->GetComponent<ParticleSystem>();
  };
  // Takes the z of the sides, not of the root: place(4) puts the root at 5.3 and the sides at 4,
  // the middle of the grass.
  auto place = [&](float z) {
    rig.root->transform()->SetPosition(Vec3(0, 3, z + 1.3f));  // the sides sit 1.3 behind the root
    w.Frame(0.02f);
    w.Frame(0.02f);
  };
  w.Frame(0.02f);
  for (const char* side : {"side left", "side right"})
    for (const char* name : {"dust", "grass"})
      EXPECT_FALSE(emitter(side, name)->emissionEnabled()) << side << name;

  place(0);
  EXPECT_TRUE(emitter("side left", "dust")->isEmitting());
  EXPECT_TRUE(emitter("side right", "dust")->isEmitting());
  place(4);  // grass below, but the dust keeps going
  EXPECT_TRUE(emitter("side left", "dust")->isEmitting());
  EXPECT_FALSE(emitter("side left", "grass")->emissionEnabled());
  place(8);  // ground that names no effect: off
  EXPECT_FALSE(emitter("side left", "dust")->emissionEnabled());
  EXPECT_EQ(fall->sideLeft.CurrentEmiter(), nullptr);
  // The same spot left the dust running before. Now the plain patch has cleared the current
  // emitter, so grass is free to start: the result depends on the route as well as the ground.
  place(4);
  EXPECT_TRUE(emitter("side left", "grass")->isEmitting());

  // An unknown name changes nothing.
  fall->sideRight.EmissiOn("smoke");
  EXPECT_EQ(fall->sideRight.CurrentEmiter(), emitter("side right", "grass"));

  // Where the world is not posed (nothing drawn) the sides stay as they
  // stand; the first posed frame sets them afresh.
  w.System<AnimationSystem>().SetPosing(false);
  // With posing on, this same move switched the emission off above.
  place(8);
  EXPECT_TRUE(emitter("side left", "grass")->isEmitting());
  w.System<AnimationSystem>().SetPosing(true);
  w.Frame(0.02f);
  EXPECT_FALSE(emitter("side left", "grass")->emissionEnabled());
  EXPECT_EQ(fall->sideLeft.CurrentEmiter(), nullptr);

  fall->OnStop();
  EXPECT_FALSE(emitter("side left", "grass")->emissionEnabled());
  EXPECT_FALSE(fall->enabled());
}

}  // namespace
