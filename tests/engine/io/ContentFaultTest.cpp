/*
 * Gives broken scenes, templates and data assets to the content loader and checks the exact fault
 * texts, and that a refused file leaves no objects behind in the world. Faults of scenes are read
 * from the fixture's faultTexts, while faults of templates and assets loaded through the database
 * are read from the error log, so a LogCapture has to exist before the load. A fault text runs
 * file, then a JSON pointer to the spot, then the message. Files that a load looks for are written
 * with Put beforehand. The last test separates a missing file, which is not a fault, from a broken
 * one.
 */
#include <sys/stat.h>

#include "IoFixture.h"

namespace iotest {
namespace {

class ContentFaultTest : public IoFixture {};

// One row of the table below: a label for the failure trace, the whole scene text, and the fault
// texts it must give.
struct BadScene {
  const char* what;
  std::string json;
  // Has to be listed in sorted order, because the loop sorts the actual texts before comparing. In
  // "wrong value types" the JSON starts with f, i, b, but the list starts with b, f, floats.
  std::vector<std::string> faults;
};

// Wraps fields in a scene with one object A that carries one IoProbe, so faults inside them start
// at /objects/0/components/0/fields. The argument is pasted in as it is and must be a complete
// JSON object, braces included.
std::string Obj(const std::string& fields) {
  return R"({"objects": [{"name": "A", "components": [{"type": "IoProbe", "fields": )" + fields + "}]}]}";
}

// Runs a table of scenes that must all be refused. A row may expect several faults from one load:
// "wrong value types" lists six, so reading has to go on after the first bad field instead of
// stopping there.
TEST_F(ContentFaultTest, EachFaultIsNamedWithFileAndPathAndNothingIsLoaded) {
  // A sound asset of type IoLedger. The row that puts it into clip can therefore fail only because
  // an IoClip is wanted there, not because the asset is missing or broken.
  Put("assets/ok.json", R"({"type": "IoLedger"})");
  // Some expected values can be worked out. The text {"objects": [ has 13 characters, so the input
  // ends at column 14. In a JSON pointer ~ is written ~0 and / is written ~1, so the key a~/b
  // shows up as a~0~1b. 3000000000 is above the 32-bit maximum 2147483647, and 1e39 is above the
  // largest float, about 3.4e38. Of the 200 opening brackets, the one at byte 128, counted from
  // zero, is the 129th and so the first past the limit of 128.
  const std::vector<BadScene> cases = {
      {"not JSON",
       R"({"objects": [)",
       {"scene.json: /: not JSON: parse error at line 1, column 14: syntax error while parsing value - "
        "unexpected "
        "end of input; expected '[', '{', or a literal"}},
      {"not an object", "[1]", {R"(scene.json: /: expected an object with "objects")"}},
      // The parser would keep the last value and so drop every object.
      {"duplicate top key",
       R"({"objects": [{"name": "A"}], "objects": []})",
       {"scene.json: /objects: duplicate key 'objects'"}},
      {"duplicate nested key",
       R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C", "name": "D"}]}]})",
       {"scene.json: /objects/1/children/0/name: duplicate key 'name'"}},
      {"duplicate field after nested values",
       Obj(R"({"stats": [{}, {"steps": [1, 2]}], "v3": [1, 2, 3], "a~/b": 1, "a~/b": 2})"),
       {"scene.json: /objects/0/components/0/fields/a~0~1b: duplicate key 'a~/b'"}},
      {"unknown top key", R"({"objects": [], "colour": 1})", {"scene.json: /colour: unknown key 'colour'"}},
      {"unknown type",
       R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       {"scene.json: /objects/0/components/0/type: unknown component type 'Nope'"}},
      {"asset type as component",
       R"({"objects": [{"components": [{"type": "IoLedger"}]}]})",
       {"scene.json: /objects/0/components/0/type: 'IoLedger' is not a component type that can be added"}},
      {"transform as component",
       R"({"objects": [{"components": [{"type": "Transform"}]}]})",
       {R"(scene.json: /objects/0/components/0/type: the Transform is given by the object's "transform")"}},
      {"unknown field",
       Obj(R"({"speedd": 1})"),
       {"scene.json: /objects/0/components/0/fields/speedd: unknown field 'speedd' of IoProbe"}},
      {"unknown record field",
       Obj(R"({"stat": {"lvl": 1}})"),
       {"scene.json: /objects/0/components/0/fields/stat/lvl: unknown field 'lvl' of IoStat"}},
      {"wrong value types",
       Obj(R"({"f": "fast", "i": 1.5, "b": 1, "s": 3, "v3": [1, 2], "floats": {}})"),
       {"scene.json: /objects/0/components/0/fields/b: expected true or false",
        "scene.json: /objects/0/components/0/fields/f: expected a number",
        "scene.json: /objects/0/components/0/fields/floats: expected an array",
        "scene.json: /objects/0/components/0/fields/i: expected an integer",
        "scene.json: /objects/0/components/0/fields/s: expected a string",
        "scene.json: /objects/0/components/0/fields/v3: expected an array of 3 numbers"}},
      {"wrong list item",
       Obj(R"({"stats": [{}, {"steps": [1, "x"]}]})"),
       {"scene.json: /objects/0/components/0/fields/stats/1/steps/1: expected an integer"}},
      {"out of range",
       Obj(R"({"i": 3000000000, "f": 1e39})"),
       {"scene.json: /objects/0/components/0/fields/f: number out of range",
        "scene.json: /objects/0/components/0/fields/i: integer out of range"}},
      {"bad colour",
       Obj(R"({"col": "#12345"})"),
       {R"(scene.json: /objects/0/components/0/fields/col: expected a colour: [r, g, b], [r, g, b, a] or "#rrggbb", "#rrggbbaa")"}},
      {"unknown enum value",
       Obj(R"({"flavour": "Bitter"})"),
       {"scene.json: /objects/0/components/0/fields/flavour: unknown value 'Bitter' of Flavour (one of: "
        "Plain, "
        "Spicy, Sweet)"}},
      {"layer", R"({"objects": [{"layer": 32}]})", {"scene.json: /objects/0/layer: a layer is 0..31"}},
      {"object key",
       R"({"objects": [{"name": "A", "Tag": "x"}]})",
       {"scene.json: /objects/0/Tag: unknown key 'Tag'"}},
      {"dangling path",
       Obj(R"({"obj": {"path": "A/Gnus"}})"),
       {"scene.json: /objects/0/components/0/fields/obj/path: dangling reference: no object at path "
        "'A/Gnus'"}},
      {"missing component",
       Obj(R"({"probe": {"path": "A", "component": "IoTarget"}})"),
       {"scene.json: /objects/0/components/0/fields/probe: dangling reference: 'A' has no component "
        "IoTarget"}},
      {"wrong reference type",
       Obj(R"({"ledger": {"text": "x"}})"),
       {"scene.json: /objects/0/components/0/fields/ledger/text: dangling reference: no text resource 'x'"}},
      {"asset of the wrong type",
       Obj(R"({"clip": {"asset": "ok"}})"),
       {"scene.json: /objects/0/components/0/fields/clip: wrong reference type: expected IoClip, 'ok' is "
        "IoLedger"}},
      {"missing asset",
       Obj(R"({"ledger": {"asset": "nope"}})"),
       {"scene.json: /objects/0/components/0/fields/ledger/asset: dangling reference: no data asset 'nope'"}},
      {"missing template",
       Obj(R"({"prefab": {"template": "Nope"}})"),
       {"scene.json: /objects/0/components/0/fields/prefab/template: dangling reference: no template "
        "'Nope'"}},
      {"path escaping the content folder",
       Obj(R"({"ledger": {"asset": "../../etc/passwd"}})"),
       {"scene.json: /objects/0/components/0/fields/ledger/asset: '../../etc/passwd' is not a valid data "
        "asset name"}},
      {"two forms",
       Obj(R"({"obj": {"path": "A", "template": "B"}})"),
       {R"(scene.json: /objects/0/components/0/fields/obj: expected a reference: {"path"}, {"template"}, {"asset"}, {"text"}, {"name"} or null)"}},
      {"unknown operation",
       Obj(R"({"onVoid": [{"target": {"path": "A", "component": "IoProbe"}, "call": "Fly"}]})"),
       {"scene.json: /objects/0/components/0/fields/onVoid/0/call: unknown operation 'Fly' of IoProbe"}},
      {"operation that does not fit",
       R"({"objects": [{"name": "A", "components": [{"type": "IoTarget"}, {"type": "IoProbe", "fields": {
           "onVoid": [{"target": {"path": "A", "component": "IoTarget"}, "call": "TakeInt"}],
           "onInt": [{"target": {"path": "A", "component": "IoTarget"}, "call": "TakeString"},
                     {"target": {"path": "A", "component": "IoTarget"}, "call": "IsReady"}]}}]}]})",
       {"scene.json: /objects/0/components/1/fields/onInt/0/call: operation 'TakeString' of IoTarget does "
        "not fit an "
        "event of int",
        "scene.json: /objects/0/components/1/fields/onInt/1/call: operation 'IsReady' of IoTarget does not "
        "fit an "
        "event of int",
        "scene.json: /objects/0/components/1/fields/onVoid/0/call: operation 'TakeInt' of IoTarget does not "
        "fit an "
        "event without payload"}},
      {"enabled on a plain component",
       R"({"objects": [{"components": [{"type": "IoPlain", "enabled": false}]}]})",
       {"scene.json: /objects/0/components/0/enabled: 'IoPlain' is not a behaviour and has no enabled flag"}},
      {"absurd depth",
       std::string(200, '[') + std::string(200, ']'),
       {"scene.json: /: nested deeper than 128 levels (at byte 128)"}},
  };
  // The checks in the loop are EXPECT and not ASSERT, so a failing row does not hide the rows
  // after it, and the trace names the row that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each row. Counting works where a lookup by name would not, as several rows
    // have objects without a name.
    size_t before = world.AllGameObjects(true).size();
    // The comparison below needs faultTexts to hold this load's faults alone, so Scene has to
    // start the list afresh on each call.
    EXPECT_FALSE(Scene(c.json));
    // Sorting makes the check independent of the order in which the reader comes upon the faults.
    // It decides only what is reported, not when.
    std::sort(faultTexts.begin(), faultTexts.end());
    EXPECT_EQ(faultTexts, c.faults);
    EXPECT_EQ(world.AllGameObjects(true).size(), before);  // nothing of the file stays
  }
}

