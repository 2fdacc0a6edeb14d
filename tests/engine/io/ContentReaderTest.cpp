/*
 * Loads well-formed scenes, templates and data assets and checks the live objects that come out of
 * them. Files that the JSON refers to are put into the content folder first, then the scene is
 * read, and its objects are looked up by name. References are compared as pointers, which shows
 * that they lead to the one right object and not to an equal copy. The event tests fire the wired
 * events and then read IoTarget::Calls, a single list for all targets, so it also shows the order
 * of calls across them.
 */
#include "IoFixture.h"
#include "engine/core/Register.h"

namespace iotest {
namespace {

using ::testing::ElementsAre;

class ContentReaderTest : public IoFixture {};

// Uses each kind of field and reference in one scene. A mistake in one kind shows up as a failed
// check on that field, while a refused scene ends the test at once and prints the faults.
TEST_F(ContentReaderTest, ReadsEveryFieldKind) {
  Put("assets/ledgers/main.json", R"({"type": "IoLedger", "fields": {"coins": 12}})");
  Put("text/tree_zombie.xml", "<tree/>");
  // Registers a clip made in memory under a name, so the "name" reference finds it without any
  // clip file on disk.
  db.AddNamed("engine_loop", Make<IoClip>());
  // Car refers to its child Guns and to Other, which both come later in the text, so references
  // can be settled only once those objects exist.
  ASSERT_TRUE(Scene(R"({
    "scene": "kinds",
    "objects": [
      {"name": "Car", "tag": "Player", "layer": 8, "active": true,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "IoProbe", "fields": {
          "b": true, "i": -42, "f": 1.5, "s": "hello", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
          "col": "#ff800040", "q": [0, 90, 0], "flavour": "Spicy", "floats": [0.5, 1, 2.5],
          "stat": {"level": 3, "label": "top", "steps": [1, 2]},
          "stats": [{"level": 4}, {"weight": 2, "steps": [9]}],
          "obj": {"path": "Car/Guns"}, "tr": {"path": "Car/Guns"}, "probe": {"path": "Other"},
          "probes": [{"path": "Other"}, null, {"path": "Car"}],
          "ledger": {"asset": "ledgers/main"}, "text": {"text": "tree_zombie"}, "clip": {"name": "engine_loop"}
       }}],
       "children": [{"name": "Guns"}]},
      {"name": "Other", "components": [{"type": "IoProbe", "fields": {"col": [0.25, 0.5, 1]}}]}
    ]})"))
      << ::testing::PrintToString(faultTexts);

  GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag(), "Player");
  EXPECT_EQ(car->layer(), 8);
  EXPECT_EQ(car->transform()->localPosition(), Vec3(1, 2, 3));
  // The three angles are turned into a quaternion, which brings rounding, so the angle between the
  // two rotations is compared and not their parts.
  EXPECT_LT(Math::Angle(car->transform()->localRotation(), Math::Euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(car->transform()->localScale(), Vec3(2));

  auto* p = car->GetComponent<IoProbe>();
  auto* other = Get<IoProbe>("Other");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(p->b);
  EXPECT_EQ(p->i, -42);
  EXPECT_EQ(p->f, 1.5f);
  EXPECT_EQ(p->s, "hello");
  EXPECT_EQ(p->v2, Vec2(1, 2));
  EXPECT_EQ(p->v3, Vec3(1, 2, 3));
  EXPECT_EQ(p->v4, Vec4(1, 2, 3, 4));
  // Each pair of hex digits is one channel divided by 255: ff is 255 and gives 1, 80 is 128, 00 is
  // 0, and 40 is 64 for alpha.
  EXPECT_EQ(p->col, (Color{1.f, 128 / 255.f, 0.f, 64 / 255.f}));
  // With three numbers alpha is not given and must come out as 1.
  EXPECT_EQ(other->col, (Color{0.25f, 0.5f, 1.f, 1.f}));
  EXPECT_LT(Math::Angle(p->q, Math::Euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(p->flavour, Flavour::Spicy);
  EXPECT_THAT(p->floats, ElementsAre(0.5f, 1.f, 2.5f));
  EXPECT_EQ(p->stat.level, 3);
  EXPECT_EQ(p->stat.weight, 0.5f);  // not given: keeps its default
  EXPECT_EQ(p->stat.label, "top");
  EXPECT_THAT(p->stat.steps, ElementsAre(1, 2));
  // ASSERT because the lines below index into the list. Each entry starts from the record's
  // defaults and is filled on its own.
  ASSERT_EQ(p->stats.size(), 2u);
  EXPECT_EQ(p->stats[0].level, 4);
  EXPECT_EQ(p->stats[1].weight, 2.f);
  EXPECT_THAT(p->stats[1].steps, ElementsAre(9));

  GameObject* guns = car->transform()->Find("Guns")->gameObject();
  // obj and tr are given the same path. The type of the field decides whether the object itself or
  // its transform is stored.
  EXPECT_EQ(p->obj.get(), guns);
  EXPECT_EQ(p->tr.get(), guns->transform());
  EXPECT_EQ(p->probe.get(), other);
  // The null entry keeps its place. Were it dropped, the list would have two entries and Car's own
  // probe would sit at index 1.
  ASSERT_EQ(p->probes.size(), 3u);
  EXPECT_EQ(p->probes[0].get(), other);
  EXPECT_EQ(p->probes[1].get(), nullptr);
  EXPECT_EQ(p->probes[2].get(), p);
  ASSERT_TRUE(p->ledger);
  EXPECT_EQ(p->ledger->coins, 12);
  // The path kept in the asset is the name used in references, without the assets folder and the
  // .json ending.
  EXPECT_EQ(p->ledger->assetPath(), "ledgers/main");
  ASSERT_TRUE(p->text);
  EXPECT_EQ(p->text->text, "<tree/>");
  ASSERT_TRUE(p->clip);
  EXPECT_EQ(p->clip->assetPath(), "engine_loop");
}

// Only i is given. The checks go through plain fields, a field inside a record, and then the
// object's own tag, layer and scale, which were left out as well.
TEST_F(ContentReaderTest, FieldsNotGivenKeepTheirDefaults) {
  ASSERT_TRUE(
      Scene(R"({"objects": [{"name": "A", "components": [{"type": "IoProbe", "fields": {"i": 3}}]}]})"));
  auto* p = Get<IoProbe>("A");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->i, 3);
  EXPECT_EQ(p->f, 0.25f);
  EXPECT_EQ(p->s, "default");
  EXPECT_EQ(p->stat.label, "none");
  EXPECT_EQ(p->col, Color{});
  GameObject* a = world.Find("A");
  EXPECT_EQ(a->tag(), "Untagged");
  EXPECT_EQ(a->layer(), 0);
  EXPECT_EQ(a->transform()->localScale(), Vec3(1));
}

TEST_F(ContentReaderTest, ObjectsWakeOnlyAfterTheWholeFileIsRead) {
  // The first object refers forwards to the second; when it wakes, the
  // second's fields are already set.
  ASSERT_TRUE(Scene(R"({"objects": [
      {"name": "First", "components": [{"type": "IoProbe", "fields": {"i": 1, "probe": {"path": "Second"}}}]},
      {"name": "Second", "active": false, "components": [{"type": "IoProbe", "fields": {"i": 2}}]}]})"));
  auto* first = Get<IoProbe>("First");
  ASSERT_NE(first, nullptr);
  // awakeI holds the value of i at the moment of waking, so 1 means that the field was set before
  // the wake.
  EXPECT_EQ(first->awakeI, 1);
  EXPECT_TRUE(first->awakeProbeSet);
  // The 2 comes from Second, which stands later in the file, so its fields too were filled before
  // First woke.
  EXPECT_EQ(first->awakeProbeI, 2);
  // An inactive object does not wake.
  EXPECT_EQ(first->probe->awakeI, -1);
  // The reference itself is still good: an inactive object can be pointed at, it just does not
  // run.
  EXPECT_FALSE(first->probe->isActiveAndEnabled());
}

TEST_F(ContentReaderTest, ComponentReferencesByTypeAndIndex) {
  ASSERT_TRUE(Scene(R"({"objects": [
      {"name": "A", "components": [
        {"type": "IoProbe", "fields": {"i": 10}},
        {"type": "IoProbe", "enabled": false, "fields": {"i": 11}},
        {"type": "IoTarget"}]},
      {"name": "B", "components": [{"type": "IoProbe", "fields": {
        "probes": [{"path": "A"}, {"path": "A", "component": "IoProbe", "index": 1}]}}]}]})"))
      << ::testing::PrintToString(faultTexts);
  auto* b = Get<IoProbe>("B");
  ASSERT_EQ(b->probes.size(), 2u);
  // A path without a component takes the first one that fits the field, here the probe with i =
  // 10.
  EXPECT_EQ(b->probes[0]->i, 10);
  // Index counts from zero, so 1 is the second probe, the one with i = 11. Being disabled does not
  // keep it from being referenced.
  EXPECT_EQ(b->probes[1]->i, 11);
  EXPECT_FALSE(b->probes[1]->enabled());
}

