// Template instances in scene and template files: what loading builds, and
// the faults of a broken instance.
#include "IoFixture.h"
#include "TreeCompare.h"
#include "engine/io/ContentWriter.h"

#include <nlohmann/json.hpp>

namespace iotest {
namespace {

// A root with a probe that refers into its own tree (a component, an
// object, a wired call), an arm with a hand, and a lamp with two probes.
const char* kRig = R"({"template": "Rig", "objects": [
  {"name": "Rig", "tag": "Player", "components": [
     {"type": "IoProbe", "fields": {"i": 1, "f": 0.5, "probe": {"path": "Rig/Arm/Hand", "component": "IoProbe"},
        "obj": {"path": "Rig/Arm"}, "prefab": {"template": "Bolt"},
        "onVoid": [{"target": {"path": "Rig/Arm/Hand", "component": "IoTarget"}, "call": "Ping"}]}},
     {"type": "IoPlain", "fields": {"value": 3}}],
   "children": [
     {"name": "Arm", "transform": {"position": [1, 0, 0]}, "children": [
        {"name": "Hand", "components": [{"type": "IoProbe", "fields": {"s": "hand", "stat": {"level": 2}}},
                                         {"type": "IoTarget", "fields": {"label": "hand"}}]}]},
     {"name": "Lamp", "components": [{"type": "IoProbe"}, {"type": "IoProbe", "fields": {"i": 22}}]}]}]})";

// Each test gets its own temporary content folder, already holding the Rig and Bolt templates. A
// test that puts a file under the same name must do so before that template is first loaded, or
// read it through a new world, as the changed-template test does.
class InstanceTest : public IoFixture {
 protected:
  // The base constructor has already set the database's root to this folder, so the names "Rig"
  // and "Bolt" resolve from here on. Bolt is not only for the tests that place it: the prefab
  // field of Rig's root probe names it too.
  InstanceTest() {
    Put("templates/Rig.json", kRig);
    Put("templates/Bolt.json", R"({"objects": [{"name": "Bolt", "components": [{"type": "IoPlain"}]}]})");
  }

  // Splits the path at its first slash: "Rig 1/Arm/Hand" looks up the root "Rig 1" in the world,
  // then "Arm/Hand" below its transform. A path without a slash is the root's name as a whole.
  // Returns null when either step finds nothing, so a caller that goes straight on to GetComponent
  // needs the object to exist.
  GameObject* Object(const std::string& path) {
    std::string root = path.substr(0, path.find('/'));
    GameObject* go = world.Find(root);
    if (go && path.find('/') != std::string::npos) {
      Transform* t = go->transform()->Find(path.substr(path.find('/') + 1));
      go = t ? t->gameObject() : nullptr;
    }
    return go;
  }
  // Where Get gives the first component only, this keeps them all in order, which the lamp with
  // its two probes needs. A missing object and an object without the component both give an empty
  // list, so the result cannot tell these two apart.
  template <class T>
  std::vector<T*> All(const std::string& path) {
    GameObject* go = Object(path);
    return go ? go->GetComponents<T>() : std::vector<T*>{};
  }
};

