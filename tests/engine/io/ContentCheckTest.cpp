/*
 * Runs the content checker over the project's own content and over small folders written for each
 * test, then compares the complete list of fault texts. Each text gives the file, the place inside
 * it as a slash-separated path, and the reason. The lists are compared in order, so a change in
 * the order of checking fails these tests as well as a change in wording.
 */
#include "IoFixture.h"
#include "engine/io/ContentCheck.h"

namespace iotest {
namespace {

// Turns faults into plain strings, so a failed comparison prints the messages themselves.
std::vector<std::string> Texts(const ContentFaults& faults) {
  std::vector<std::string> out;
  for (auto& f : faults) out.push_back(f.Text());
  return out;
}

TEST(ContentCheck, TheCommittedContentHasNoFault) {
  auto result = ContentCheck::Run(testsupport::SourceDir() + "/content");
  EXPECT_EQ(Texts(result.faults), std::vector<std::string>{});
  // Guards against passing by checking nothing: an empty or wrong folder would also have no
  // faults.
  EXPECT_GE(result.files, 3u);
}

TEST(ContentCheck, ReportsEveryFaultOfEveryFileOnce) {
  testsupport::TempDir dir;
  // Sound in itself; its only fault is that it refers to the template Broken, which cannot be
  // loaded.
  dir.Write("scenes/good.json", R"({"objects": [{"name": "A", "components": [{"type": "IoProbe", "fields": {
      "prefab": {"template": "Broken"}, "ledger": {"asset": "ok"}}}]}]})");
  dir.Write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "IoProbe", "fields": {
      "i": "x", "probe": {"path": "Nowhere"}}}]}]})");
  // Two root objects, where a template must have exactly one.
  dir.Write("templates/Broken.json", R"({"objects": [{"name": "B"}, {"name": "C"}]})");
  dir.Write("assets/ok.json", R"({"type": "IoLedger"})");
  dir.Write("text/tree.xml", "<tree/>");
  dir.Write("text/notes.md", "ignored: not a text resource kind");
  dir.Write("sounds/horn.json", "ignored: another module's folder");
  dir.Write("assets/bad name!.json", R"({"type": "IoLedger"})");
  // The four letters RIFF are enough for this check to accept a file as sound.
  dir.Write("clips/horn.wav", "RIFF");
  dir.Write("clips/broken.wav", "junk");
  auto result = ContentCheck::Run(dir.str());
  const std::string d = dir.str();
  // The fault of good.json comes last, after those the files have in themselves.
  EXPECT_EQ(
      Texts(result.faults),
      (std::vector<std::string>{
          d + "/assets/bad name!.json: /: the file's name cannot be used as a content name (letters, digits, "
              "_ - . "
              "only)",
          d + "/clips/broken.wav: /: not a sound file",
          d + "/scenes/bad.json: /objects/0/components/0/fields/i: expected an integer",
          d + "/scenes/bad.json: /objects/0/components/0/fields/probe/path: dangling reference: no object at "
              "path 'Nowhere'",
          d + "/templates/Broken.json: /objects: a template has exactly one root object",
          d + "/scenes/good.json: /objects/0/components/0/fields/prefab/template: dangling reference: "
              "template "
              "'Broken' could not be loaded"}));
  // Ten files are written, but the two marked as ignored are not counted.
  EXPECT_EQ(result.files, 8u);
}

TEST(ContentCheck, ReportsTheFaultsOfTemplateInstances) {
  testsupport::TempDir dir;
  // The first two overrides miss their target, a child and a component. The third finds its
  // component but has one value of the wrong type and one unknown field, which gives two faults.
  dir.Write("scenes/placed.json", R"({"objects": [
      {"instance": "Crate", "overrides": [{"path": "Lid", "component": "IoProbe", "fields": {"i": 1}},
                                          {"component": "IoPlain", "fields": {"value": 2}},
                                          {"component": "IoProbe", "fields": {"f": true, "speed": 1}}]},
      {"instance": "Missing"}, {"instance": "Loop"}]})");
  dir.Write("templates/Crate.json", R"({"objects": [{"name": "Crate", "components": [{"type": "IoProbe"}]}]})");
  // The template contains an instance of itself. The cycle is reported once, at the template, and
  // the scene that places it gets its own fault for the failed load.
  dir.Write("templates/Loop.json", R"({"objects": [{"name": "Loop", "children": [{"instance": "Loop"}]}]})");
  auto result = ContentCheck::Run(dir.str());
  const std::string s = dir.str() + "/scenes/placed.json: /objects/";
  // The field faults of override 2 come after all the instance faults, although that override
  // belongs to the first object.
  EXPECT_EQ(Texts(result.faults),
            (std::vector<std::string>{
                s + "0/overrides/0/path: no child 'Lid' in template 'Crate'",
                s + "0/overrides/1/component: the root of template 'Crate' has no component IoPlain",
                s + "1/instance: no template 'Missing'",
                dir.str() + "/templates/Loop.json: /objects/0/children/0/instance: instance cycle: template "
                            "Loop -> template Loop",
                s + "2/instance: template 'Loop' could not be loaded",
                s + "0/overrides/2/fields/f: expected a number",
                s + "0/overrides/2/fields/speed: unknown field 'speed' of IoProbe"}));
  // The scene and two templates; the name Missing has no file to count.
  EXPECT_EQ(result.files, 3u);
}

TEST(ContentCheck, AMissingFolderIsAFault) {
  // A folder that does not exist gives one fault at the root path instead of an empty, successful
  // result.
  auto result = ContentCheck::Run("/nonexistent/content");
  EXPECT_EQ(Texts(result.faults), std::vector<std::string>{"/nonexistent/content: /: no such folder"});
}

}  // namespace
}  // namespace iotest
