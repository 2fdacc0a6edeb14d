/*
 * Writes live objects back to JSON and reads that text again to check that nothing is lost on the
 * way. The writer is given the database because references to assets, texts, clips and templates
 * have to become names again. Stability is checked as well: writing what was just read must give
 * the same text. A reference that the format has no name for becomes null and is reported as a
 * fault.
 */
#include "IoFixture.h"
#include "engine/io/ContentWriter.h"

namespace iotest {
namespace {

class ContentWriterTest : public IoFixture {
 protected:
  // Writes all root objects of the world, so references between them can be expressed as paths.
  // Pass a list to see the faults of the write.
  std::string WriteCurrentScene(ContentFaults* out = nullptr) {
    return ContentWriter(&db).WriteScene("round", world.RootGameObjects(), out);
  }
};

// Every field kind, with values away from their defaults.
const char* kAllKinds = R"({"objects": [
  {"name": "Car", "tag": "Player", "layer": 3, "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30]},
   "components": [
     {"type": "IoProbe", "fields": {
        "b": true, "i": -42, "f": 0.1, "s": "h\u00e9llo \"q\"", "v2": [1, 2], "v3": [0.3, 2, 3],
        "v4": [1, 2, 3, 4], "col": [0.2, 0.4, 0.6, 0.8], "q": [15, 45, 5], "flavour": "Sweet",
        "floats": [0.5, 1e-7, 2.5], "stat": {"level": 3, "label": "top", "steps": [1, 2]},
        "stats": [{"level": 4}, {"weight": 2, "steps": [9]}],
        "obj": {"path": "Car/Guns/Left"}, "tr": {"path": "Car/Guns"}, "probe": {"path": "Car", "component": "IoProbe", "index": 1},
        "probes": [{"path": "Car"}, null, {"path": "Car", "component": "IoProbe", "index": 1}],
        "ledger": {"asset": "ledgers/main"}, "text": {"text": "tree_zombie"}, "clip": {"name": "horn"},
        "prefab": {"template": "Zombie"},
        "onVoid": [{"target": {"path": "Other", "component": "IoTarget"}, "call": "Ping"},
                   {"target": {"asset": "ledgers/main"}, "call": "Ping"}],
        "onInt": [{"target": {"path": "Other", "component": "IoTarget"}, "call": "TakeInt"}]}},
     {"type": "IoProbe", "enabled": false},
     {"type": "IoPlain", "fields": {"value": 5}}],
   "children": [{"name": "Guns", "active": false, "children": [{"name": "Left"}]}]},
  {"name": "Other", "components": [{"type": "IoTarget", "fields": {"label": "o"}}]}]})";

// A ledger with an operation, so that a wired call in kAllKinds can have a data asset as its
// target.
class PingLedger : public IoLedger {
 public:
  // Empty on purpose: the round trip needs the operation to be found by name and never looks at an
  // effect.
  void Ping() {}
};
// Runs while static objects are set up, so the type is known before a test reads JSON naming it.
// Giving IoLedger as its base lets the asset fit the ledger field.
const auto kPingLedger = Register<PingLedger, IoLedger>("IoPingLedger").Method("Ping", &PingLedger::Ping);

TEST_F(ContentWriterTest, SceneRoundTripKeepsEveryFieldKind) {
  Put("assets/ledgers/main.json", R"({"type": "IoPingLedger", "fields": {"coins": 12}})");
  Put("text/tree_zombie.xml", "<tree/>");
  Put("templates/Zombie.json", R"({"objects": [{"name": "Zombie"}]})");
  db.AddNamed("horn", Make<IoClip>());
  ASSERT_TRUE(Scene(kAllKinds)) << ::testing::PrintToString(faultTexts);
  auto* before = Get<IoProbe>("Car");
  ASSERT_NE(before, nullptr);
  // The probe goes away with its scene, so its values are copied into one that belongs to no
  // object and can be compared later.
  auto kept = Make<IoProbe>();
  // Goes through the registered fields, so a newly registered one is copied too. The cast to
  // Object* comes before the cast to void* because address works from the Object part, which need
  // not start where the IoProbe does.
  for (const FieldInfo* f : TypeOf<IoProbe>().AllFields())
    f->type->copy(f->address(static_cast<void*>(static_cast<Object*>(kept.get()))),
                  f->address(static_cast<void*>(static_cast<Object*>(before))));
  const IoProbe& original = *kept;

  ContentFaults writeFaults;
  std::string first = WriteCurrentScene(&writeFaults);
  EXPECT_TRUE(writeFaults.empty());
  world.ReplaceSceneWithEmpty("again");
  ASSERT_TRUE(Scene(first)) << ::testing::PrintToString(faultTexts) << first;
  // Compared with the first output and not with kAllKinds, whose layout was typed by hand.
  EXPECT_EQ(WriteCurrentScene(), first);

  auto* p = Get<IoProbe>("Car");
  GameObject* car = world.Find("Car");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(car->tag(), "Player");
  EXPECT_EQ(car->layer(), 3);
  EXPECT_EQ(p->b, original.b);
  EXPECT_EQ(p->i, original.i);
  // 0.1 has no exact binary form, so this holds only if enough digits are written to get the same
  // float back.
  EXPECT_EQ(p->f, original.f);  // floats come back bit for bit
  EXPECT_EQ(p->s, original.s);
  EXPECT_EQ(p->v2, original.v2);
  EXPECT_EQ(p->v3, original.v3);
  EXPECT_EQ(p->v4, original.v4);
  EXPECT_EQ(p->col, original.col);
  EXPECT_LT(Math::Angle(p->q, original.q), 0.01f);
  EXPECT_EQ(p->flavour, Flavour::Sweet);
  EXPECT_EQ(p->floats, original.floats);
  EXPECT_EQ(p->stat.steps, original.stat.steps);
  EXPECT_EQ(p->stats.size(), 2u);
  // References into the scene are compared with the new objects, as the old ones are gone. Assets,
  // texts, clips and templates outlive the scene, so those are compared with the kept pointers
  // below.
  EXPECT_EQ(p->obj.get(), car->transform()->Find("Guns/Left")->gameObject());
  EXPECT_FALSE(car->transform()->Find("Guns")->gameObject()->activeSelf());
  // Two probes sit on Car, so the index has to survive writing, or this would lead to the first
  // one.
  EXPECT_EQ(p->probes[2].get(), car->GetComponents<IoProbe>()[1]);
  EXPECT_FALSE(car->GetComponents<IoProbe>()[1]->enabled());
  EXPECT_EQ(p->ledger.get(), original.ledger.get());
  EXPECT_EQ(p->text.get(), original.text.get());
  EXPECT_EQ(p->clip.get(), original.clip.get());
  EXPECT_EQ(p->prefab.get(), original.prefab.get());
  ASSERT_EQ(p->onVoid.Persistent().size(), 2u);
  EXPECT_EQ(p->onVoid.Persistent()[1].target.object(), original.ledger.get());
  // Firing the event shows that the wiring works again after the round trip and is not just
  // listed.
  p->onInt.Invoke(4);
  EXPECT_EQ(IoTarget::Calls().back(), "o.TakeInt 4");
}