// The fault sits in the second object, after the first has been described without one. The load is
// still refused as a whole.
TEST_F(ContentFaultTest, ABrokenFileWakesNothing) {
  // The good first object must not wake when a later one is broken.
  EXPECT_FALSE(Scene(R"({"objects": [{"name": "Good", "components": [{"type": "IoProbe"}]},
                                     {"name": "Bad", "components": [{"type": "Nope"}]}]})"));
  EXPECT_EQ(world.Find("Good"), nullptr);
  // Searching by type as well would catch a probe left behind even if its object could no longer
  // be found by name.
  EXPECT_TRUE(world.FindObjectsOfType<IoProbe>(true).empty());
}

TEST_F(ContentFaultTest, AbsurdSizeIsRefused) {
  // One byte over the limit, the smallest size that must be refused: at 16 MiB that is 16777216 +
  // 1 spaces. Blanks alone are not JSON either, so getting the size message shows that the size is
  // checked before the text is parsed.
  std::string big(ContentReader::kMaxFileBytes + 1, ' ');
  EXPECT_FALSE(Scene(big));
  EXPECT_EQ(faultTexts, std::vector<std::string>{"scene.json: /: file larger than 16 MiB"});

  // The same text again, this time from disk through the database, where the fault goes to the log
  // and names the full path instead of scene.json.
  Put("templates/Big.json", big);
  LogCapture log;
  EXPECT_EQ(db.LoadTemplate("Big"), nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{dir.str() + "/templates/Big.json: /: file larger than 16 MiB"});
}

