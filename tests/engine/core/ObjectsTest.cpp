/*
 * Exercises the object model of a World: how objects and components are made, copied, switched on
 * and off, found and destroyed, and how one scene replaces another. Tests that need a World build
 * their own and drive it by hand with Frame, since Destroy and scene loads take effect inside a
 * frame, while DestroyImmediate acts at once. Holder is the probe in several of them: it counts
 * the hooks and messages that reach it, and its registration supplies the names used by message
 * and registry lookups. The quicker searches are compared with a plain reference, either the full
 * walk or dynamic_cast.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// Holds one reference to an object, one to a component, a list of references and a plain value, so
// that a copy has each of these to carry over.
class Holder : public Behaviour {
 public:
  Ref<GameObject> target;
  Ref<Holder> peer;
  std::vector<Ref<Transform>> list;
  int value = 0;
  int hits = 0;
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void OnHitMessage(int power) { hits += power; }
  void Ping() { ++hits; }
};
// SendMessage goes by the names given here, not by the C++ ones: "OnHit" reaches OnHitMessage.
// Ping is entered twice because messages and methods are looked up separately.
const auto kReg = Register<Holder, Behaviour>("TestHolder")
                      .Field("target", &Holder::target)
                      .Field("peer", &Holder::peer)
                      .Field("list", &Holder::list)
                      .Field("value", &Holder::value)
                      .Message("OnHit", &Holder::OnHitMessage)
                      .Message("Ping", &Holder::Ping)
                      .Method("Ping", &Holder::Ping);

// A second base puts the interface at a different place in each type.
struct Scored {
  virtual ~Scored() = default;
  int score = 0;
};
class Plain : public Behaviour {};
class ScoredFirst : public Behaviour, public Scored {
  double pad_[3] = {};
};
// Here Scored comes after all of Holder, not straight after Behaviour as in ScoredFirst, so a cast
// offset learned from one type would be wrong for the other. It is also a Holder, so searches for
// Holder must find it.
class ScoredLater : public Holder, public Scored {};
const auto kRegPlain = Register<Plain, Behaviour>("TestPlain");
const auto kRegFirst = Register<ScoredFirst, Behaviour>("TestScoredFirst");
const auto kRegLater = Register<ScoredLater, Holder>("TestScoredLater");
}  // namespace

TEST(Objects, RefReadsAsNoneAfterEndOfFrameDestroy) {
  World w;
  GameObject* a = w.CreateGameObject("a");
  Ref<GameObject> ref = a;
  Ref<Transform> tref = a->transform();
  w.Destroy(a);
  EXPECT_TRUE(ref);  // still alive until the end of the frame
  w.Frame(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(tref);
}

TEST(Objects, DestroyAfterDelayAndImmediate) {
  World w;
  Ref<GameObject> later = w.CreateGameObject("later");
  Ref<GameObject> now = w.CreateGameObject("now");
  // Parented to "now", so the immediate destruction below must take it along without a frame being
  // run.
  GameObject* child = w.CreateGameObject("child", now->transform());
  Ref<GameObject> childRef = child;
  w.Destroy(later.get(), 0.1f);
  w.DestroyImmediate(now.get());
  EXPECT_FALSE(now);
  EXPECT_FALSE(childRef);  // children go with their parent
  // Four frames of 0.02 s reach 0.08 s, still short of the 0.1 s delay.
  for (int i = 0; i < 4; ++i) w.Frame(0.02f);
  EXPECT_TRUE(later);
  // Two more frames go to 0.12 s. The fifth alone would land on about 0.10 s, where rounding could
  // decide the result, so nothing is checked there.
  w.Frame(0.02f);
  w.Frame(0.02f);
  EXPECT_FALSE(later);
}

TEST(Objects, InstantiateRemapsReferencesInsideTheCopy) {
  World w;
  GameObject* tmpl = w.CreateTemplate("Zombie");
  GameObject* part = w.CreateTemplate("part", tmpl->transform());
  GameObject* outside = w.CreateGameObject("outside");
  auto* h = tmpl->AddComponent<Holder>();
  auto* hp = part->AddComponent<Holder>();
  h->target = part;
  h->peer = hp;
  // One entry points into the template's tree and one out of it: the copy must redirect the first
  // to its own part and leave the second as it is.
  h->list = {part->transform(), outside->transform()};
  h->value = 7;
  hp->target = outside;
  EXPECT_EQ(h->enables, 0);  // templates never wake

  GameObject* copy = w.Instantiate(*tmpl, Vec3(1, 2, 3), Math::Identity);
  auto* ch = copy->GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  GameObject* copyPart = copy->transform()->Find("part")->gameObject();
  EXPECT_EQ(ch->target.get(), copyPart);
  EXPECT_EQ(ch->peer.get(), copyPart->GetComponent<Holder>());
  EXPECT_EQ(ch->list[0].get(), copyPart->transform());
  EXPECT_EQ(ch->list[1].get(), outside->transform());  // outside stays
  EXPECT_EQ(copyPart->GetComponent<Holder>()->target.get(), outside);
  EXPECT_EQ(ch->value, 7);
  EXPECT_EQ(ch->enables, 1);
  EXPECT_EQ(copy->transform()->position(), Vec3(1, 2, 3));
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(tmpl->activeInHierarchy());
  // The two found are the one on the copy and the one on its part.
  EXPECT_EQ(w.FindObjectsOfType<Holder>().size(), 2u);  // templates are not found
}

// An object is active in the hierarchy only if it and all its ancestors are switched on, and hooks
// fire only when that combined state changes. The counts start at one enable each, from
// AddComponent on active objects.
TEST(Objects, ActivationPropagatesToChildren) {
  World w;
  GameObject* root = w.CreateGameObject("root");
  GameObject* kid = w.CreateGameObject("kid", root->transform());
  GameObject* grandkid = w.CreateGameObject("gk", kid->transform());
  auto* hk = kid->AddComponent<Holder>();
  auto* hg = grandkid->AddComponent<Holder>();
  grandkid->SetActive(false);
  EXPECT_EQ(hg->disables, 1);
  root->SetActive(false);
  EXPECT_EQ(hk->disables, 1);
  EXPECT_EQ(hg->disables, 1);  // already inactive: nothing changes
  root->SetActive(true);
  EXPECT_EQ(hk->enables, 2);
  // The root coming back does not override the grandchild's own switch, which was turned off
  // separately.
  EXPECT_FALSE(grandkid->activeInHierarchy());
  grandkid->SetActive(true);
  EXPECT_EQ(hg->enables, 2);
  // Disabling the component alone runs OnDisable just as deactivating its object does, so the
  // count goes from 1 to 2.
  hk->SetEnabled(false);
  EXPECT_EQ(hk->disables, 2);
  EXPECT_EQ(root->transform()->Find("kid/gk")->gameObject(), grandkid);
  EXPECT_EQ(root->transform()->Find("kid/none"), nullptr);
}

TEST(Objects, FindByTagAndTypeAndSendMessage) {
  World w;
  GameObject* car = w.CreateGameObject("car");
  car->SetTag("Player");
  auto* h = car->AddComponent<Holder>();
  EXPECT_EQ(w.FindWithTag("Player"), car);
  EXPECT_EQ(w.FindWithTag("MainCamera"), nullptr);
  // The result tells whether a component took the message.
  EXPECT_TRUE(car->SendMessage("OnHit", 3));
  EXPECT_EQ(h->hits, 3);
  EXPECT_FALSE(car->SendMessage("Nobody"));  // no error when nobody answers
  car->SetActive(false);
  // Tag and type searches pass over inactive objects; the type search includes them when given
  // true, as below.
  EXPECT_EQ(w.FindWithTag("Player"), nullptr);
  EXPECT_TRUE(w.FindObjectsOfType<Holder>().empty());
  EXPECT_EQ(w.FindObjectsOfType<Holder>(true).size(), 1u);
}

// The kept form of the type search gives the walk's answers, in the same
// order, through every way the set or its filter changes. A subtype's
// components sit in a list of their own (merged by serial); a component
// leaving from the middle of a list is replaced there by the last; one that
// leaves as another joins leaves the lists as long as they were.
TEST(Objects, KeptTypeSearchGivesTheWalksAnswersAsComponentsComeAndGo) {
  World w;
  auto add = [&w](bool subtype) {
    GameObject* go = w.CreateGameObject("h");
    if (subtype)
      go->AddComponent<ScoredLater>();
    else
      go->AddComponent<Holder>();
    return go;
  };
  // Destroyed objects keep their places here so that the indexes in the steps stay valid; such an
  // entry must not be used again.
  std::vector<GameObject*> objs;
  // Even indexes get a plain Holder and odd ones the subtype, giving lists of 0, 2, 4 and 1, 3, 5.
  for (int i = 0; i < 6; ++i) objs.push_back(add(i % 2 == 1));
  // One kept search for each filter, both living through all the steps, so that an answer left
  // over from an earlier step would show.
  ObjectsOfType<Holder> active, all;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and must run in this order. For instance, objs[2] is the middle
  // one of 0, 2, 4 only while nothing has left that list.
  const Step steps[] = {
      {"as made", [] {}},
      {"a subtype's component joins", [&] { objs.push_back(add(true)); }},
      {"one leaves from the middle of its list", [&] { w.DestroyImmediate(objs[2]); }},
      {"an object with one gets another", [&] { objs[0]->AddComponent<ScoredLater>(); }},
      {"an object goes inactive", [&] { objs[1]->SetActive(false); }},
      {"a component is destroyed at the frame's end", [&] { w.Destroy(objs[3]->GetComponent<Holder>()); }},
      {"the frame ends", [&] { w.Frame(0.02f); }},
      {"the inactive object comes back", [&] { objs[1]->SetActive(true); }},
      {"one leaves as another joins its list",
       [&] {
         // A Holder goes and a Holder comes, so the list is as long as before and its length alone
         // cannot reveal the change.
         w.DestroyImmediate(objs[4]);
         objs.push_back(add(false));
       }},
      {"one leaves as another joins the other list",
       [&] {
         // objs[5] carries the subtype and the newcomer a plain Holder: the total stays the same
         // while the two lists change in opposite directions.
         w.DestroyImmediate(objs[5]);
         objs.push_back(add(false));
       }},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(active.Find(w), w.FindObjectsOfType<Holder>()) << s.what;
    EXPECT_EQ(all.Find(w, true), w.FindObjectsOfType<Holder>(true)) << s.what;
  }

  // Two worlds whose lists changed as often: the answer is the asked world's.
  World a, b;
  Holder* inA = a.CreateGameObject("a")->AddComponent<Holder>();
  Holder* inB = b.CreateGameObject("b")->AddComponent<Holder>();
  // A single kept search is put to both worlds in turn, so it must notice that the world itself is
  // a different one.
  ObjectsOfType<Holder> kept;
  EXPECT_EQ(kept.Find(a), std::vector<Holder*>{inA});
  EXPECT_EQ(kept.Find(b), std::vector<Holder*>{inB});
}

// Component searches remember each dynamic type's answer: asked again and
// again, over types that hold the searched one at different places or not
// at all, they give what dynamic_cast gives.
TEST(Objects, ComponentSearchesAgreeWithDynamicCastAcrossTypes) {
  World w;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = w.CreateGameObject("o" + std::to_string(i));
    go->AddComponent<Plain>();
    // The last digit tells which component answered: object 2 gets 21 here and 22 on the next
    // line.
    go->AddComponent<ScoredFirst>()->score = 10 * i + 1;
    go->AddComponent<ScoredLater>()->score = 10 * i + 2;
    objects.push_back(go);
  }
  // The first round meets the types for the first time; the later ones ask again once answers can
  // have been remembered.
  for (int round = 0; round < 3; ++round)
    for (GameObject* go : objects) {
      std::vector<Scored*> expected;
      for (Component* c : go->components())
        if (auto* s = dynamic_cast<Scored*>(c)) expected.push_back(s);
      EXPECT_EQ(go->GetComponents<Scored>(), expected);
      ASSERT_EQ(expected.size(), 2u);
      EXPECT_EQ(go->GetComponent<Scored>(), expected[0]);
      // A last digit of 1 means ScoredFirst, which was added before ScoredLater; it also reads
      // through the pointer, which a wrong offset would spoil.
      EXPECT_EQ(go->GetComponent<Scored>()->score % 10, 1);
      EXPECT_EQ(go->GetComponent<Holder>(), dynamic_cast<Holder*>(go->GetComponent<ScoredLater>()));
      // Plain, ScoredFirst and ScoredLater; the Transform is not a Behaviour.
      EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
      EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    }
  EXPECT_EQ(w.FindObjectsOfType<Holder>().size(), 3u);
  std::vector<ScoredLater*> later = w.FindObjectsOfType<ScoredLater>();
  ASSERT_EQ(later.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(later[static_cast<size_t>(i)]->score, 10 * i + 2);
}

// Many more dynamic types than the remembered casts have places for, asked
// about in a scrambled order: every answer is still dynamic_cast's, whichever
// types end up sharing a place and pushing each other out.
template <int N>
struct Probe : Component {};
// Each N makes a separate class with its own dynamic type, here with Scored as a second base.
template <int N>
struct ScoredProbe : Component, Scored {};

// The folds run over N in order, so 96 gives 192 probes: first all those without Scored, then all
// those with it.
template <int... N>
std::vector<std::unique_ptr<Component>> MakeProbes(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Component>> out;
  (out.push_back(std::make_unique<Probe<N>>()), ...);
  (out.push_back(std::make_unique<ScoredProbe<N>>()), ...);
  return out;
}

TEST(Objects, RememberedCastsAgreeWithDynamicCastOverManyTypes) {
  std::vector<std::unique_ptr<Component>> probes = MakeProbes(std::make_integer_sequence<int, 96>{});
  // A fixed start makes the sequence the same on each run, so a failing ask number can be
  // reproduced.
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps at 32 bits, as the generator needs. The low bits of such a
    // sequence repeat after few steps, which is why the pick below shifts them out.
    state = state * 1664525u + 1013904223u;
    Component* c = probes[(state >> 8) % probes.size()].get();
    ASSERT_EQ(ComponentCast<Scored>(c), dynamic_cast<Scored*>(c)) << "ask " << i;
    // No probe is a Behaviour, so this is always null; asking right after Scored shows that
    // answers for two targets on one type are not mixed up.
    ASSERT_EQ(ComponentCast<Behaviour>(c), nullptr) << "ask " << i;
  }
}

TEST(Objects, TagLookupsKeepTheOrderObjectsGotTheirTagInWhileMostOfThemGo) {
  // A leaving object leaves a hole in its tag's list, closed once holes are
  // the larger part: lookups see the others in order through both.
  World w;
  std::vector<GameObject*> all, want, other;
  for (int i = 0; i < 100; ++i) {
    all.push_back(w.CreateGameObject("z" + std::to_string(i)));
    all.back()->SetTag("Enemy");
  }
  for (int i = 0; i < 100; ++i) {
    // Of the 100 objects 34 are destroyed and 10 retagged, which leaves 56. The 44 holes are still
    // the smaller part at this point.
    if (i % 3 == 0) {
      w.DestroyImmediate(all[static_cast<size_t>(i)]);
    } else if (i % 7 == 0) {
      all[static_cast<size_t>(i)]->SetTag("Other");
      other.push_back(all[static_cast<size_t>(i)]);
    } else {
      want.push_back(all[static_cast<size_t>(i)]);
    }
  }
  EXPECT_EQ(w.FindGameObjectsWithTag("Enemy"), want);
  EXPECT_EQ(w.FindGameObjectsWithTag("Other"), other);
  EXPECT_EQ(w.FindWithTag("Enemy"), want.front());
  // Written as i + 5 < size because the size is unsigned and subtracting from it could wrap. This
  // removes 51 of the 56, so the holes now far outnumber the last five.
  for (size_t i = 0; i + 5 < want.size(); ++i) w.DestroyImmediate(want[i]);
  want.erase(want.begin(), want.end() - 5);
  EXPECT_EQ(w.FindGameObjectsWithTag("Enemy"), want) << "after the holes were closed";
  EXPECT_EQ(w.FindWithTag("Enemy"), want.front());
  // This object was created before the five that remain, yet must come after them: the order is
  // that of tagging, not of creation.
  other.front()->SetTag("Enemy");  // joins at the end
  want.push_back(other.front());
  want.push_back(w.CreateGameObject("late"));
  want.back()->SetTag("Enemy");
  EXPECT_EQ(w.FindGameObjectsWithTag("Enemy"), want);
  EXPECT_EQ(w.FindGameObjectsWithTag("Other"), std::vector<GameObject*>(other.begin() + 1, other.end()));
  // The first in the list is now inactive, so the lookup has to go on to the second.
  want.front()->SetActive(false);
  EXPECT_EQ(w.FindWithTag("Enemy"), want[1]);
}

TEST(Objects, RegistryKnowsFieldsMethodsAndBases) {
  const TypeInfo* t = TypeRegistry::Find("TestHolder");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsA(TypeOf<Behaviour>()));
  // The hook bits follow what the class overrides: Holder has an OnEnable but no Update.
  EXPECT_TRUE(t->hooks & kHookOnEnable);
  EXPECT_FALSE(t->hooks & kHookUpdate);
  EXPECT_EQ(t->FindField("list")->type->kind, FieldKind::List);
  EXPECT_EQ(t->FindField("list")->type->elem->kind, FieldKind::Ref);
  EXPECT_EQ(t->FindMethod("Ping")->shape, MethodShape::Void);
}

TEST(Objects, SurvivorsCrossSceneReplacement) {
  World w;
  Ref<GameObject> keep = w.CreateGameObject("keep");
  Ref<GameObject> drop = w.CreateGameObject("drop");
  GameObject* keepChild = w.CreateGameObject("kc", keep->transform());
  w.DontDestroyOnLoad(keepChild);  // marks the whole root
  int loaded = 0;
  w.sceneLoaded.AddListener([&](const std::string& n) { loaded += n == "next"; });
  // The first function fills the new scene; the second answers whether a scene of that name
  // exists, which lets LoadScene refuse "missing" below.
  w.SetSceneBuilder(
      [](World& world, const std::string&) {
        world.CreateGameObject("fresh");
        return true;
      },
      [](const std::string& n) { return n == "next"; });
  EXPECT_TRUE(w.LoadScene("next"));
  EXPECT_TRUE(drop);  // takes effect during the frame
  w.Frame(0.02f);
  EXPECT_FALSE(drop);
  EXPECT_TRUE(keep);
  EXPECT_NE(w.Find("fresh"), nullptr);
  EXPECT_EQ(w.activeSceneName(), "next");
  EXPECT_EQ(loaded, 1);
  LogCapture log;
  EXPECT_FALSE(w.LoadScene("missing"));
  EXPECT_EQ(w.LoadSceneAsync("missing"), nullptr);
  // One error from each of the two refused calls.
  EXPECT_EQ(log.Count(LogLevel::Error, "missing"), 2u);
}

TEST(Objects, AsyncLoadReportsProgressThenCompletes) {
  World w;
  w.SetSceneBuilder([](World&, const std::string&) { return true; }, [](const std::string&) { return true; });
  // Three frames: the first two bring progress to 0.45 and 0.9, and the third completes the load.
  w.SetAsyncLoadFrames(3);
  auto op = w.LoadSceneAsync("level");
  ASSERT_NE(op, nullptr);
  std::vector<float> progress;
  // The handle is read after each frame, so the frame that sets isDone still records its progress
  // before the loop ends.
  while (!op->isDone) {
    w.Frame(0.02f);
    progress.push_back(op->progress);
  }
  ASSERT_EQ(progress.size(), 3u);
  // A caller polling once per frame sees 0.9 before the load is done.
  EXPECT_FLOAT_EQ(progress[0], 0.45f);
  EXPECT_FLOAT_EQ(progress[1], 0.9f);
  EXPECT_FLOAT_EQ(progress[2], 1.f);
  EXPECT_EQ(w.activeSceneName(), "level");
}
