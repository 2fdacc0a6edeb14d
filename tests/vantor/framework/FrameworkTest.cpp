/*
 * Exercises singletons across scene loads, layer names turned into masks, seeded random ranges,
 * and message assets that deliver to receivers. The test components are registered during static
 * initialisation, so their types and methods are known before a test runs. The singleton test
 * replaces scene files with a builder that makes the same three objects on each load. The random
 * tests work on static state and therefore set the seed, the flag and the clock themselves. The
 * message tests wire objects while they are under construction, because receivers sign up with
 * their sender when they are enabled.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "vantor/Controllers/SingleDontDestroy.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Singleton/SingleDontDestroy.h"
#include "vantor/Game/Utils.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/SceneObjectEvent.h"

using namespace engine;
using Vantor::Game::LayersManager;
using Vantor::Game::Utils;

namespace {
// Each class passes itself to its base template, so each has an instance() of its own and the
// three do not compete with one another.
class Keeper : public Vantor::Game::Singleton::SingleDontDestroy<Keeper> {};
class Temp : public Vantor::Game::Singleton::SingleTemp<Temp> {};
class OtherKeeper : public Vantor::Controllers::SingleDontDestroy<OtherKeeper> {};
// The constant matters only for its initialiser, which registers the type together with its bases
// up to Behaviour.
const auto kRegKeeper =
    Register<Keeper, Vantor::Game::Singleton::SingleDontDestroy<Keeper>, Behaviour>("TestKeeper");
const auto kRegTemp = Register<Temp, Vantor::Game::Singleton::SingleTemp<Temp>, Behaviour>("TestTemp");
const auto kRegOther =
    Register<OtherKeeper, Vantor::Controllers::SingleDontDestroy<OtherKeeper>, Behaviour>("TestOtherKeeper");

// A scene with one Keeper, one OtherKeeper and one Temp, loaded twice.
void InstallScene(World& w) {
  // Both callbacks accept any name, so loading "level" needs no file. Each load makes a new
  // Keeper, which has to give way to the one that survived.
  w.SetSceneBuilder(
      [](World& world, const std::string&) {
        world.CreateGameObject("keeper")->AddComponent<Keeper>();
        world.CreateGameObject("other")->AddComponent<OtherKeeper>();
        world.CreateGameObject("temp")->AddComponent<Temp>();
        return true;
      },
      [](const std::string&) { return true; });
}

// Writes the handler and its payload as text, so one list shows what was called and in which
// order.
class Receiver : public Behaviour {
 public:
  std::vector<std::string> got;
  void OnInt(int v) { got.push_back("int " + std::to_string(v)); }
  void OnVoid() { got.push_back("void"); }
  void OnObj(std::string s) { got.push_back("obj " + s); }
};
const auto kRegReceiver = Register<Receiver, Behaviour>("TestReceiver")
                              .Method("OnInt", &Receiver::OnInt)
                              .Method("OnVoid", &Receiver::OnVoid)
                              .Method("OnObj", &Receiver::OnObj);
}  // namespace

TEST(Singletons, FirstWinsAndSurvivorsStayAcrossTwoLoads) {
  World w;
  InstallScene(w);
  w.LoadSceneNow("level");
  // A plain pointer will do for the Keeper, which outlives the loads. The Temp goes with its scene
  // and is held by a Ref, which turns false once the object is gone.
  Keeper* first = Keeper::instance();
  Ref<Temp> firstTemp = Temp::instance();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(firstTemp, nullptr);
  ASSERT_NE(OtherKeeper::instance(), nullptr);
  // A second copy in the same scene destroys its own object at creation.
  Ref<GameObject> dup = w.CreateGameObject("dup");
  dup->AddComponent<Temp>();
  w.Frame(0.02f);
  EXPECT_FALSE(dup);
  EXPECT_EQ(Temp::instance(), firstTemp.get());

  for (int load = 0; load < 2; ++load) {
    w.LoadScene("level");
    w.Frame(0.02f);
    w.Frame(0.02f);
    EXPECT_EQ(Keeper::instance(), first);  // the surviving one stays
    EXPECT_EQ(w.FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(w.FindObjectsOfType<OtherKeeper>().size(), 1u);
    EXPECT_NE(Temp::instance(), nullptr);  // the new scene's own
    EXPECT_EQ(w.FindObjectsOfType<Temp>().size(), 1u);
  }
  EXPECT_FALSE(firstTemp);  // the first scene's one went with its scene
}

TEST(Layers, GetLayerMaskTable) {
  // One bit for each name, joined together: 9472 is 256 + 1024 + 8192, bits 8, 10 and 13, of which
  // Enemy gives the 256.
  EXPECT_EQ(LayersManager::GetLayerMask({"Enemy", "Environment_Crash", "Environment_Static"}), 9472);
  EXPECT_EQ(LayersManager::GetLayerMask({"Default"}), 1);
  // The bits are joined with OR and not added, so a repeated name gives 256 and not 512.
  EXPECT_EQ(LayersManager::GetLayerMask({"Enemy", "Enemy"}), 256);
  EXPECT_EQ(LayersManager::GetLayerMask(std::vector<std::string>{}), 0);
  EXPECT_EQ(LayersManager::LAYER_INDEX_DEFAULT, 1);
  EXPECT_EQ(LayersManager::LAYER_MASK_CHAIN, 524288);
  LogCapture log;
  // Names are matched with their case, so "enemy" is logged and skipped while Gift still gives its
  // bit, 1 << 15.
  EXPECT_EQ(LayersManager::GetLayerMask({"enemy", "Gift"}), 32768);
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"layer name [enemy] does not exist"});
}

TEST(Utils, RandomRanges) {
  // The flag and the clock are static, so both are set here to make the result independent of
  // tests that ran earlier.
  Utils::firstRandomSeed = false;
  Utils::localTicks = [] { return int64_t{638000000000000000}; };
  Random::SetSeed(1);
  uint32_t before = Random::Seed();
  (void)Utils::RandomRange(0.f, 1.f);  // the first call seeds
  EXPECT_TRUE(Utils::firstRandomSeed);
  EXPECT_NE(Random::Seed(), before);
  std::set<int> seen;
  // With 2000 rounds, missing one of the four values collected in seen is practically impossible.
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(Utils::RandomRange(0, 0), 0);
    int v = Utils::RandomRange(0, 1);
    ASSERT_TRUE(v == 0 || v == 1);
    seen.insert(Utils::RandomRange(0, 3));
    EXPECT_FLOAT_EQ(Utils::RandomRange(5.f, 5.f), 5.f);
    float g = Utils::GetRandomRange(3, 1);  // above `from`, not between the two
    ASSERT_GE(g, 3.f);
    ASSERT_LE(g, 5.f);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));  // both ends reachable
  uint32_t seeded = Random::Seed();
  Utils::FirstSeed();  // later calls do nothing
  EXPECT_EQ(Random::Seed(), seeded);
}

// The first seed is int(u x 100) plus the low 32 bits of the clock's ticks,
// u being the generator's next value before seeding.
TEST(Utils, TheFirstSeedAddsAHundredthOfADrawToTheClock) {
  for (uint32_t state : {1u, 77u, 123456u}) {
    Random::SetSeed(state);
    const float u = Random::Value();
    // Far above 32 bits, so the cut to the low half matters, and different in each round.
    const int64_t ticks = 638000000000000000 + state;
    // Value() has moved the generator on. Setting the same state again makes FirstSeed draw the
    // same u.
    Random::SetSeed(state);
    Utils::firstRandomSeed = false;
    // Captured by value, because localTicks keeps the lambda after this round's ticks has gone out
    // of scope.
    Utils::localTicks = [ticks] { return ticks; };
    Utils::FirstSeed();
    // The product is cut to a whole number before the sum: a u of 0.377 adds 37. The addition is
    // unsigned and may wrap.
    EXPECT_EQ(Random::Seed(), static_cast<uint32_t>(static_cast<int>(u * 100)) + static_cast<uint32_t>(ticks))
        << state;
  }
}

TEST(Messages, LastEnabledReceiverGetsMessagesByPayload) {
  World w;
  MsgEvtSend send;
  GameObject* a = w.CreateUnderConstruction("a");
  GameObject* b = w.CreateUnderConstruction("b");
  auto* ansA = a->AddComponent<MsgEvtAnswer>();
  auto* ansB = b->AddComponent<MsgEvtAnswer>();
  auto* recA = a->AddComponent<Receiver>();
  auto* recB = b->AddComponent<Receiver>();
  ansA->_sender = &send;
  ansB->_sender = &send;
  const TypeInfo& rt = TypeOf<Receiver>();
  // Each answer is wired to the Receiver on its own object, so the two lists tell which of them
  // was reached.
  for (auto [ans, rec] : {std::pair{ansA, recA}, std::pair{ansB, recB}}) {
    ans->onMsgEventInt.AddPersistent(rec, rt.FindMethod("OnInt"));
    ans->onMsgEvent.AddPersistent(rec, rt.FindMethod("OnVoid"));
    ans->onMsgEventObj.AddPersistent(rec, rt.FindMethod("OnObj"));
  }
  w.FinishConstruction(a);
  w.FinishConstruction(b);  // enabled last: the receiver
  send.Raise(5);
  send.Raise();
  send.Raise(1.5f);  // no float subscribers: nothing
  send.RaiseObj(std::string("minigun"));
  EXPECT_TRUE(recA->got.empty());
  EXPECT_EQ(recB->got, (std::vector<std::string>{"int 5", "void", "obj minigun"}));
  ansB->SetEnabled(false);  // a disabled receiver still receives
  send.Raise(6);
  EXPECT_EQ(recB->got.back(), "int 6");
  ansA->SetEnabled(false);
  ansA->SetEnabled(true);  // only another enabled receiver takes them away
  send.Raise(7);
  EXPECT_EQ(recA->got, std::vector<std::string>{"int 7"});
  // This takes recA along with ansA, so only recB may be read from here on. Its last entry shows
  // that messages do not fall back to b.
  w.DestroyImmediate(a);  // a destroyed receiver: raises do nothing
  send.Raise(8);
  EXPECT_EQ(recB->got.back(), "int 6");
}

TEST(Messages, BaseEventListenersInEnableOrderOnce) {
  World w;
  SceneObjectEvent evt;
  std::vector<std::string> got;
  GameObject* l1 = w.CreateUnderConstruction("l1");
  GameObject* l2 = w.CreateUnderConstruction("l2");
  for (GameObject* g : {l2, l1}) {
    auto* l = g->AddComponent<SceneObjectListener>();
    l->baseEvent = &evt;
    l->eventResponse.AddListener([&got, g](GameObject* o) { got.push_back(g->name() + ":" + o->name()); });
  }
  // l2 was created second but is enabled first, so hearing it before l1 shows that the order
  // follows enabling.
  w.FinishConstruction(l2);
  w.FinishConstruction(l1);
  auto* extra = l1->GetComponent<SceneObjectListener>();
  evt.Add(extra);  // a listener enabled twice is in the list once
  GameObject* payload = w.CreateGameObject("gun");
  evt.Raise(payload);
  EXPECT_EQ(got, (std::vector<std::string>{"l2:gun", "l1:gun"}));
  // Unlike the message receiver above, a listener that is switched off drops out at once.
  l2->SetActive(false);
  got.clear();
  evt.Raise(payload);
  EXPECT_EQ(got, std::vector<std::string>{"l1:gun"});
}