// Builds the same rig twice, once through the scene's overrides and once by hand from the
// template, and expects the comparison to find no difference. A new kind of override can be
// covered by adding it to the scene text and making the same change to the expected tree.
TEST_F(InstanceTest, AnInstanceBuildsWhatInstantiatingTheTemplateAndSettingTheFieldsBuilds) {
  // Other stands before the instance it refers to, so its reference can only be resolved once the
  // later object exists. The stat override names just the label; the level of 2 from the template
  // has to survive it, as it does in the tree built by hand.
  ASSERT_TRUE(Scene(R"({"objects": [
    {"name": "Other", "components": [{"type": "IoProbe", "fields": {
        "probe": {"path": "Rig 1/Arm/Hand", "component": "IoProbe"}}}]},
    {"instance": "Rig", "name": "Rig 1", "transform": {"position": [5, 0, 2], "rotation": [0, 90, 0]},
     "overrides": [
       {"component": "IoProbe", "fields": {"i": 5, "obj": {"path": "Other"}}},
       {"path": "Arm/Hand", "component": "IoProbe", "fields": {"f": 2.5, "stat": {"label": "big"}}},
       {"path": "Arm/Hand", "component": "IoTarget", "enabled": false},
       {"path": "Lamp", "component": "IoProbe", "index": 1, "fields": {"s": "second"}},
       {"path": "Arm", "active": false, "layer": 4, "transform": {"position": [2, 0, 0]}}]}]})"))
      << ::testing::PrintToString(faultTexts);
  // Taken before the second rig is made, because that one gets the same name.
  GameObject* loaded = world.Find("Rig 1");
  GameObject* other = world.Find("Other");
  ASSERT_NE(loaded, nullptr);

  // The position and rotation repeat the numbers of the instance's "transform" in the scene and
  // must be changed together with them.
  GameObject* expected = world.Instantiate(*db.LoadTemplate("Rig"), Vec3(5, 0, 2), Math::Euler(Vec3(0, 90, 0)));
  // From here on the world has two roots with this name. The lookups by path further down expect
  // the loaded one, which came first.
  expected->SetName("Rig 1");
  auto* root = expected->GetComponent<IoProbe>();
  root->i = 5;
  // Without this the copy would still refer to its own Arm, as the template says.
  root->obj = other;
  GameObject* hand = expected->transform()->Find("Arm/Hand")->gameObject();
  hand->GetComponent<IoProbe>()->f = 2.5f;
  hand->GetComponent<IoProbe>()->stat.label = "big";
  hand->GetComponent<IoTarget>()->SetEnabled(false);
  // An override's index counts the components of one type from zero, so index 1 is the lamp's
  // second probe, the one with i 22.
  expected->transform()->Find("Lamp")->gameObject()->GetComponents<IoProbe>()[1]->s = "second";
  GameObject* arm = expected->transform()->Find("Arm")->gameObject();
  arm->SetActive(false);
  arm->SetLayer(4);
  // An override's position is relative to the parent: [2, 0, 0] replaces the template's [1, 0, 0]
  // and is not a place in the world, where the rig itself stands at (5, 0, 2).
  arm->transform()->SetLocalPosition(Vec3(2, 0, 0));

  EXPECT_THAT(TreeCompare::Differences(*loaded, *expected), ::testing::IsEmpty());
  // The comparison is not blind: the template itself differs from both.
  EXPECT_THAT(TreeCompare::Differences(*loaded, *db.LoadTemplate("Rig")), ::testing::Not(::testing::IsEmpty()));

  // References out of and into the instance, and the fields were set before Awake.
  EXPECT_EQ(loaded->GetComponent<IoProbe>()->obj.get(), other);
  // Compares pointers, so an equal probe in the template or in the other rig would not do.
  EXPECT_EQ(other->GetComponent<IoProbe>()->probe.get(), Object("Rig 1/Arm/Hand")->GetComponent<IoProbe>());
  // Awake copies i into awakeI. A 1 here would mean that the override arrived after waking, and a
  // -1 that Awake never ran.
  EXPECT_EQ(loaded->GetComponent<IoProbe>()->awakeI, 5);
  // The template spells this path "Rig/Arm/Hand", yet the instance's root is called "Rig 1": the
  // reference has to follow the copy, not the name.
  EXPECT_EQ(loaded->GetComponent<IoProbe>()->probe.get(), Object("Rig 1/Arm/Hand")->GetComponent<IoProbe>());
}

