// Scene, template and data-asset files are hand-edited: any bytes must give
// a clear fault or a loaded file, never a crash, a hang or a half-built scene.
// The first byte picks the reader, the rest is the file. A small content
// folder holds templates for the file to place as instances (one nests
// another, one places itself).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"

namespace {

using namespace engine;

enum class FuzzMood { Calm, Angry };
// Used by the probe both as a single field and as the element of a list, so nested values are read
// in both places.
struct FuzzRecord {
  int level = 0;
  std::vector<std::string> names;
};
class FuzzAsset : public Asset {
 public:
  int value = 0;
  Ref<FuzzAsset> next;
};
// Every kind of field, so the fuzzer reaches every value reader.
class FuzzProbe : public Behaviour {
 public:
  // Targets for the two events: Ping takes nothing, as onVoid does, and Take fits the int of
  // onInt.
  void Ping() {}
  void Take(int v) { (void)v; }
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Vec2 v2{0};
  Vec3 v3{0};
  Vec4 v4{0};
  Color c;
  Quat q{1, 0, 0, 0};
  FuzzMood mood = FuzzMood::Calm;
  std::vector<FuzzRecord> records;
  FuzzRecord record;
  Ref<GameObject> obj;
  Ref<FuzzProbe> probe;
  std::vector<Ref<Transform>> transforms;
  Ref<FuzzAsset> asset;
  Ref<TextAsset> text;
  Event<> onVoid;
  Event<int> onInt;
};

// These constants register the types during static initialisation, before the first input arrives.
// The names given here are the ones the JSON texts below use, such as "FuzzProbe" and "onVoid".
const auto kMood = RegisterEnum<FuzzMood>("FuzzMood", {{"Calm", 0}, {"Angry", 1}});
const auto kRecord =
    Register<FuzzRecord>("FuzzRecord").Field("level", &FuzzRecord::level).Field("names", &FuzzRecord::names);
const auto kAsset =
    Register<FuzzAsset, Asset>("FuzzAsset").Field("value", &FuzzAsset::value).Field("next", &FuzzAsset::next);
const auto kProbe = Register<FuzzProbe, Behaviour>("FuzzProbe")
                        .Field("b", &FuzzProbe::b)
                        .Field("i", &FuzzProbe::i)
                        .Field("f", &FuzzProbe::f)
                        .Field("s", &FuzzProbe::s)
                        .Field("v2", &FuzzProbe::v2)
                        .Field("v3", &FuzzProbe::v3)
                        .Field("v4", &FuzzProbe::v4)
                        .Field("c", &FuzzProbe::c)
                        .Field("q", &FuzzProbe::q)
                        .Field("mood", &FuzzProbe::mood)
                        .Field("records", &FuzzProbe::records)
                        .Field("record", &FuzzProbe::record)
                        .Field("obj", &FuzzProbe::obj)
                        .Field("probe", &FuzzProbe::probe)
                        .Field("transforms", &FuzzProbe::transforms)
                        .Field("asset", &FuzzProbe::asset)
                        .Field("text", &FuzzProbe::text)
                        .Field("onVoid", &FuzzProbe::onVoid)
                        .Field("onInt", &FuzzProbe::onInt)
                        .Method("Ping", &FuzzProbe::Ping)
                        .Method("Take", &FuzzProbe::Take);

std::string ContentFolder() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vantor-fuzz-content";
  // The folder has to exist first, since std::ofstream creates none. A later run keeps the folder
  // and overwrites the files with the same text.
  fs::create_directories(dir / "templates");
  auto put = [&](const char* name, const char* text) { std::ofstream(dir / "templates" / name) << text; };
  // The root's probe refers to its own child Arm and calls Ping on it. Arm carries two FuzzProbe
  // components, so the reference by type has more than one match.
  put("Probe.json", R"({"objects": [{"name": "Probe", "components": [{"type": "FuzzProbe", "fields": {
      "probe": {"path": "Probe/Arm", "component": "FuzzProbe"}, "obj": {"path": "Probe/Arm"},
      "onVoid": [{"target": {"path": "Probe/Arm", "component": "FuzzProbe"}, "call": "Ping"}]}}],
      "children": [{"name": "Arm", "components": [{"type": "FuzzProbe"}, {"type": "FuzzProbe"}]}]}]})");
  put("Rack.json", R"({"objects": [{"name": "Rack", "children": [
      {"instance": "Probe", "name": "A", "overrides": [{"component": "FuzzProbe", "fields": {"i": 2}}]},
      {"instance": "Probe", "name": "B"}]}]})");
  // Contains an instance of itself, so expanding it without a stop would never end.
  put("Loop.json", R"({"objects": [{"name": "Loop", "children": [{"instance": "Loop"}]}]})");
  return dir.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static is initialised once per process, so the silent sink is set on the first input and
  // stays for later ones.
  static const bool quiet = [] {
    Log::SetSink([](const LogEntry&) {});
    return true;
  }();
  (void)quiet;
  // Comes before `data[0]` and `size - 1` are used: with size 0 there is no first byte, and the
  // subtraction would wrap to a huge length.
  if (size == 0) return 0;
  static const std::string content = ContentFolder();
  // A new world for each input, so the objects of one file are gone before the next.
  World world;
  auto& db = world.System<AssetDatabase>();
  db.SetRoot(content);
  // Loaded before the count: templates stay in the store whatever the file does.
  for (const char* t : {"Probe", "Rack", "Loop"}) db.LoadTemplate(t, nullptr);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ContentFaults faults;
  ContentReader reader(world, faults);
  size_t before = world.AllGameObjects(true).size();
  bool ok = false;
  // The remainder picks the reader: a first byte of 5 gives 5 % 4 = 1, CheckScene. Each of the
  // four gets 64 of the 256 byte values.
  switch (data[0] % 4) {
    case 0:
      ok = reader.ReadScene("fuzz.json", text);
      break;
    case 1:
      ok = reader.CheckScene("fuzz.json", text);
      break;
    case 2:
      ok = reader.ReadTemplate("fuzz.json", text) != nullptr;
      break;
    default:
      ok = reader.ReadAsset("fuzz.json", text) != nullptr;
      break;
  }
  // A refused file leaves nothing behind and says why.
  if (!ok && (world.AllGameObjects(true).size() != before || faults.empty())) __builtin_trap();
  // One frame runs after a refusal too, so the world must still work whatever the file held.
  world.Frame(0.02f);
  return 0;
}