TEST_F(ContentWriterTest, TemplateAndAssetRoundTrip) {
  Put("templates/Crate.json", R"({"template": "Crate", "objects": [{"name": "Crate",
      "components": [{"type": "IoProbe", "fields": {"obj": {"path": "Crate/Lid"}, "i": 9}}],
      "children": [{"name": "Lid"}]}]})");
  GameObject* crate = db.LoadTemplate("Crate");
  ASSERT_NE(crate, nullptr);
  std::string text = ContentWriter(&db).WriteTemplate("Crate", *crate);
  // Reads the text directly, because the database would hand back the crate it has already loaded.
  GameObject* again = ContentReader(world, faults).ReadTemplate("Crate.json", text, "Crate");
  ASSERT_NE(again, nullptr) << ::testing::PrintToString(faults.size());
  // The path must lead to the Lid of the new template, not to that of the crate it was written
  // from.
  EXPECT_EQ(again->GetComponent<IoProbe>()->obj.get(), again->transform()->Find("Lid")->gameObject());
  EXPECT_EQ(ContentWriter(&db).WriteTemplate("Crate", *again), text);

  Put("assets/b.json", R"({"type": "IoLedger", "fields": {"coins": 2}})");
  Put("assets/a.json",
      R"({"type": "IoLedger", "fields": {"coins": 1, "note": "x", "next": {"asset": "b"}}})");
  auto* a = db.LoadAsset<IoLedger>("a");
  ASSERT_NE(a, nullptr);
  std::string assetText = ContentWriter(&db).WriteAsset(*a);
  auto copy = ContentReader(world, faults).ReadAsset("a.json", assetText);
  ASSERT_TRUE(copy);
  auto* ledger = dynamic_cast<IoLedger*>(copy.get());
  ASSERT_NE(ledger, nullptr);
  EXPECT_EQ(ledger->coins, 1);
  EXPECT_EQ(ledger->note, "x");
  // The asset itself is read as a new instance, but its reference to b still resolves to the
  // shared one in the database.
  EXPECT_EQ(ledger->next.get(), db.LoadAsset("b"));
}

TEST_F(ContentWriterTest, AReferenceTheFormatCannotNameIsReportedAndWrittenAsNull) {
  ASSERT_TRUE(Scene(R"({"objects": [{"name": "A", "components": [{"type": "IoProbe"}]}]})"));
  // Lives in the same world as A but is left out of the list given to WriteScene, so no path in
  // the output can reach it.
  GameObject* loose = world.CreateGameObject("Loose");
  Get<IoProbe>("A")->obj = loose;
  // Made in memory, so no file gives it a name. The local handle keeps it alive until the write is
  // done.
  auto made = Make<IoLedger>();
  Get<IoProbe>("A")->ledger = made.get();
  ContentFaults out;
  std::string text = ContentWriter(&db).WriteScene("s", {world.Find("A")}, &out);
  // ASSERT because the two entries are indexed right after. They come in field order, obj before
  // ledger.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(
      out[0].Text(),
      "s: /objects/0/components/0/fields/obj: reference to 'Loose', which is outside the written objects");
  EXPECT_EQ(out[1].Text(),
            "s: /objects/0/components/0/fields/ledger: reference to a IoLedger that no content file names");
  // The key is still written, with null as its value, so the rest of the scene is not lost over
  // one reference.
  EXPECT_NE(text.find("\"obj\": null"), std::string::npos);
}

}  // namespace
}  // namespace iotest