// Reads one scene text against two versions of Rig. Mine overrides i, so it keeps 9 but takes the
// new f of 0.75; Plain overrides nothing and follows the template in both fields.
TEST_F(InstanceTest, AChangedTemplateChangesEveryInstanceThatDoesNotOverrideTheField) {
  const std::string scene = R"({"objects": [
    {"instance": "Rig", "name": "Mine", "overrides": [{"component": "IoProbe", "fields": {"i": 9}}]},
    {"instance": "Rig", "name": "Plain"}]})";
  struct Want {
    const char* object;
    int i;
    float f;
  };
  // Takes the world as a parameter because the second reading goes into a new one. The floats are
  // compared exactly, which works for 0.5 and 0.75 since both have an exact binary form.
  auto check = [](World& w, std::vector<Want> wants) {
    for (Want want : wants) {
      SCOPED_TRACE(want.object);
      auto* p = w.Find(want.object)->GetComponent<IoProbe>();
      EXPECT_EQ(p->i, want.i);
      EXPECT_EQ(p->f, want.f);
    }
  };
  ASSERT_TRUE(Scene(scene)) << ::testing::PrintToString(faultTexts);
  check(world, {{"Mine", 9, 0.5f}, {"Plain", 1, 0.5f}});

  std::string changed = kRig;
  // 16 is the length of the searched text, from the quote before i to the end of 0.5. The text
  // must match kRig to the blank: if it is not found, find gives npos and replace throws.
  changed.replace(changed.find(R"("i": 1, "f": 0.5)"), 16, R"("i": 2, "f": 0.75)");
  Put("templates/Rig.json", changed);
  // The fixture's database has already loaded the old Rig. A new world brings a database of its
  // own, which reads the changed file.
  World next;
  next.System<AssetDatabase>().SetRoot(dir.str());
  ASSERT_TRUE(ContentReader(next, faults).ReadScene("scene.json", scene));
  check(next, {{"Mine", 9, 0.75f}, {"Plain", 2, 0.75f}});
}

// Two cars with two guns each make four copies of Gun, with references written at two levels:
// inside Gun, and in Car's overrides. Each must end up inside its own car, and where it belongs to
// a gun, inside that gun.
TEST_F(InstanceTest, InstancesNestAndEachCopyReferstoItsOwnObjects) {
  // The reference starts with the template's own root name, although no gun in the scene is called
  // Gun; the copies are named left and right.
  Put("templates/Gun.json", R"({"objects": [{"name": "Gun",
      "components": [{"type": "IoProbe", "fields": {"obj": {"path": "Gun/Barrel"}}}],
      "children": [{"name": "Barrel", "components": [{"type": "IoProbe", "fields": {"i": 3}}]}]}]})");
  // Two kinds of path meet here. A reference such as "Car/Guns/right" starts at the root of the
  // file's tree, while an override's "Barrel" starts below the instance it belongs to.
  Put("templates/Car.json", R"({"objects": [{"name": "Car", "components": [{"type": "IoTarget"}], "children": [
      {"name": "Guns", "children": [
        {"instance": "Gun", "name": "left", "transform": {"position": [-1, 0, 0]}, "overrides": [
           {"component": "IoProbe", "fields": {"probe": {"path": "Car/Guns/right", "component": "IoProbe"},
                                                "tr": {"path": "Car"}}}]},
        {"instance": "Gun", "name": "right", "transform": {"position": [1, 0, 0]}, "overrides": [
           {"path": "Barrel", "component": "IoProbe", "fields": {"i": 4}}]}]}]}]})");
  // The override for Car A reaches through the car into a nested gun, a part that Car's own file
  // does not spell out.
  ASSERT_TRUE(Scene(R"({"objects": [
    {"instance": "Car", "name": "Car A", "transform": {"position": [0, 0, 10]},
     "overrides": [{"path": "Guns/left/Barrel", "component": "IoProbe", "fields": {"i": 7}}]},
    {"instance": "Car", "name": "Car B"}]})"))
      << ::testing::PrintToString(faultTexts);

  struct Want {
    const char* car;
    // 7 comes from the scene's override on Car A; 3 is the value in Gun itself, which nothing
    // changes for Car B.
    int leftBarrel;
  };
  for (Want w : {Want{"Car A", 7}, Want{"Car B", 3}}) {
    SCOPED_TRACE(w.car);
    std::string car = w.car;
    auto* left = Object(car + "/Guns/left")->GetComponent<IoProbe>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->obj.get(), Object(car + "/Guns/left/Barrel"));
    EXPECT_EQ(left->probe.get(), Object(car + "/Guns/right")->GetComponent<IoProbe>());
    // Car's override says "Car", which has to become the root of this very copy, Car A or Car B.
    EXPECT_EQ(left->tr.get(), Object(car)->transform());
    EXPECT_EQ(Object(car + "/Guns/right")->GetComponent<IoProbe>()->obj.get(), Object(car + "/Guns/right/Barrel"));
    EXPECT_EQ(Object(car + "/Guns/left/Barrel")->GetComponent<IoProbe>()->i, w.leftBarrel);
    // The 4 is set by an override inside Car, so both cars must carry it without the scene saying
    // so.
    EXPECT_EQ(Object(car + "/Guns/right/Barrel")->GetComponent<IoProbe>()->i, 4);
  }
  // A position in the world, summed down the tree: (0, 0, 10) for the car, nothing for Guns and
  // (1, 0, 0) for the right gun.
  EXPECT_EQ(Object("Car A/Guns/right")->transform()->position(), Vec3(1, 0, 10));
}