// A and B refer to each other, and Self refers to itself, the shortest possible cycle. Without a
// check for templates still being loaded, following such references would never end.
TEST_F(ContentFaultTest, TemplateCyclesAreRefused) {
  Put("templates/A.json", R"({"objects": [{"name": "A", "components": [{"type": "IoProbe", "fields": {
      "prefab": {"template": "B"}}}]}]})");
  Put("templates/B.json", R"({"objects": [{"name": "B", "components": [{"type": "IoProbe", "fields": {
      "prefab": {"template": "A"}}}]}]})");
  Put("templates/Self.json", R"({"objects": [{"name": "Self", "components": [{"type": "IoProbe", "fields": {
      "prefab": {"template": "Self"}}}]}]})");
  // Loading a template builds objects, so the count is compared afterwards to show that the
  // half-built ones are gone.
  size_t before = world.AllGameObjects(true).size();
  LogCapture log;
  // Starting with A fixes the texts below: A needs B, and B needs A while A is still loading, so
  // the chain reads A, B, A.
  EXPECT_EQ(db.LoadTemplate("A"), nullptr);
  EXPECT_EQ(db.LoadTemplate("Self"), nullptr);
  const std::string t = dir.str() + "/templates/";
  // Order matters here, as the log is not sorted. The inner file B fails first with the cycle, and
  // only then can A report that its reference to B came to nothing.
  EXPECT_EQ(
      log.Texts(LogLevel::Error),
      (std::vector<std::string>{
          t + "B.json: /objects/0/components/0/fields/prefab/template: reference cycle: template A -> "
              "template B -> template A",
          t + "A.json: /objects/0/components/0/fields/prefab/template: dangling reference: template 'B' "
              "could "
              "not be loaded",
          t + "Self.json: /objects/0/components/0/fields/prefab/template: reference cycle: template Self -> "
              "template Self"}));
  EXPECT_EQ(world.AllGameObjects(true).size(), before);
  // A broken file stays broken and is not reported again.
  log.Clear();
  // B was never asked for directly; it failed while A was loading. Null without a new log entry
  // shows that this inner failure is remembered too.
  EXPECT_EQ(db.LoadTemplate("B"), nullptr);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Five loads give six errors, because the loop is reported twice: once where it closes, in loop_b,
