#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempFile.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Fx/FxSelfDestruct.h"
#include "vantor/Game/Trigger/FxTriggerAction.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using Vantor::Game::Fx::FxSelfDestruct;
using Vantor::Game::Trigger::FxTriggerAction;

// The car drives the desert road on the level's own physics, with the
// zombies left out so that nothing but the road decides: it sets off the
// barrel on its line, the debris spray's switch and the first gate's switch,
// and the gate is open by the time the car gets there.
TEST(DesertEffects, TheCarTripsASwitchAndAnExplosionAndPassesTheGate) {
  LogCapture quiet;
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  Vantor::Game::Utils::SeedForRun(7);
  World w;
  w.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
  ASSERT_TRUE(w.System<SceneManager>().LoadSceneNow("desert"));
  GameObject* carObj = w.FindWithTag("Player");
  ASSERT_NE(carObj, nullptr);
  auto* car = carObj->GetComponent<Vantor::Game::Car::Car>();
  ASSERT_NE(car, nullptr);
  // A root object by name, or an object below it by "root/child/...".
  auto find = [&](const std::string& p) -> GameObject* {
    size_t slash = p.find('/');
    std::string root = p.substr(0, slash);
    for (GameObject* g : w.AllGameObjects())
      if (!g->transform()->parent() && g->name() == root) {
        if (slash == std::string::npos) return g;
        Transform* t = g->transform()->Find(p.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
      }
    return nullptr;
  };
  for (const char* p : {"Deployers", "Car/Zombie Ring"}) {
    GameObject* g = find(p);
    ASSERT_NE(g, nullptr) << p;
    g->SetActive(false);
  }

  auto named = [&](const std::string& name) -> GameObject* {
    for (GameObject* g : w.AllGameObjects())
      if (g->name() == name) return g;
    return nullptr;
  };
  Ref<GameObject> barrel = find("Effects/Barrel 0");
  ASSERT_TRUE(barrel);
  ASSERT_NE(barrel->GetComponent<FxSelfDestruct>(), nullptr);
  auto* spray = find("Effects/Debris Spray 0")->GetComponent<FxTriggerAction>();
  auto* gate = find("Effects/Gate 0")->GetComponent<FxTriggerAction>();
  ASSERT_NE(spray, nullptr);
  ASSERT_NE(gate, nullptr);
  const float gateZ = gate->transform()->position().z;
  GameObject* open = gate->transform()->Find("barrier/open")->gameObject();
  GameObject* closed = gate->transform()->Find("barrier/closed")->gameObject();
  ASSERT_FALSE(open->activeSelf());

  for (int i = 0; i < 10; ++i) w.Frame(0.02f);  // the run starts
  ASSERT_FALSE(car->IsDie());
  bool blastSeen = false, sprayOn = false, debrisSeen = false, openBeforeArrival = false;
  for (int i = 0; i < 50 * 60 && carObj->transform()->position().z < gateZ + 20 && !car->IsDie(); ++i) {
    w.Frame(0.02f);
    blastSeen |= named("BarrelBlast") != nullptr;
    sprayOn |= spray->Switch();
    debrisSeen |= named("Debris") != nullptr;
    if (carObj->transform()->position().z < gateZ - 3)
      openBeforeArrival = open->activeSelf() && !closed->activeSelf();
  }
  EXPECT_FALSE(car->IsDie());
  EXPECT_GT(carObj->transform()->position().z, gateZ + 20) << "the car stopped short of the gate";
  EXPECT_FALSE(barrel);
  EXPECT_TRUE(blastSeen);
  EXPECT_TRUE(sprayOn);
  EXPECT_FALSE(spray->Switch());  // a switcher: off again once the car has gone
  EXPECT_TRUE(debrisSeen);
  EXPECT_TRUE(gate->Switch());
  EXPECT_TRUE(openBeforeArrival);
}