// Several overrides here touch something that another one removes. They all must find their target
// by its address in the unchanged template, whatever the entries before them did.
TEST_F(InstanceTest, OverridesAddAndRemoveComponentsAndChildrenByTheTemplatesAddresses) {
  ASSERT_TRUE(Scene(R"({"objects": [{"instance": "Rig", "name": "Rig 1",
    "components": [{"type": "IoTarget", "fields": {"label": "added"}}],
    "children": [{"name": "Antenna"}],
    "overrides": [
      {"path": "Lamp", "component": "IoProbe", "remove": true},
      {"path": "Lamp", "component": "IoProbe", "index": 1, "fields": {"s": "kept"}},
      {"path": "Arm/Hand", "component": "IoProbe", "fields": {"i": 8}},
      {"path": "Arm/Hand", "remove": true},
      {"path": "Arm", "components": [{"type": "IoPlain", "fields": {"value": 9}}],
       "children": [{"instance": "Bolt", "name": "Bolt A"}]},
      {"component": "IoPlain", "fields": {"value": 4}},
      {"component": "IoPlain", "remove": true}]}]})"))
      << ::testing::PrintToString(faultTexts);

  // The second lamp probe is addressed as it was in the template, before the
  // first one went.
  auto lamp = All<IoProbe>("Rig 1/Lamp");
  // The lamp starts with two probes, the first with the default i of 7 and the second with 22. The
  // 22 below shows that the right one was removed.
  ASSERT_EQ(lamp.size(), 1u);
  EXPECT_EQ(lamp[0]->i, 22);
  EXPECT_EQ(lamp[0]->s, "kept");

  // The override that sets the hand's i to 8 is still accepted; its effect goes with the hand.
  EXPECT_EQ(Object("Rig 1/Arm/Hand"), nullptr);
  // The template's Arm has no components listed, so the one found here is the one the override
  // added.
  ASSERT_EQ(All<IoPlain>("Rig 1/Arm").size(), 1u);
  EXPECT_EQ(All<IoPlain>("Rig 1/Arm")[0]->value, 9);
  ASSERT_NE(Object("Rig 1/Arm/Bolt A"), nullptr);
  EXPECT_EQ(All<IoPlain>("Rig 1/Arm/Bolt A").size(), 1u);

  GameObject* rig = world.Find("Rig 1");
  // The root's IoPlain is first set to 4 and then removed, and the removal wins.
  EXPECT_TRUE(rig->GetComponents<IoPlain>().empty());
  // In the template the IoTarget sits on the hand, so one on the root can only come from the
  // instance's "components" list.
  ASSERT_EQ(rig->GetComponents<IoTarget>().size(), 1u);
  EXPECT_EQ(rig->GetComponent<IoTarget>()->label, "added");
  // What pointed at the removed hand points at nothing.
  EXPECT_EQ(rig->GetComponent<IoProbe>()->probe.get(), nullptr);
  std::vector<std::string> kids;
  for (Transform* c : rig->transform()->children()) kids.push_back(c->gameObject()->name());
  // Children from the template keep their order and added ones follow them.
  EXPECT_EQ(kids, (std::vector<std::string>{"Arm", "Lamp", "Antenna"}));
}

