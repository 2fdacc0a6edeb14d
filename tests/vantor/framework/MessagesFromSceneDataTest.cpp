// A message receiver's five events wired in a scene file: a raise on the
// shared message asset reaches the wired operations, in wiring order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "support/TempFile.h"
#include "vantor/MsgEvtAnswer.h"

namespace {

class WiredScreen : public engine::Behaviour {
 public:
  // Static, because the component is created by the scene loader and the test holds no pointer to
  // it. The list outlives the world, so it has to be cleared before the raises that are checked.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  void Show() { Calls().push_back("Show"); }
  void SetCount(int v) { Calls().push_back("SetCount " + std::to_string(v)); }
  void SetFill(float v) { Calls().push_back("SetFill " + engine::ToText(v)); }
  // ToText spells true as "True", which the expected list relies on.
  void SetShown(bool v) { Calls().push_back("SetShown " + engine::ToText(v)); }
  void SetName(std::string v) { Calls().push_back("SetName " + v); }
};
// The scene file refers to these strings in its "type" and "call" entries, so a name changed here
// must be changed there too.
const auto kReg = engine::Register<WiredScreen, engine::Behaviour>("TestWiredScreen")
                      .Method("Show", &WiredScreen::Show)
                      .Method("SetCount", &WiredScreen::SetCount)
                      .Method("SetFill", &WiredScreen::SetFill)
                      .Method("SetShown", &WiredScreen::SetShown)
                      .Method("SetName", &WiredScreen::SetName);

TEST(MessagesFromSceneData, TheFiveEventsOfAReceiverAreWiredInTheSceneFile) {
  testsupport::TempDir dir;
  dir.Write("assets/messages/hud.json", R"({"type": "MsgEvtSend"})");
  // onMsgEventInt holds two entries, SetCount before Show, to check that wiring order is kept. The
  // other four hold one each.
  dir.Write("scenes/level.json", R"({"scene": "level", "objects": [
    {"name": "Hud", "components": [
      {"type": "TestWiredScreen"},
      {"type": "MsgEvtAnswer", "fields": {
        "_sender": {"asset": "messages/hud"},
        "onMsgEventInt": [{"target": {"path": "Hud", "component": "TestWiredScreen"}, "call": "SetCount"},
                          {"target": {"path": "Hud", "component": "TestWiredScreen"}, "call": "Show"}],
        "onMsgEvent": [{"target": {"path": "Hud", "component": "TestWiredScreen"}, "call": "Show"}],
        "onMsgEventFloat": [{"target": {"path": "Hud", "component": "TestWiredScreen"}, "call": "SetFill"}],
        "onMsgEventBool": [{"target": {"path": "Hud", "component": "TestWiredScreen"}, "call": "SetShown"}],
        "onMsgEventObj": [{"target": {"path": "Hud", "component": "TestWiredScreen"}, "call": "SetName"}]}}]}]})");
  engine::World world;
  world.System<engine::AssetDatabase>().SetRoot(dir.str());
  auto& scenes = world.System<engine::SceneManager>();
  ASSERT_TRUE(scenes.LoadSceneNow("level"));
  // This must be the very object that the scene's _sender refers to: a second copy would have no
  // receiver, and its raises would record nothing.
  auto* msg = world.System<engine::AssetDatabase>().LoadAsset<MsgEvtSend>("messages/hud");
  ASSERT_NE(msg, nullptr);

  // Drops whatever was recorded while the scene loaded.
  WiredScreen::Calls().clear();
  msg->Raise(5);
  msg->Raise();
  msg->Raise(0.5f);
  msg->Raise(true);
  msg->RaiseObj(engine::Variant(std::string("Minigun")));
  // Five raises give six calls: Raise(5) runs SetCount and Show, and the second Show comes from
  // the raise without a payload.
  EXPECT_THAT(WiredScreen::Calls(), ::testing::ElementsAre("SetCount 5", "Show", "Show", "SetFill 0.5",
                                                           "SetShown True", "SetName Minigun"));
}

}  // namespace
