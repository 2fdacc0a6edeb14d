#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/HandBreak/BreakHand.h"
#include "vantor/Game/Car/HandBreak/HandBreakButton.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"

using namespace engine;
using Vantor::Game::Car::HandBreak::BreakHand;
using Vantor::Game::Preferences::PrefDatasOptions;
using Vantor::Game::Preferences::PrefDatasSItems;

namespace {

constexpr float kDt = 0.125f;  // exact in binary: times add up without drift

class HandBrake : public ::testing::Test {
 protected:
  HandBrake() {
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    GameObject* view = w.CreateGameObject("BreakView", rig.root->transform());
    view->SetActive(false);
    auto* audio = rig.root->AddComponent<AudioSource>();
    audio->SetClip(&clip);
    brake = rig.root->AddComponent<BreakHand>();
    brake->_datasItems = &items;
    brake->_prefMusic = &options;
    brake->_evtHeadbreakView = &gauge;
    brake->evtHeadbreakDone = &done;
    Listen(gauge, done);
  }
  void Listen(MsgEvtSend& g, MsgEvtSend& d) {
    GameObject* hud = w.CreateGameObject("hud");
    hud->SetActive(false);
    auto* a = hud->AddComponent<MsgEvtAnswer>();
    a->_sender = &g;
    a->onMsgEventFloat.AddListener([this](float v) { values.push_back(v); });
    auto* b = hud->AddComponent<MsgEvtAnswer>();
    b->_sender = &d;
    b->onMsgEvent.AddListener([this] { ++doneCount; });
    hud->SetActive(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  bool Braked() const { return rig.car->Braked(); }
  bool EffectShown() const { return rig.root->transform()->Find("BreakView")->gameObject()->activeSelf(); }

  World w;
  cartest::CarRig rig{w, Vec3(0, 5, 0), false};
  PrefDatasSItems items;
  PrefDatasOptions options;
  MsgEvtSend gauge, done;
  AudioClip clip{"brake", 0.5f};
  BreakHand* brake = nullptr;
  std::vector<float> values;
  int doneCount = 0;
};

TEST_F(HandBrake, NotBoughtPullsDoNothing) {
  Frames(2);
  for (int i = 0; i < 5; ++i) {
    brake->OnBreak();
    Frames(2);
  }
  EXPECT_FALSE(Braked());
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(doneCount, 0);
}

TEST_F(HandBrake, BrakesForItsTimeRestsAndRefills) {
  items.Buy(PrefDatasSItems::Product::HandBreak);
  Frames(3);
  ASSERT_EQ(values, std::vector<float>{1});  // the full gauge once bought
  values.clear();

  w.System<InputSystem>().PressKey(KeyCode::Space);  // pulled through the key
  Frames(1);                                         // the key is seen after this frame's update
  EXPECT_FALSE(Braked());
  Frames(1);  // the idle state takes the pull and hands over
  EXPECT_FALSE(Braked());
  ASSERT_NE(w.System<AudioSystem>().recorder(), nullptr);
  EXPECT_EQ(w.System<AudioSystem>().recorder()->played().size(), 1u);

  // Braked for 1 s: the gauge falls from 1 in steps of 1/8.
  int brakedFrames = 0;
  for (int i = 0; i < 12 && (brakedFrames == 0 || Braked()); ++i) {
    Frames(1);
    brakedFrames += Braked();
  }
  EXPECT_EQ(brakedFrames, 9);  // the end is passed in the ninth frame, which releases
  EXPECT_FALSE(Braked());
  ASSERT_EQ(values.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(values[i], 1 - i * 0.125f) << i;
  EXPECT_EQ(values[9], 0);
  EXPECT_TRUE(EffectShown());  // shown for 2 s

  // A pull while resting or refilling is not kept.
  values.clear();
  brake->OnBreak();
  Frames(12);  // 1.5 s of rest: no gauge message
  EXPECT_TRUE(values.empty());
  Frames(1);
  EXPECT_FALSE(EffectShown());
  int refillFrames = 0;
  while (doneCount == 0 && refillFrames < 40) {
    Frames(1);
    ++refillFrames;
  }
  EXPECT_EQ(refillFrames, 17);  // 2 s of refill, done in the frame after
  EXPECT_EQ(doneCount, 1);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.front(), 0);
  EXPECT_FLOAT_EQ(values.back(), 1);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);

  values.clear();
  Frames(4);
  EXPECT_EQ(values, std::vector<float>{1});  // ready again, the old pull dropped
  EXPECT_FALSE(Braked());
}

// The brake effect stays for showBreakTime, whatever the brake time.
TEST_F(HandBrake, TheEffectStaysForShowBreakTime) {
  items.Buy(PrefDatasSItems::Product::HandBreak);
  for (float shown : {0.5f, 1.5f, 3.0f}) {
    brake->showBreakTime = shown;
    Frames(60);  // ready again
    brake->OnBreak();
    int frames = 0;
    for (int i = 0; i < 60 && (frames == 0 || EffectShown()); ++i) {
      Frames(1);
      frames += EffectShown();
    }
    EXPECT_NEAR(frames * kDt, shown, kDt + 1e-6f) << shown;
  }
}

TEST_F(HandBrake, PausesFreezeTheBrakeAndRefusePulls) {
  items.Buy(PrefDatasSItems::Product::HandBreak);
  Frames(3);
  w.time().timeScale = 0;
  brake->OnBreak();
  Frames(4);
  EXPECT_FALSE(Braked());
  w.time().timeScale = 1;
  brake->OnBreak();
  Frames(3);
  ASSERT_TRUE(Braked());
  w.time().timeScale = 0;
  Frames(40);  // five seconds of frames, no game time
  EXPECT_TRUE(Braked());
  w.time().timeScale = 1;
  Frames(9);
  EXPECT_FALSE(Braked());
}

TEST_F(HandBrake, NoPullOnceTheCarIsDead) {
  items.Buy(PrefDatasSItems::Product::HandBreak);
  Frames(3);
  rig.car->OnTriggerKill();
  Frames(1);
  brake->OnBreak();
  Frames(3);
  EXPECT_FALSE(Braked());
}

}  // namespace

namespace {

using Vantor::Game::Car::HandBreak::HandBreakButton;

TEST(HandBreakButtonTouch, PressedByATouchThatBeginsOnItsColliderWhileInteractable) {
  World w;
  GameObject* cam = w.CreateGameObject("camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  GameObject* go = w.CreateUnderConstruction("brake button");
  go->transform()->SetPosition(Vec3(0, 0, 5));
  go->AddComponent<BoxCollider>();
  GameObject* on = w.CreateGameObject("on", go->transform());
  GameObject* off = w.CreateGameObject("off", go->transform());
  auto* button = go->AddComponent<HandBreakButton>();
  w.FinishConstruction(go);
  InputSystem& input = w.System<InputSystem>();
  w.Frame(0.02f);
  const Vec2 centre(640, 360);
  EXPECT_TRUE(button->IsPointerOverButton(centre));
  EXPECT_FALSE(button->IsPointerOverButton({10, 10}));

  input.InjectTouchBegin(1, centre);
  w.Frame(0.02f);
  EXPECT_FALSE(button->isPressed()) << "not interactable yet";
  input.InjectTouchEnd(1);
  w.Frame(0.02f);
  w.Frame(0.02f);

  button->SetInteractable(true);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  input.InjectTouchBegin(2, {100, 100});  // a touch beside the button
  input.InjectTouchBegin(3, centre);
  w.Frame(0.02f);
  EXPECT_TRUE(button->isPressed());
  EXPECT_FALSE(button->isPressed());  // the read consumed it
  w.Frame(0.02f);
  EXPECT_FALSE(button->isPressed()) << "a held touch presses only when it begins";

  // A collider in front of the button hides it.
  GameObject* shield = w.CreateGameObject("shield");
  shield->transform()->SetPosition(Vec3(0, 0, 3));
  shield->AddComponent<BoxCollider>();
  w.Frame(0.02f);
  EXPECT_FALSE(button->IsPointerOverButton(centre));

  button->SetInteractable(false);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());

  // Scene wiring reaches the setter, so "on" and "off" follow; there is no
  // raw field that would store the value without switching them.
  const TypeInfo& type = button->type();
  EXPECT_EQ(type.FindField("_interactable"), nullptr);
  const MethodInfo* setter = type.FindMethod("interactable", MethodShape::VoidArg);
  ASSERT_NE(setter, nullptr);
  setter->Invoke(button, Variant(true));
  EXPECT_TRUE(button->interactable());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  setter->Invoke(button, Variant(false));
  EXPECT_FALSE(on->activeSelf());

  Ref<GameObject> second = w.CreateGameObject("second");
  second->AddComponent<HandBreakButton>();
  w.Frame(0.02f);
  EXPECT_FALSE(second);
  EXPECT_EQ(HandBreakButton::instance(), button);
}

}  // namespace