// and once in loop_a, whose reference then has no target.
TEST_F(ContentFaultTest, BrokenDataAssetsAreReportedWithTheirFile) {
  Put("assets/notjson.json", "coins: 3");
  Put("assets/loop_a.json", R"({"type": "IoLedger", "fields": {"next": {"asset": "loop_b"}}})");
  Put("assets/loop_b.json", R"({"type": "IoLedger", "fields": {"next": {"asset": "loop_a"}}})");
  // Assets are shared between scenes, so a path to an object of one scene has no meaning in them
  // and is refused, whether or not such an object exists.
  Put("assets/path.json", R"({"type": "IoLedger", "fields": {"next": {"path": "Car"}}})");
  // IoProbe is a registered type, but a component, so the fault is about the kind of type and not
  // about an unknown name.
  Put("assets/comp.json", R"({"type": "IoProbe"})");
  LogCapture log;
  EXPECT_EQ(db.LoadAsset("notjson"), nullptr);
  EXPECT_EQ(db.LoadAsset("loop_a"), nullptr);
  EXPECT_EQ(db.LoadAsset("path"), nullptr);
  EXPECT_EQ(db.LoadAsset("comp"), nullptr);
  // Asking for an asset by name makes its absence an error in the log. FindTemplate in the next
  // test returns a Missing status instead.
  EXPECT_EQ(db.LoadAsset("absent"), nullptr);
  const std::string a = dir.str() + "/assets/";
  EXPECT_EQ(
      log.Texts(LogLevel::Error),
      (std::vector<std::string>{
          a + "notjson.json: /: not JSON: parse error at line 1, column 1: syntax error while parsing value "
              "- "
              "invalid literal; last read: 'c'",
          a + "loop_b.json: /fields/next/asset: reference cycle: asset loop_a -> asset loop_b -> asset "
              "loop_a",
          a + "loop_a.json: /fields/next/asset: dangling reference: data asset 'loop_b' could not be loaded",
          a + "path.json: /fields/next/path: a data asset cannot refer to scene objects by path",
          a + "comp.json: /type: 'IoProbe' is not a data-asset type that can be created",
          a + "absent.json: /: no data asset 'absent'"}));
}

// A template or data asset is looked for by opening its file once: what is
// not a regular file there (nothing, a folder, a pipe, a folder path through
// a file) is missing, not broken, and a pipe must not stall the load.
TEST_F(ContentFaultTest, OnlyARegularFileIsFoundAndAnythingElseIsMissing) {
  Put("templates/Real.json", R"({"objects": [{"name": "Real"}]})");
  // Writing a file below it turns Folder.json into a directory that carries the very name a
  // template lookup would open.
  Put("templates/Folder.json/inside.txt", "x");
  // A regular file used as if it were a folder: the name plain/x leads the lookup through it.
  Put("templates/plain", "x");
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here, so a plain open would hang the test. ASSERT is needed because without the pipe the case
  // would pass merely as an absent file.
  ASSERT_EQ(::mkfifo((dir.str() + "/templates/Pipe.json").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"Real", true}, {"Absent", false}, {"Folder", false}, {"Pipe", false}, {"plain/x", false}};
  for (const Case& c : cases) {
    // A new list for each case, so the check that it is empty speaks for this lookup alone.
    ContentFaults found;
    auto r = db.FindTemplate(c.name, found);
    // Missing is kept apart from a failed load, so a caller can tell that there is nothing to read
    // from a file that is there but broken.
    EXPECT_EQ(r.status, c.found ? AssetDatabase::Status::Loaded : AssetDatabase::Status::Missing) << c.name;
    EXPECT_TRUE(found.empty()) << c.name;
  }
  std::string text, error;
  // Reading a file directly does give a reason: the system's own text for a file that does not
  // exist follows the fixed first part.
  EXPECT_FALSE(ContentReader::ReadFile(dir.str() + "/templates/Absent.json", text, error));
  EXPECT_EQ(error, "cannot read the file: No such file or directory");
  // The same two strings are used again after the failed read, so text must end up holding exactly
  // the bytes of this file.
  EXPECT_TRUE(ContentReader::ReadFile(dir.str() + "/templates/Real.json", text, error));
  EXPECT_EQ(text, R"({"objects": [{"name": "Real"}]})");
}

}  // namespace
}  // namespace iotest