// Every case reads one broken scene and must fail with exactly the listed faults, neither more nor
// fewer, and leave the number of objects in the world unchanged.
TEST_F(InstanceTest, EachFaultOfAnInstanceIsNamedAtItsPointerAndNothingLoads) {
  // LoopA and LoopB contain each other, and Self contains itself. They are harmless to the other
  // cases, since a template is read only when something names it.
  Put("templates/LoopA.json", R"({"objects": [{"name": "A", "children": [{"instance": "LoopB"}]}]})");
  Put("templates/LoopB.json", R"({"objects": [{"instance": "LoopA"}]})");
  Put("templates/Self.json", R"({"objects": [{"name": "S", "children": [{"instance": "Self"}]}]})");
  ASSERT_NE(db.LoadTemplate("Rig"), nullptr);  // stays in the store: counted before each case
  // Faults within a template file begin with the file's path, while those of the scene begin with
  // the name given to ReadScene, "scene.json".
  const std::string t = dir.str() + "/templates/";
  // Fills in the remaining keys of an instance that is the second object, which is why the
  // pointers below begin with /objects/1. The text must hold at least one key, as a comma already
  // stands before it.
  auto rig = [](const std::string& rest) {
    return R"({"objects": [{"name": "Other"}, {"instance": "Rig", )" + rest + "}]}";
  };
  struct Case {
    const char* what;
    std::string json;
    // Must be listed in sorted order, because the reported texts are sorted before the comparison.
    std::vector<std::string> faults;
  };
  // Reading goes on after a fault: the wrong value types give four faults in one pass, and the
  // keys that do not belong give eight. In the index case, the lamp's two probes are numbers 0 and
  // 1, so 2 is the first number that misses.
  const std::vector<Case> cases = {
      {"missing template",
       R"({"objects": [{"instance": "Nope"}]})",
       {"scene.json: /objects/0/instance: no template 'Nope'"}},
      {"template name not a string",
       R"({"objects": [{"instance": 3}]})",
       {"scene.json: /objects/0/instance: expected the name of a template"}},
      {"missing child",
       rig(R"("overrides": [{"path": "Arm/Foot", "component": "IoProbe", "fields": {"i": 1}}])"),
       {"scene.json: /objects/1/overrides/0/path: no child 'Arm/Foot' in template 'Rig'"}},
      {"missing component",
       rig(R"("overrides": [{"path": "Arm", "component": "IoProbe", "fields": {"i": 1}}])"),
       {"scene.json: /objects/1/overrides/0/component: 'Arm' in template 'Rig' has no component IoProbe"}},
      {"missing component by index",
       rig(R"("overrides": [{"path": "Lamp", "component": "IoProbe", "index": 2, "remove": true}])"),
       {"scene.json: /objects/1/overrides/0/component: 'Lamp' in template 'Rig' has no component IoProbe "
        "number 2"}},
      {"missing root component",
       rig(R"("overrides": [{"component": "IoTarget", "enabled": false}])"),
       {"scene.json: /objects/1/overrides/0/component: the root of template 'Rig' has no component IoTarget"}},
      {"unknown component type",
       rig(R"("overrides": [{"component": "Nope", "fields": {}}])"),
       {"scene.json: /objects/1/overrides/0/component: expected the name of a component type"}},
      {"missing field",
       rig(R"("overrides": [{"component": "IoProbe", "fields": {"speedd": 1}}])"),
       {"scene.json: /objects/1/overrides/0/fields/speedd: unknown field 'speedd' of IoProbe"}},
      {"wrong value types",
       rig(R"("overrides": [{"path": "Arm/Hand", "component": "IoProbe", "fields": {"i": "many", "stat": {"level": 1.5}}},
                            {"path": "Arm", "active": "yes"}], "transform": {"position": [1, 2]})"),
       {"scene.json: /objects/1/overrides/0/fields/i: expected an integer",
        "scene.json: /objects/1/overrides/0/fields/stat/level: expected an integer",
        "scene.json: /objects/1/overrides/1/active: expected true or false",
        "scene.json: /objects/1/transform/position: expected an array of 3 numbers"}},
      {"dangling reference out of the instance",
       rig(R"("overrides": [{"component": "IoProbe", "fields": {"obj": {"path": "Gone"}}}])"),
       {"scene.json: /objects/1/overrides/0/fields/obj/path: dangling reference: no object at path 'Gone'"}},
      {"reference into a removed child",
       R"({"objects": [{"name": "Other", "components": [{"type": "IoProbe", "fields": {"obj": {"path": "Rig/Arm/Hand"}}}]},
                       {"instance": "Rig", "overrides": [{"path": "Arm/Hand", "remove": true}]}]})",
       {"scene.json: /objects/0/components/0/fields/obj/path: dangling reference: no object at path "
        "'Rig/Arm/Hand'"}},
      {"keys that do not belong",
       rig(R"("colour": 1, "overrides": [{"component": "IoProbe", "active": false}, {"path": "Arm", "fields": {}},
              {"path": "Arm", "colour": 2}, {"remove": true}, {"path": "Arm", "remove": false},
              {"path": "Arm", "remove": true, "layer": 2}, 7])"),
       {"scene.json: /objects/1/colour: unknown key 'colour'",
        R"(scene.json: /objects/1/overrides/0/active: "active" changes an object and does not go with "component")",
        R"(scene.json: /objects/1/overrides/1/fields: "fields" goes with "component")",
        "scene.json: /objects/1/overrides/2/colour: unknown key 'colour'",
        "scene.json: /objects/1/overrides/3/remove: the root of an instance cannot be removed",
        "scene.json: /objects/1/overrides/4/remove: expected true",
        "scene.json: /objects/1/overrides/5/layer: a removal takes no changes",
        R"(scene.json: /objects/1/overrides/6: expected an override {"path", "component", "fields", ...})"}},
      {"overrides not a list",
       rig(R"("overrides": {"path": "Arm"})"),
       {"scene.json: /objects/1/overrides: expected an array of overrides"}},
      {"instance cycle",
       R"({"objects": [{"instance": "LoopA"}]})",
       {t + "LoopA.json: /objects/0/children/0/instance: template 'LoopB' could not be loaded",
        t + "LoopB.json: /objects/0/instance: instance cycle: template LoopA -> template LoopB -> template LoopA",
        "scene.json: /objects/0/instance: template 'LoopA' could not be loaded"}},
      {"instance of itself",
       R"({"objects": [{"instance": "Self"}]})",
       {t + "Self.json: /objects/0/children/0/instance: instance cycle: template Self -> template Self",
        "scene.json: /objects/0/instance: template 'Self' could not be loaded"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted anew for each case. The loop cases also go through templates that fail part way, and
    // those must not leave objects behind either.
    size_t before = world.AllGameObjects(true).size();
    EXPECT_FALSE(Scene(c.json));
    // Makes the result independent of the order in which the faults are found.
    std::sort(faultTexts.begin(), faultTexts.end());
    EXPECT_EQ(faultTexts, c.faults);
    EXPECT_EQ(world.AllGameObjects(true).size(), before);  // nothing of the file stays
  }
}