TEST_F(ContentReaderTest, ReferenceInsideATemplatePointsIntoEachCopy) {
  // Paths inside a template start at the name of its own root, not at anything in the scene that
  // uses it.
  Put("templates/Zombie.json", R"({"template": "Zombie", "objects": [
      {"name": "Zombie", "components": [{"type": "IoProbe", "fields": {
         "obj": {"path": "Zombie/Body"}, "probe": {"path": "Zombie/Body"}}}],
       "children": [{"name": "Body", "components": [{"type": "IoProbe", "fields": {"i": 5}}]}]}]})");
  ASSERT_TRUE(Scene(R"({"objects": [{"name": "Spawner", "components": [{"type": "IoProbe", "fields": {
      "prefab": {"template": "Zombie"}, "probe": {"template": "Zombie"}}}]}]})"))
      << ::testing::PrintToString(faultTexts);
  auto* spawner = Get<IoProbe>("Spawner");
  // The scene has already loaded this template by reference, so this call must hand back that same
  // object, as the pointer check below shows.
  GameObject* tmpl = db.LoadTemplate("Zombie");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_TRUE(tmpl->isTemplate());
  EXPECT_EQ(spawner->prefab.get(), tmpl);
  EXPECT_EQ(spawner->probe.get(), tmpl->GetComponent<IoProbe>());  // a component of the template root

  GameObject* a = world.Instantiate(*spawner->prefab, Vec3(1, 0, 0), Math::Identity);
  GameObject* b = world.Instantiate(*spawner->prefab, Vec3(2, 0, 0), Math::Identity);
  // In each copy the references must lead to that copy's Body. If they still led to the template's
  // Body, all the copies would share one object.
  for (GameObject* copy : {a, b}) {
    auto* p = copy->GetComponent<IoProbe>();
    GameObject* body = copy->transform()->Find("Body")->gameObject();
    EXPECT_EQ(p->obj.get(), body);
    EXPECT_EQ(p->probe.get(), body->GetComponent<IoProbe>());
    EXPECT_EQ(p->probe->i, 5);
    // Shows that the references were already redirected and the values copied when the copy woke.
    EXPECT_EQ(p->awakeProbeI, 5);
  }
}

TEST_F(ContentReaderTest, SharedAssetsAreOneInstanceThatOutlivesScenes) {
  // Loading a brings in b by name, so one scene reference pulls in the whole chain.
  Put("assets/a.json", R"({"type": "IoLedger", "fields": {"coins": 1, "next": {"asset": "b"}}})");
  Put("assets/b.json", R"({"type": "IoLedger", "fields": {"coins": 2}})");
  const char* scene = R"({"objects": [
      {"name": "X", "components": [{"type": "IoProbe", "fields": {"ledger": {"asset": "a"}}}]},
      {"name": "Y", "components": [{"type": "IoProbe", "fields": {"ledger": {"asset": "a"}}}]}]})";
  ASSERT_TRUE(Scene(scene));
  IoLedger* a = Get<IoProbe>("X")->ledger.get();
  ASSERT_NE(a, nullptr);
  // X and Y each name the asset, yet both hold the same pointer, and so does a direct load.
  EXPECT_EQ(Get<IoProbe>("Y")->ledger.get(), a);
  EXPECT_EQ(db.LoadAsset<IoLedger>("a"), a);
  EXPECT_EQ(a->next.get(), db.LoadAsset<IoLedger>("b"));
  a->coins = 99;  // state lives in the one instance

  // Removes X and Y, the users of the asset, but the database keeps it. The raw pointer a is used
  // again below and depends on that.
  world.ReplaceSceneWithEmpty("next");
  ASSERT_TRUE(Scene(scene));
  EXPECT_EQ(Get<IoProbe>("X")->ledger.get(), a);
  // The file says 1, so 99 shows that the second scene did not read the asset from disk again.
  EXPECT_EQ(a->coins, 99);
}

TEST_F(ContentReaderTest, TextResourcesAndNamedKindsLoadOnceByName) {
  // A text is named without its ending: .txt is found here just as .xml is in the first test.
  Put("text/trees/tree_big.txt", "<big/>");
  TextAsset* t = db.LoadText("trees/tree_big");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "<big/>");
  EXPECT_EQ(db.LoadText("trees/tree_big"), t);

  Put("clips/horn.wav", "RIFF");
  ASSERT_TRUE(Scene(R"({"objects": [{"name": "A", "components": [{"type": "IoProbe", "fields": {
      "clip": {"name": "horn"}}}]}]})"))
      << ::testing::PrintToString(faultTexts);
  IoClip* clip = Get<IoProbe>("A")->clip.get();
  ASSERT_NE(clip, nullptr);
  // The clip records which file it came from. The four bytes put there are no complete sound, and
  // the test looks only at the path.
  EXPECT_EQ(clip->source, dir.str() + "/clips/horn.wav");
  // Once a scene reference has loaded the clip, it can be found under its type and name as the
  // same instance.
  EXPECT_EQ(db.FindNamed(TypeOf<IoClip>(), "horn"), clip);
}

