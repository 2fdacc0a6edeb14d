/*
 * Registers the test types under the names that content files use, and gives the probe and the
 * target the behaviour that tests observe. Each registration is the initialiser of a constant, so
 * it takes effect while the program starts, without a call from a test. They run from top to
 * bottom: Flavour and Stat are known before IoProbe, which has fields of both, and IoClip before
 * its loader asks for its type. At run time a probe notes what it sees on waking, and a target
 * logs the calls that reach it.
 */
#include "IoTestTypes.h"

#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"

namespace iotest {

// Also reads i of the probe referred to, which shows whether that one had its fields when this one
// woke. Without a reference the note is -1; awakeProbeSet tells this from a probe whose i really
// is -1.
void IoProbe::Awake() {
  awakeI = i;
  awakeProbeSet = static_cast<bool>(probe);
  awakeProbeI = probe ? probe->i : -1;
}

// One log for all targets in the process, made on first use. The fixture's constructor clears it;
// a test without that fixture would find the calls of earlier tests.
std::vector<std::string>& IoTarget::Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// The label tells targets apart in the shared log: with the label "hand" the entry is "hand.Ping".
// The methods with an argument add a blank and the value, as in "hand.TakeInt 5".
void IoTarget::Ping() { Calls().push_back(label + ".Ping"); }
void IoTarget::TakeInt(int v) { Calls().push_back(label + ".TakeInt " + std::to_string(v)); }
void IoTarget::TakeFloat(float v) { Calls().push_back(label + ".TakeFloat " + engine::ToText(v)); }
void IoTarget::TakeBool(bool v) { Calls().push_back(label + ".TakeBool " + engine::ToText(v)); }
// A null object is logged as "none", the same text as for an object of that name.
void IoTarget::TakeObj(Object* o) {
  Calls().push_back(label + ".TakeObj " + (o ? o->name() : std::string("none")));
}
void IoTarget::TakeString(std::string s) { Calls().push_back(label + ".TakeString " + s); }

namespace {
// The names are listed by hand, so a new enumerator needs an entry here as well.
const auto kFlavour = engine::RegisterEnum<Flavour>("Flavour", {{"Plain", static_cast<int>(Flavour::Plain)},
                                                                {"Spicy", static_cast<int>(Flavour::Spicy)},
                                                                {"Sweet", static_cast<int>(Flavour::Sweet)}});

// Registered as "IoStat", not under its C++ name.
const auto kStat = engine::Register<Stat>("IoStat")
                       .Field("level", &Stat::level)
                       .Field("weight", &Stat::weight)
                       .Field("label", &Stat::label)
                       .Field("steps", &Stat::steps);

const auto kLedger = engine::Register<IoLedger, Asset>("IoLedger")
                         .Field("coins", &IoLedger::coins)
                         .Field("note", &IoLedger::note)
                         .Field("next", &IoLedger::next);

const auto kClip = engine::Register<IoClip, Asset>("IoClip").Field("source", &IoClip::source);

// The three awake members are left out, so they are no fields for content files and stay what
// Awake made them.
const auto kProbe = engine::Register<IoProbe, Behaviour>("IoProbe")
                        .Field("b", &IoProbe::b)
                        .Field("i", &IoProbe::i)
                        .Field("f", &IoProbe::f)
                        .Field("s", &IoProbe::s)
                        .Field("v2", &IoProbe::v2)
                        .Field("v3", &IoProbe::v3)
                        .Field("v4", &IoProbe::v4)
                        .Field("col", &IoProbe::col)
                        .Field("q", &IoProbe::q)
                        .Field("flavour", &IoProbe::flavour)
                        .Field("floats", &IoProbe::floats)
                        .Field("stat", &IoProbe::stat)
                        .Field("stats", &IoProbe::stats)
                        .Field("obj", &IoProbe::obj)
                        .Field("tr", &IoProbe::tr)
                        .Field("probe", &IoProbe::probe)
                        .Field("probes", &IoProbe::probes)
                        .Field("ledger", &IoProbe::ledger)
                        .Field("text", &IoProbe::text)
                        .Field("clip", &IoProbe::clip)
                        .Field("prefab", &IoProbe::prefab)
                        .Field("onVoid", &IoProbe::onVoid)
                        .Field("onInt", &IoProbe::onInt);

// An event in a scene names its call by these strings, as Rig does with "Ping".
const auto kTarget = engine::Register<IoTarget, Behaviour>("IoTarget")
                         .Field("label", &IoTarget::label)
                         .Method("Ping", &IoTarget::Ping)
                         .Method("TakeInt", &IoTarget::TakeInt)
                         .Method("TakeFloat", &IoTarget::TakeFloat)
                         .Method("TakeBool", &IoTarget::TakeBool)
                         .Method("TakeObj", &IoTarget::TakeObj)
                         .Method("TakeString", &IoTarget::TakeString)
                         .Property("IsReady", &IoTarget::IsReady);

const auto kAnswer = engine::Register<IoAnswer, Behaviour>("IoAnswer")
                         .Field("_sender", &IoAnswer::_sender)
                         .Field("onMsgEventInt", &IoAnswer::onMsgEventInt)
                         .Field("onMsgEvent", &IoAnswer::onMsgEvent)
                         .Field("onMsgEventFloat", &IoAnswer::onMsgEventFloat)
                         .Field("onMsgEventBool", &IoAnswer::onMsgEventBool)
                         .Field("onMsgEventObj", &IoAnswer::onMsgEventObj);

const auto kPlain = engine::Register<IoPlain, Component>("IoPlain").Field("value", &IoPlain::value);

// Clips are found by name as clips/<name>.wav; a file starting "junk" cannot be read.
const bool kClipKind = [] {
  engine::AssetDatabase::RegisterNamedKind(
      engine::TypeOf<IoClip>(),
      {"clips", {".wav"}, [](const std::string& file, std::string& error) {
         std::string text;
         if (!engine::ContentReader::ReadFile(file, text, error)) return std::unique_ptr<Asset>();
         // Tests only the start of the text, so an empty file passes.
         if (text.rfind("junk", 0) == 0) {
           error = "not a sound file";
           return std::unique_ptr<Asset>();
         }
         // The factory returns a plain pointer, which is owned from this line on.
         std::unique_ptr<IoClip> c(static_cast<IoClip*>(engine::TypeOf<IoClip>().factory()));
         // Keeps the path only; the text read above served the check and is dropped.
         c->source = file;
         return std::unique_ptr<Asset>(std::move(c));
       }});
  // The value has no use of its own: initialising the constant is what makes the lambda run.
  return true;
}();
}  // namespace

}  // namespace iotest