// Takes a scene through three trips: written with its instances, read back and written again, and
// written out in full without instances. The reader and writer have to agree in all three.
TEST_F(InstanceTest, ReadThenWriteKeepsInstancesAndOnlyTheirOverrides) {
  // The overrides stand in a different order from the one the writer uses, and the lamp's removal
  // comes after the change to its second probe, so the written list cannot be a copy of this one.
  const std::string scene = R"({"scene": "round", "objects": [
    {"name": "Other", "components": [{"type": "IoProbe", "fields": {
        "probe": {"path": "Rig 1/Arm/Hand", "component": "IoProbe"}}}]},
    {"instance": "Rig", "name": "Rig 1", "transform": {"position": [5, 0, 2]},
     "components": [{"type": "IoTarget", "fields": {"label": "added"}}],
     "overrides": [
       {"path": "Lamp", "component": "IoProbe", "index": 1, "fields": {"s": "kept"}},
       {"component": "IoProbe", "fields": {"i": 5, "obj": {"path": "Other"}}},
       {"path": "Arm", "active": false},
       {"path": "Arm/Hand", "component": "IoTarget", "enabled": false},
       {"path": "Lamp", "component": "IoProbe", "remove": true}]},
    {"instance": "Bolt"}]})";
  ASSERT_TRUE(Scene(scene)) << ::testing::PrintToString(faultTexts);
  ContentFaults writeFaults;
  const std::string written = ContentWriter(&db).WriteScene("round", world.RootGameObjects(), &writeFaults);
  EXPECT_TRUE(writeFaults.empty());

  auto doc = nlohmann::json::parse(written);
  // Compared as parsed JSON, so the order of keys does not matter but the order of the overrides
  // does: the root first, then Arm, Arm/Hand and Lamp. The kept lamp probe is still written with
  // index 1, although it is the only one left, because the index counts in the template.
  EXPECT_EQ(doc["objects"][1], nlohmann::json::parse(R"(
    {"instance": "Rig", "name": "Rig 1", "transform": {"position": [5, 0, 2]},
     "overrides": [
       {"component": "IoProbe", "fields": {"i": 5, "obj": {"path": "Other"}}},
       {"path": "Arm", "active": false},
       {"path": "Arm/Hand", "component": "IoTarget", "enabled": false},
       {"path": "Lamp", "component": "IoProbe", "remove": true},
       {"path": "Lamp", "component": "IoProbe", "index": 1, "fields": {"s": "kept"}}],
     "components": [{"type": "IoTarget", "fields": {"label": "added"}}]})"));
  // The scene gave this instance no name, so it took that of the template's root, and the writer
  // states it. With nothing else changed there are no overrides to write.
  EXPECT_EQ(doc["objects"][2], nlohmann::json::parse(R"({"instance": "Bolt", "name": "Bolt"})"));

  // Read back, the same objects; written again, the same text.
  World again;
  // Must come before the read, which needs the folder to find Rig and Bolt.
  again.System<AssetDatabase>().SetRoot(dir.str());
  ContentFaults readFaults;
  ASSERT_TRUE(ContentReader(again, readFaults).ReadScene("round.json", written)) << written;
  EXPECT_THAT(TreeCompare::Differences(*world.Find("Rig 1"), *again.Find("Rig 1")), ::testing::IsEmpty());
  // The reference from outside must lead to the hand in the new world.
  EXPECT_EQ(again.Find("Other")->GetComponent<IoProbe>()->probe.get(),
            again.Find("Rig 1")->transform()->Find("Arm/Hand")->gameObject()->GetComponent<IoProbe>());
  // Compared as text this time, so a change in order or spacing between two writings fails as
  // well.
  EXPECT_EQ(ContentWriter(&again.System<AssetDatabase>()).WriteScene("round", again.RootGameObjects()), written);

  // Written out in full, the file reads back to the same objects too.
  const std::string full = ContentWriter(&db).ExpandInstances().WriteScene("round", world.RootGameObjects());
  // Bolt must be written out too, even though it overrides nothing.
  EXPECT_EQ(full.find("\"instance\""), std::string::npos);
  World expanded;
  // The folder is still needed without instances, since the rig's probe has a prefab field that
  // names the template Bolt.
  expanded.System<AssetDatabase>().SetRoot(dir.str());
  ASSERT_TRUE(ContentReader(expanded, readFaults).ReadScene("round.json", full));
  EXPECT_THAT(TreeCompare::Differences(*world.Find("Rig 1"), *expanded.Find("Rig 1")), ::testing::IsEmpty());
}