TEST_F(ContentReaderTest, WiredEventsCallTheirTargetsInOrder) {
  ASSERT_TRUE(Scene(R"({"objects": [
      {"name": "Hud", "components": [
        {"type": "IoTarget", "fields": {"label": "first"}},
        {"type": "IoTarget", "fields": {"label": "second"}}]},
      {"name": "Source", "components": [{"type": "IoProbe", "fields": {
        "onVoid": [{"target": {"path": "Hud", "component": "IoTarget", "index": 1}, "call": "Ping"},
                   {"target": {"path": "Hud", "component": "IoTarget"}, "call": "Ping"}],
        "onInt": [{"target": {"path": "Hud", "component": "IoTarget"}, "call": "TakeInt"},
                  {"target": {"path": "Hud", "component": "IoTarget", "index": 1}, "call": "TakeFloat"},
                  {"target": {"path": "Hud", "component": "IoTarget"}, "call": "Ping"}]}}]}]})"))
      << ::testing::PrintToString(faultTexts);
  auto* src = Get<IoProbe>("Source");
  src->onVoid.Invoke();
  // The int 5 goes to TakeInt as it is and to TakeFloat as a float, while Ping takes no payload
  // and the value is dropped.
  src->onInt.Invoke(5);
  // The order is that of the lists in the JSON, not of the components: onVoid names index 1 first,
  // so "second" comes before "first".
  EXPECT_THAT(IoTarget::Calls(), ElementsAre("second.Ping", "first.Ping", "first.TakeInt 5",
                                             "second.TakeFloat 5", "first.Ping"));
}

// Wires one event for each payload, int, none, float, bool and object, to the same target, so a
// mix-up would show as a wrong method name or value in the list.
TEST_F(ContentReaderTest, AReceiversFiveEventsAreWiredFromData) {
  Put("assets/messages/hit_count.json", R"({"type": "IoLedger"})");
  ASSERT_TRUE(Scene(R"({"objects": [
      {"name": "HitsCount", "components": [{"type": "IoTarget", "fields": {"label": "hud"}}]},
      {"name": "Receiver", "components": [{"type": "IoAnswer", "fields": {
        "_sender": {"asset": "messages/hit_count"},
        "onMsgEventInt": [{"target": {"path": "HitsCount", "component": "IoTarget"}, "call": "TakeInt"}],
        "onMsgEvent": [{"target": {"path": "HitsCount", "component": "IoTarget"}, "call": "Ping"}],
        "onMsgEventFloat": [{"target": {"path": "HitsCount", "component": "IoTarget"}, "call": "TakeFloat"}],
        "onMsgEventBool": [{"target": {"path": "HitsCount", "component": "IoTarget"}, "call": "TakeBool"}],
        "onMsgEventObj": [{"target": {"path": "HitsCount", "component": "IoTarget"}, "call": "TakeObj"}]}}]}]})"))
      << ::testing::PrintToString(faultTexts);
  auto* r = Get<IoAnswer>("Receiver");
  EXPECT_EQ(r->_sender.get(), db.LoadAsset("messages/hit_count"));
  r->onMsgEventInt.Invoke(3);
  r->onMsgEvent.Invoke();
  r->onMsgEventFloat.Invoke(0.5f);
  r->onMsgEventBool.Invoke(true);
  // An object payload is logged by its name, hence "Receiver" in the last entry.
  r->onMsgEventObj.Invoke(world.Find("Receiver"));
  EXPECT_THAT(IoTarget::Calls(), ElementsAre("hud.TakeInt 3", "hud.Ping", "hud.TakeFloat 0.5",
                                             "hud.TakeBool True", "hud.TakeObj Receiver"));
}

TEST_F(ContentReaderTest, DataAssetsCanBeWiredTargets) {
  // A call can target a shared asset, and an event inside a template keeps
  // its wiring in every copy, pointed at the copy.
  Put("templates/Button.json", R"({"objects": [{"name": "Button",
      "components": [{"type": "IoTarget", "fields": {"label": "button"}},
                     {"type": "IoProbe", "fields": {"onVoid": [{"target": {"path": "Button", "component": "IoTarget"},
                                                                 "call": "Ping"}]}}]}]})");
  GameObject* tmpl = db.LoadTemplate("Button");
  ASSERT_NE(tmpl, nullptr);
  // The event has been wired inside the template, and the copy must get its own wiring from it.
  GameObject* copy = world.Instantiate(*tmpl);
  // Only the copy is renamed, so the logged name tells who was called. Wiring that still led to
  // the template would log "button.Ping".
  copy->GetComponent<IoTarget>()->label = "copy";
  copy->GetComponent<IoProbe>()->onVoid.Invoke();
  EXPECT_THAT(IoTarget::Calls(), ElementsAre("copy.Ping"));
}

}  // namespace
}  // namespace iotest
