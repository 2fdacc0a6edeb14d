/*
 * Exercises a switch that shows one of two child looks and applies a list of entries to other
 * objects. The fixture builds the switch in a World, and the tests advance it in 0.02 s frames,
 * either writing the state with SetSwitch or letting the component find it. FxTriggerTarget goes
 * on while its watched object is inactive, and FxTriggerAction while a row of sphere probes finds
 * the car. An automatic switch-off comes only after a grace time, so several tests count frames
 * against it. The last two tests load the component from scene JSON instead, to check its field
 * names.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "support/TempFile.h"
#include "vantor/Game/Fx/FxTriggerTarget.h"
#include "vantor/Game/Fx/Rotate.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Trigger/FxTriggerAction.h"

using namespace engine;
using Vantor::Game::LayersManager;
using Vantor::Game::Fx::FxTriggerTarget;
using Vantor::Game::Trigger::ActionObject;
using Vantor::Game::Trigger::ActionType;
using Vantor::Game::Trigger::ComponentType;
using Vantor::Game::Trigger::FxTriggerAction;

namespace {
struct TriggerScene : ::testing::Test {
  // A switch object with its two looks; the component is added by the caller
  // before the object wakes.
  template <class T>
  T* MakeSwitch(std::vector<ActionObject> actives, bool isSwitcher) {
    // Looks, entries and flag are all in place before FinishConstruction, so the component can
    // rely on them when it wakes. Fields a test sets on the returned pointer arrive after that,
    // and have to be set before the first frame that uses them.
    GameObject* g = w.CreateUnderConstruction("switch");
    on = w.CreateGameObject("on", g->transform());
    off = w.CreateGameObject("off", g->transform());
    auto* s = g->AddComponent<T>();
    s->actives = std::move(actives);
    s->isSwitcher = isSwitcher;
    w.FinishConstruction(g);
    return s;
  }
  GameObject* Thing(const char* name, bool active = true) {
    GameObject* g = w.CreateGameObject(name);
    g->SetActive(active);
    return g;
  }
  // The real car's shape: a tagged root with the body, untagged colliders below.
  GameObject* Car(const Vec3& at) {
    GameObject* root = w.CreateUnderConstruction("car");
    root->SetTag("Player");
    root->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    root->transform()->SetPosition(at);
    // Kinematic, so the car stays where a test puts it instead of falling between frames.
    root->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* body = w.CreateGameObject("ColliderBottom", root->transform());
    body->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    // Reaches 0.2 to each side of the car's position; the expected hits in the probe table depend
    // on this size.
    body->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f));
    w.FinishConstruction(root);
    return root;
  }
  // A switcher over a 3-unit row that hides `target` while the car (placed
  // on the row first) is found; returns once the first probe found it, so
  // that the probes tick every 0.1 s from then on.
  FxTriggerAction* CarSwitcher(GameObject* target) {
    auto* s =
        MakeSwitch<FxTriggerAction>({{ComponentType::SceneObject, ActionType::turnOff, target, 0}}, true);
    s->sphereEndPosition = Vec3(0, 0, 3);
    s->sphereRay = 1;
    // The returned time is dropped, and nothing here asserts that the car was found: without a car
    // on the row this gives up after 5 s with the switch still off.
    TimeWhen([&] { return s->Switch(); });
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.02f);
  }
  /// Steps until `done` holds (at most `limit` seconds); the game time then.
  template <class F>
  double TimeWhen(F done, double limit = 5) {
    // The condition is tested before the first frame, so one that already holds costs no time. On
    // a timeout the returned time is at or past this end, which makes the callers' comparisons
    // fail rather than hang.
    double end = w.time().time + limit;
    while (!done() && w.time().time < end) w.Frame(0.02f);
    return w.time().time;
  }

  World w;
  // These belong to the latest MakeSwitch call; a second call in the same test would replace them.
  GameObject *on = nullptr, *off = nullptr;
};
}  // namespace

TEST_F(TriggerScene, TurnOffEntryHidesItsTargetWhileOnAndShowsItAgainWhenOff) {
  GameObject* watched = Thing("watched");
  GameObject* target = Thing("target");
  auto* s = MakeSwitch<FxTriggerTarget>({{ComponentType::SceneObject, ActionType::turnOff, target, 0}}, true);
  s->target = watched;
  Frames(2);
  EXPECT_FALSE(s->Switch());
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());

  watched->SetActive(false);  // this switch is on while its watched object is off
  Frames(1);
  EXPECT_TRUE(s->Switch());
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());

  watched->SetActive(true);
  double back = w.time().time;
  // With 0.02 s frames the switch has to hold through ten frames (0.2 s) and be off by about the
  // sixteenth (0.32 s).
  double offAt = TimeWhen([&] { return !s->Switch(); });
  EXPECT_GT(offAt, back + 0.2);  // the grace time first
  EXPECT_LE(offAt, back + 0.32);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

// The switch is made with isSwitcher false, yet SetSwitch(false) still undoes the entry: the flag
// does not block a switch-off written by hand.
TEST_F(TriggerScene, DelayedEntryWaitsOnTheWayOnButNotOnTheWayOff) {
  GameObject* target = Thing("target", false);
  auto* s =
      MakeSwitch<FxTriggerTarget>({{ComponentType::SceneObject, ActionType::turnOn, target, 1.5f}}, false);
  Frames(1);
  s->SetSwitch(true);
  double start = w.time().time;
  double shown = TimeWhen([&] { return target->activeSelf(); });
  // The tolerance is one 0.02 s frame plus a little for rounding, since the delay can only be seen
  // to end on a frame.
  EXPECT_NEAR(shown, start + 1.5, 0.021);

  s->SetSwitch(false);
  EXPECT_FALSE(target->activeSelf());  // at once

  // A switch-on still waiting is not cancelled by a switch-off.
  s->SetSwitch(true);
  s->SetSwitch(false);
  // 80 frames are 1.6 s, just past the 1.5 s delay, so the waiting entry has fired although the
  // switch is off again by then.
  Frames(80);
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(TriggerScene, EntriesDriveScriptsAnimationsAndSounds) {
  GameObject* target = Thing("target");
  target->AddComponent<BoxCollider>();  // an engine behaviour first: not the script
  auto* script = target->AddComponent<Vantor::Game::Rotate>();
  // Starts disabled so that the switch-on has a visible effect to check.
  script->SetEnabled(false);
  AnimationClip swing("swing", 2.f, WrapMode::Once);
  auto* anim = target->AddComponent<Animation>();
  anim->AddClip(&swing);
  anim->SetClip(&swing);
  AudioClip creak("creak", 2.f);
  auto* audio = target->AddComponent<AudioSource>();
  audio->SetClip(&creak);
  auto* s = MakeSwitch<FxTriggerTarget>({{ComponentType::Script, ActionType::turnOn, target, 0},
                                         {ComponentType::Animation, ActionType::turnOn, target, 0},
                                         {ComponentType::Audio, ActionType::turnOn, target, 0}},
                                        false);
  Frames(1);
  // No frame runs between the writes and the checks, so undelayed entries must take effect inside
  // SetSwitch itself.
  s->SetSwitch(true);
  EXPECT_TRUE(script->enabled());
  EXPECT_TRUE(target->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(audio->isPlaying());
  s->SetSwitch(false);
  EXPECT_FALSE(script->enabled());
  // This is the check that tells the two behaviours apart: had the entry picked the collider,
  // switching off would have disabled it.
  EXPECT_TRUE(target->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(audio->isPlaying());
}

TEST_F(TriggerScene, WritingTheCurrentValueTouchesNothing) {
  GameObject* target = Thing("target");
  auto* s = MakeSwitch<FxTriggerTarget>({{ComponentType::SceneObject, ActionType::turnOn, target, 0}}, false);
  Frames(1);
  off->SetActive(false);  // looks and target set by hand, against what "off" would show
  on->SetActive(true);
  // The switch is already off. Had the entry run anyway, its turnOn would have been undone and the
  // target hidden, and the looks would have swapped back.
  s->SetSwitch(false);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(target->activeSelf());
  s->SetSwitch(true);
  s->SetSwitch(true);
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(TriggerScene, AnEntryWithoutTargetIsReportedAndTheOthersStillRun) {
  LogCapture log;
  GameObject* target = Thing("target");
  // The entry without a target comes first, so a loop that stopped at it would leave the second
  // target visible.
  auto* s = MakeSwitch<FxTriggerTarget>({{ComponentType::SceneObject, ActionType::turnOff, nullptr, 0},
                                         {ComponentType::SceneObject, ActionType::turnOff, target, 0}},
                                        false);
  Frames(1);
  s->SetSwitch(true);
  EXPECT_FALSE(target->activeSelf());
  // The capture starts before the switch is built, so the count also rules out a second warning
  // from construction or the first frame.
  EXPECT_EQ(log.Count(LogLevel::Warning, "has no target"), 1u);
}

TEST_F(TriggerScene, ProbesRunFromTheStartAndStopOneStepShortOfTheEnd) {
  auto* s = MakeSwitch<FxTriggerAction>({}, false);
  s->transform()->SetPosition(Vec3(10, 0, 0));
  s->spherePosition = Vec3(0, 1, 0);
  s->sphereEndPosition = Vec3(3, 1, 0);
  s->counts = 3;
  s->sphereRay = 0.2f;
  // Centres are relative to the switch and a third of the row apart: probe i is at x = 10 + i * 3
  // / 3, giving 10, 11 and 12. The end at 13 gets no probe.
  for (int i = 0; i < 3; ++i) {
    Vec3 c = s->ProbeCentre(i);
    EXPECT_NEAR(c.x, 10.f + i, 1e-5f);
    EXPECT_NEAR(c.y, 1.f, 1e-5f);
  }
  // A probe of radius 0.2 meets the car's box up to 0.4 from its centre. At 10.5 the car is 0.5
  // from both neighbours and slips between them, at 13 it is 1 past the last probe, and with 0
  // probes even a car on the start is missed.
  struct Case {
    float carX;
    int counts;
    bool found;
  } cases[] = {{10, 3, true},  {11, 3, true},  {12, 3, true},
               {13, 3, false}, {10, 0, false}, {10.5f, 3, false}};
  GameObject* car = Car(Vec3(0, 1, 0));
  for (const Case& c : cases) {
    car->transform()->SetPosition(Vec3(c.carX, 1, 0));
    s->counts = c.counts;
    // Physics queries see the scene as of the last step, so a frame must pass before ProbeRow can
    // notice the moved car.
    Frames(1);
    EXPECT_EQ(s->ProbeRow(), c.found) << c.carX << " with " << c.counts << " probes";
  }
}

TEST_F(TriggerScene, ProbesIgnoreUntaggedBodiesOnThePlayerLayer) {
  auto* s = MakeSwitch<FxTriggerAction>({}, false);
  s->sphereEndPosition = Vec3(3, 0, 0);
  s->sphereRay = 0.5f;
  // Stands at the origin, right on the first probe, so the layer alone would make it a hit; only
  // the missing tag rules it out. The car's own collider is untagged too, but it hangs below a
  // tagged root.
  GameObject* stray = Thing("stray");
  stray->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
  stray->AddComponent<BoxCollider>();
  Frames(1);
  EXPECT_FALSE(s->ProbeRow());
}

TEST_F(TriggerScene, SwitcherRidesOutAShortAbsence) {
  GameObject* target = Thing("target");
  GameObject* car = Car(Vec3(0, 0, 1));
  auto* s = CarSwitcher(target);
  Frames(25);  // the probe 0.5 s after the first has just run
  car->transform()->SetPosition(Vec3(50, 0, 0));
  Frames(7);  // 0.15 s away: one probe misses
  car->transform()->SetPosition(Vec3(0, 0, 1));
  // 0.8 s is well beyond the 0.3 s an absence needs to turn the switch off, so a watch that kept
  // running after the car's return would show here.
  Frames(40);
  EXPECT_TRUE(s->Switch());
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(TriggerScene, SwitcherTurnsOffAtTheFirstWatchTickPastTheGraceTime) {
  GameObject* target = Thing("target");
  GameObject* car = Car(Vec3(0, 0, 1));
  auto* s = CarSwitcher(target);
  Frames(12);
  car->transform()->SetPosition(Vec3(50, 0, 0));
  // isInside drops at the probe that misses, while Switch() holds on through the grace time.
  // Timing from the miss rather than from the move leaves out the wait for the next probe, which
  // can be up to 0.1 s.
  double missed = TimeWhen([&] { return !s->isInside; });
  double offAt = TimeWhen([&] { return !s->Switch(); });
  // The watch started by the miss ticks at +0.1 and +0.2 (not past the grace
  // time yet) and turns the switch off at +0.3.
  EXPECT_NEAR(offAt, missed + 0.3, 0.021);
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(TriggerScene, NonSwitcherStaysOnForGood) {
  auto* s = MakeSwitch<FxTriggerAction>({}, false);
  s->sphereEndPosition = Vec3(0, 0, 3);
  s->sphereRay = 1;
  GameObject* car = Car(Vec3(0, 0, 1));
  Frames(10);
  ASSERT_TRUE(s->Switch());
  car->transform()->SetPosition(Vec3(50, 0, 0));
  // 2 s without the car, many times the grace time. The probes still record that it left, as
  // isInside shows, but without isSwitcher that does not reach the switch.
  Frames(100);
  EXPECT_TRUE(s->Switch());
  EXPECT_FALSE(s->isInside);
}

// Each base reads its looks and flags under its own names from scene data;
// the entries' enums go by their value names.
TEST(TriggerSceneData, TheFxVariantTakesItsOwnFieldNames) {
  testsupport::TempDir dir;
  // The paths name objects within the scene: "Switch/lit" is a child of the switch itself, and
  // "Door" has to resolve even though it is saved inactive.
  dir.Write("scenes/level.json", R"({"scene": "level", "objects": [
    {"name": "Door", "active": false},
    {"name": "Watched"},
    {"name": "Switch", "components": [{"type": "FxTriggerTarget", "fields": {
        "isSwitcher": true, "switchTime": 0.5, "_spriteOn": {"path": "Switch/lit"}, "_isInside": false,
        "actives": [{"component": "SceneObject", "action": "turnOn", "target": {"path": "Door"},
                     "turnAfterTime": 0}],
        "target": {"path": "Watched"}}}],
     "children": [{"name": "lit"}]}]})");
  World w;
  w.System<AssetDatabase>().SetRoot(dir.str());
  ASSERT_TRUE(w.System<SceneManager>().LoadSceneNow("level"));
  auto* s = w.FindObjectOfType<FxTriggerTarget>();
  // Fatal, because the lines below dereference the result.
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isSwitcher);
  EXPECT_FLOAT_EQ(s->switchTime, 0.5f);
  ASSERT_EQ(s->actives.size(), 1u);
  EXPECT_EQ(s->actives[0].component, ComponentType::SceneObject);
  ASSERT_TRUE(s->spriteOn);
  EXPECT_EQ(s->spriteOn->name(), "lit");
  w.Frame(0.02f);
  // Hiding the watched object turns the switch on, and its undelayed turnOn entry shows the door,
  // so the loaded references are proved to work and not just to be set.
  s->target->SetActive(false);
  w.Frame(0.02f);
  EXPECT_TRUE(s->actives[0].target->activeSelf());
}

// The name without the underscore is refused even with a null value, and one such field fails the
// whole load: no component is left in the world, and the single error names the field.
TEST(TriggerSceneData, TheOtherVariantsNamesAreRefused) {
  LogCapture log;
  testsupport::TempDir dir;
  dir.Write("scenes/level.json", R"({"scene": "level", "objects": [
    {"name": "Switch", "components": [{"type": "FxTriggerTarget", "fields": {"spriteOn": null}}]}]})");
  World w;
  w.System<AssetDatabase>().SetRoot(dir.str());
  EXPECT_FALSE(w.System<SceneManager>().LoadSceneNow("level"));
  EXPECT_EQ(w.FindObjectOfType<FxTriggerTarget>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "spriteOn"), 1u);
}
