// Behaviour trees are XML text resources: any text must either build a tree
// or fail with a logged error, and a built tree must tick without hanging
// and write itself back as XML that builds the same tree again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/xml/XmlDocument.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"

namespace {

// Members for the fuzzer's trees to bind: flip-flopping answers so every
// branch of the inner nodes is taken.
class FuzzProbe : public engine::Behaviour {
 public:
  bool Yes() { return true; }
  bool No() { return false; }
  bool Flip() { return (++calls_ & 1) != 0; }
  void Act() { ++calls_; }
  bool Ready() const { return true; }
  engine::BoolRoutine Steps() {
    co_yield true;
    co_yield false;
  }

 private:
  int calls_ = 0;
};

const auto kReg = engine::Register<FuzzProbe, engine::Behaviour>("FuzzProbe")
                      .Method("Yes", &FuzzProbe::Yes)
                      .Method("No", &FuzzProbe::No)
                      .Method("Flip", &FuzzProbe::Flip)
                      .Method("Act", &FuzzProbe::Act)
                      .Property("Ready", &FuzzProbe::Ready)
                      .Method("Steps", &FuzzProbe::Steps);

struct Stage {
  Stage() {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    obj = world.CreateGameObject("Fuzz");
    obj->AddComponent<FuzzProbe>();
  }
  engine::World world;
  engine::GameObject* obj = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage stage;
  engine::TextAsset txt;
  txt.text.assign(reinterpret_cast<const char*>(data), size);
  txt.SetAssetPath("fuzz");
  using Vantor::Game::Behavior::Behaviors;
  for (bool full : {true, false}) {
    Behaviors tree(&txt, stage.obj, 0, full, nullptr);
    if (tree.buildFailed() || !tree.rootComponent()) return 0;
    for (int tick = 0; tick < 8; ++tick) tree.rootComponent()->BehaveResult();

    const std::string written = tree.rootComponent()->ToXmlString();
    engine::TextAsset again;
    again.text = written;
    again.SetAssetPath("fuzz");
    Behaviors rebuilt(&again, stage.obj, 0, full, nullptr);
    if (rebuilt.buildFailed() || !rebuilt.rootComponent()) __builtin_trap();
    if (rebuilt.rootComponent()->ToXmlString() != written) __builtin_trap();
  }
  return 0;
}