// Here the tree being written is itself a template. Its nested guns must come out as short
// instance entries and not as full copies of Gun.
TEST_F(InstanceTest, ATemplateWrittenBackKeepsItsNestedInstances) {
  Put("templates/Gun.json", R"({"objects": [{"name": "Gun", "components": [{"type": "IoProbe"}]}]})");
  Put("templates/Car.json", R"({"objects": [{"name": "Car", "children": [
      {"instance": "Gun", "name": "left", "overrides": [{"component": "IoProbe", "fields": {"tr": {"path": "Car"}}}]},
      {"instance": "Gun", "name": "right", "transform": {"position": [1, 0, 0]}}]}]})");
  GameObject* car = db.LoadTemplate("Car");
  ASSERT_NE(car, nullptr);
  auto doc = nlohmann::json::parse(ContentWriter(&db).WriteTemplate("Car", *car));
  // The reference in left still starts at the template's root, "Car", and right, which only moves,
  // gets a transform and no overrides.
  EXPECT_EQ(doc["objects"][0]["children"], nlohmann::json::parse(R"([
      {"instance": "Gun", "name": "left", "overrides": [{"component": "IoProbe", "fields": {"tr": {"path": "Car"}}}]},
      {"instance": "Gun", "name": "right", "transform": {"position": [1, 0, 0]}}])"));
}

}  // namespace
}  // namespace iotest
