// Hooks that destroy their own object (or its parent, or a sibling) at once:
// the engine must not touch the freed objects afterwards. A normal build
// rarely notices; the address-sanitizer build fails these on any slip.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

enum class When { Never, Awake, OnEnable, Start, OnDisable, OnDestroy, Message };

// Destroys `victim` (its own object when none is given) in one chosen hook.
class Wrecker : public Behaviour {
 public:
  static inline When next = When::Never;  // picked up when created
  int when = static_cast<int>(next);  // a When; a field, so that copies keep it
  Ref<GameObject> victim;
  bool componentOnly = false;  // destroys this component, not an object

  void Awake() override { Hit(When::Awake); }
  void OnEnable() override { Hit(When::OnEnable); }
  void Start() override { Hit(When::Start); }
  void OnDisable() override { Hit(When::OnDisable); }
  void OnDestroy() override { Hit(When::OnDestroy); }
  void Boom() { Hit(When::Message); }

 private:
  void Hit(When w) {
    if (static_cast<int>(w) != when) return;
    when = static_cast<int>(When::Never);
    if (componentOnly)
      world()->DestroyImmediate(this);
    else
      world()->DestroyImmediate(victim ? victim.get() : gameObject());
  }
};

// Counts the hooks that reach it.
class Witness : public Behaviour {
 public:
  int awakes = 0, starts = 0, updates = 0, booms = 0;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void Boom() { ++booms; }
};

const auto kRegWrecker = Register<Wrecker, Behaviour>("TestWrecker")
                             .Field("when", &Wrecker::when)
                             .Message("Boom", &Wrecker::Boom);
const auto kRegWitness = Register<Witness, Behaviour>("TestWitness").Message("Boom", &Witness::Boom);

Wrecker* AddWrecker(GameObject* go, When when) {
  Wrecker::next = when;
  Wrecker* w = go->AddComponent<Wrecker>();
  Wrecker::next = When::Never;
  return w;
}

struct Case {
  const char* name;
  When when;
};

// Every hook that can run on an active object, each destroying the object it
// belongs to while the engine is still dispatching.
TEST(SelfDestroyingHooks, ObjectDestroyedFromItsOwnHookIsNeverTouchedAgain) {
  const Case cases[] = {{"Awake", When::Awake},         {"OnEnable", When::OnEnable},
                        {"Start", When::Start},         {"OnDisable", When::OnDisable},
                        {"OnDestroy", When::OnDestroy}, {"message", When::Message}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* bystander = w.CreateGameObject("bystander");
    auto* seen = bystander->AddComponent<Witness>();

    // Added while inactive, so that activation runs Awake and OnEnable in
    // RefreshActive, with components after the wrecker still to visit.
    GameObject* go = w.CreateGameObject("victim");
    Ref<GameObject> ref = go;
    go->SetActive(false);
    AddWrecker(go, c.when);
    go->AddComponent<Witness>();
    go->SetActive(true);
    w.Frame(0.02f);
    if (c.when == When::OnDisable) go->SetActive(false);
    if (c.when == When::OnDestroy) w.Destroy(go);
    if (c.when == When::Message) go->SendMessage("Boom");
    w.Frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(seen->updates, 2);  // the rest of the world runs on
  }
}

TEST(SelfDestroyingHooks, AddComponentWhoseAwakeOrOnEnableDestroysTheObjectAnswersNone) {
  for (When when : {When::Awake, When::OnEnable}) {
    World w;
    Ref<GameObject> go = w.CreateGameObject("second");
    EXPECT_EQ(AddWrecker(go.get(), when), nullptr);
    EXPECT_FALSE(go);
    w.Frame(0.02f);
  }
}

TEST(SelfDestroyingHooks, InstantiatedCopyThatDestroysItselfInAwakeAnswersNone) {
  World w;
  GameObject* tmpl = w.CreateTemplate("Single");
  AddWrecker(tmpl, When::Awake);
  tmpl->AddComponent<Witness>();
  GameObject* child = w.CreateTemplate("part", tmpl->transform());
  child->AddComponent<Witness>();
  EXPECT_EQ(w.Instantiate(*tmpl, Vec3(0, 0, 0), Math::Identity), nullptr);
  EXPECT_EQ(w.Instantiate(*tmpl->GetComponent<Witness>(), Vec3(0, 0, 0), Math::Identity), nullptr);
  w.Frame(0.02f);
  EXPECT_TRUE(w.FindObjectsOfType(TypeOf<Witness>(), true).empty());
}

TEST(SelfDestroyingHooks, ComponentThatDestroysOnlyItselfInAwakeLetsTheNextOneWake) {
  World w;
  GameObject* go = w.CreateGameObject("host");
  go->SetActive(false);
  AddWrecker(go, When::Awake)->componentOnly = true;
  auto* after = go->AddComponent<Witness>();
  go->SetActive(true);
  EXPECT_EQ(go->GetComponent<Wrecker>(), nullptr);
  EXPECT_EQ(after->awakes, 1);
  w.Frame(0.02f);
  EXPECT_EQ(after->starts, 1);
}

// A child that destroys its parent (and so itself and its siblings) while the
// parent is being activated, and a child whose OnDestroy destroys its parent
// while the child alone is being destroyed.
TEST(SelfDestroyingHooks, ChildThatDestroysItsParentFromAHook) {
  for (When when : {When::Awake, When::OnDestroy}) {
    World w;
    GameObject* parent = w.CreateGameObject("parent");
    Ref<GameObject> parentRef = parent;
    parent->SetActive(false);
    GameObject* first = w.CreateGameObject("first", parent->transform());
    GameObject* second = w.CreateGameObject("second", parent->transform());
    Ref<GameObject> secondRef = second;
    Wrecker* wr = AddWrecker(first, when);
    wr->victim = parent;
    second->AddComponent<Witness>();
    parent->SetActive(true);
    if (when == When::OnDestroy) {
      EXPECT_TRUE(parentRef);
      w.DestroyImmediate(first);
    }
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(secondRef);
    w.Frame(0.02f);
  }
}

TEST(SelfDestroyingHooks, SceneUnloadWhereOneRootDestroysAnother) {
  World w;
  GameObject* a = w.CreateGameObject("a");
  GameObject* b = w.CreateGameObject("b");
  Ref<GameObject> bRef = b;
  Wrecker* wr = AddWrecker(a, When::OnDestroy);
  wr->victim = b;
  b->AddComponent<Witness>();
  w.ReplaceSceneWithEmpty("next");
  EXPECT_FALSE(bRef);
  EXPECT_TRUE(w.AllGameObjects().empty());
}

}  // namespace
