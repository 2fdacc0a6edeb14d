/*
 * Loads the test track scene from content/ and plays it in steps of 0.02 s, checking the car
 * through what a player would notice: speed, heading, dust, the crash and the on-screen controls.
 * The fixture loads the scene in its constructor against an in-memory preference store, and the
 * tests then inject input, advance frames and read the car or the captured log. The last test
 * stands apart with its own world and a store on disk, because it needs settings to outlive a
 * closed store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "support/TempFile.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/HandBreak/BreakHand.h"
#include "vantor/Game/Car/HandBreak/HandBreakButton.h"
#include "vantor/Game/Inputs/VControl/VControl.h"
#include "vantor/Game/MyCamera/CameraCar.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"
#include "vantor/Game/SoundMusicManager.h"

using namespace engine;
using Vantor::Game::Car::Car;
using Vantor::State::StateMethod;

namespace {

// The test track from content/: ground, walls on layer 10 at the sides and
// across the end, crates on layer 13, an emit patch, the car, the chase
// camera and log lines standing in for the HUD.
class TestTrack : public ::testing::Test {
 protected:
  // The store is switched to memory and emptied before the scene loads, so that neither saved
  // settings nor values left by an earlier test reach it. The asset root also has to be set before
  // the load. A failed load or a missing player is only recorded here, in `loaded` and a null
  // `car`, which is why each test asserts on `car` before using it.
  TestTrack() {
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    w.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
    w.System<SceneManager>();
    loaded = w.LoadSceneNow("test_track");
    GameObject* player = w.FindWithTag("Player");
    car = player ? player->GetComponent<Car>() : nullptr;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count. Without it a quotient such as 12.9999 for 0.26
    // s would be cut to 12 frames instead of 13.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) w.Frame(0.02f);
  }
  // Runs one frame before the first test of `done`, even if it already holds, then tests before
  // each further frame. The last test after the loop lets a condition met in the final frame still
  // count. Returns false when the time runs out.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    w.Frame(0.02f);  // the car starts in its first frame
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      if (done()) return true;
      w.Frame(0.02f);
    }
    return done();
  }
  Transform* CarT() const { return car->transform(); }
  // Gives a signed angle, so a heading of 350 degrees reads as -10 and a left turn makes the value
  // fall.
  float Yaw() const { return Math::DeltaAngle(0, CarT()->eulerAngles().y); }

  // Declared before the world so that it is constructed first and already captures what the scene
  // load logs.
  LogCapture log;
  World w;
  bool loaded = false;
  Car* car = nullptr;
};

TEST_F(TestTrack, LoadsWithoutFaults) {
  ASSERT_TRUE(loaded);
  // Checked before any frame runs, so an error here comes from loading; the checks after the frame
  // also cover the car's start.
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
  ASSERT_NE(car, nullptr);
  w.Frame(0.02f);
  EXPECT_EQ(Car::instance(), car);
  EXPECT_FALSE(car->IsDie());
  // A first launch (nothing stored yet) is quiet too.
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Warning));
}

TEST_F(TestTrack, DrivesStraightAtASteadySpeedWithTheCameraBehind) {
  ASSERT_NE(car, nullptr);
  Run(10);
  // The bounds start at opposite extremes so that the first sample replaces both. The loop then
  // covers 100 frames, or 2 s, and a single dip or surge fails the test where an average would
  // hide it.
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 100; ++i) {
    w.Frame(0.02f);
    low = std::min(low, car->CurrentSpeed());
    high = std::max(high, car->CurrentSpeed());
  }
  EXPECT_GT(low, 35);
  EXPECT_LT(high, 45);
  EXPECT_LT(std::abs(Yaw()), 4.0f);
  EXPECT_LT(std::abs(CarT()->position().x), 3.0f);
  Transform* cam = w.FindWithTag("MainCamera")->transform();
  EXPECT_LT(cam->position().z, CarT()->position().z - 4);
  EXPECT_FALSE(car->IsDie());
}

TEST_F(TestTrack, SteeringLeftThroughThePointerTurnsLeft) {
  ASSERT_NE(car, nullptr);
  Run(3);
  float yaw0 = Yaw();
  InputSystem& input = w.System<InputSystem>();
  input.InjectMousePosition({100, 200});
  input.InjectMouseButton(0, true);
  Run(0.26f);
  // After 13 frames of holding, the axis is only about half way over: the press ramps up instead
  // of jumping to full lock.
  EXPECT_NEAR(car->HorizontalAxis(), -0.5f, 0.03f);
  Run(0.6f);
  input.InjectMouseButton(0, false);
  // Leaves time for the axis to run back after the release; the last check wants exactly 0, not
  // merely a small value.
  Run(1.5f);
  EXPECT_LT(Yaw() - yaw0, -10);
  EXPECT_LT(CarT()->position().x, -0.5f);
  EXPECT_EQ(car->HorizontalAxis(), 0);
}

TEST_F(TestTrack, DustOverTheEmitPatch) {
  ASSERT_NE(car, nullptr);
  auto dust = [&] {
    return CarT()->Find("FallOutUnder/side left/dust")->gameObject()->GetComponent<ParticleSystem>();
  };
  // The three waits sample the car before, over and past the patch. Their z limits must rise,
  // since each wait goes on from where the last one stopped.
  ASSERT_TRUE(RunUntil([&] { return CarT()->position().z > 25; }, 20));
  EXPECT_FALSE(dust()->isEmitting());
  ASSERT_TRUE(RunUntil([&] { return CarT()->position().z > 62; }, 20));
  EXPECT_TRUE(dust()->isEmitting());
  ASSERT_TRUE(RunUntil([&] { return CarT()->position().z > 80; }, 20));
  EXPECT_FALSE(dust()->isEmitting());
}

TEST_F(TestTrack, TheEndWallWrecksTheCarAndTheHudHearsTheGameOver) {
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(RunUntil([&] { return car->IsDie(); }, 40));
  EXPECT_EQ(*car->states, StateMethod(car, &Car::StDestroy));
  // The two runs bracket the delay: the game over must not show within 0.5 s of the wreck, but
  // must have shown by 1.5 s.
  Run(0.5f);
  EXPECT_FALSE(log.Contains(LogLevel::Message, "[HUD] game over shown"));
  Run(1);
  std::vector<std::string> hud;
  for (const std::string& t : log.Texts(LogLevel::Message))
    if (t.rfind("[HUD]", 0) == 0) hud.push_back(t);
  // Comparing whole lists checks the order too, and fails on a line that is missing, extra or
  // repeated.
  EXPECT_EQ(hud, (std::vector<std::string>{"[HUD] hits saved", "[HUD] hit counter zoom",
                                           "[HUD] game over shown", "[HUD] pause button hidden"}));
  size_t wrecks = 0;
  for (GameObject* go : w.AllGameObjects()) wrecks += go->name() == "CarWreck";
  EXPECT_EQ(wrecks, 1u);
  // Shows that the car got to the far end of the track and was not wrecked by something earlier.
  EXPECT_GT(CarT()->position().z, 200);
}

// The scene places the car as an instance of its template: what loads
// matches the template object for object.
TEST_F(TestTrack, TheScenesCarMatchesThePlayerCarTemplate) {
  ASSERT_NE(car, nullptr);
  GameObject* tmpl = w.System<AssetDatabase>().LoadTemplate("PlayerCar");
  ASSERT_NE(tmpl, nullptr);
  // Writes each object as its path with the layer at every level, plus one entry per component: a
  // component T on B under A gives "/A#0/B#13:T". The results are sets, so child order does not
  // matter and identical siblings count once. It is a std::function because the lambda has to call
  // itself.
  std::function<void(const Transform*, const std::string&, std::set<std::string>&)> walk =
      [&](const Transform* t, const std::string& at, std::set<std::string>& out) {
        std::string here =
            at + "/" + t->gameObject()->name() + "#" + std::to_string(t->gameObject()->layer());
        for (Component* c : t->gameObject()->components()) out.insert(here + ":" + c->type().name);
        out.insert(here);
        for (Transform* child : t->children()) walk(child, here, out);
      };
  std::set<std::string> inScene, inTemplate;
  walk(CarT(), "", inScene);
  walk(tmpl->transform(), "", inTemplate);
  EXPECT_EQ(inScene, inTemplate);
  // Equal sets would not reveal a part missing from both sides, so the parts listed here are
  // looked up by path as well.
  for (const char* p : {"WheelColliders/WheelFL", "WheelColliders/WheelFR", "WheelColliders/WheelRL",
                        "WheelColliders/WheelRR", "Collider To Destroy", "Collider Friction", "sound", "car",
                        "knifes", "Guns", "FallOutUnder/side left", "FallOutUnder/side right",
                        "WheelTransform", "ColliderTop", "ColliderBottom"})
    EXPECT_NE(tmpl->transform()->Find(p), nullptr) << p;
}

}  // namespace

namespace {
using Vantor::Game::Car::HandBreak::BreakHand;
using Vantor::Game::Car::HandBreak::HandBreakButton;
using Vantor::Game::Inputs::VControl::VControl;

// The on-screen controls: a click on the brake button pulls the hand brake,
// the touch buttons are found by role, the world brake button waits switched
// off, and the music plays.
TEST_F(TestTrack, OnScreenControlsPullTheBrakeAndTheMusicPlays) {
  ASSERT_NE(car, nullptr);
  Run(1);
  auto* brake = car->GetComponent<BreakHand>();
  ASSERT_NE(brake, nullptr);
  InputSystem& input = w.System<InputSystem>();
  input.InjectMousePosition({640, 60});  // the brake button, bottom centre
  input.InjectMouseButton(0, true);
  w.Frame(0.02f);
  // The press and the release each get their own frame, so the button sees a full click.
  input.InjectMouseButton(0, false);
  w.Frame(0.02f);
  EXPECT_TRUE(brake->_stMsgIsBreakPress);

  VControl* controls = VControl::instance();
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->buttonLeft && controls->buttonRight);
  input.InjectTouchBegin(1, {100, 100});
  w.Frame(0.02f);
  EXPECT_TRUE(controls->buttonLeft->isPress());
  EXPECT_FALSE(controls->buttonRight->isPress());
  input.InjectTouchEnd(1);

  HandBreakButton* world = HandBreakButton::instance();
  ASSERT_NE(world, nullptr);
  EXPECT_FALSE(world->interactable());
  EXPECT_TRUE(world->unitOff && world->unitOff->activeSelf());
  EXPECT_TRUE(world->unitOn && !world->unitOn->activeSelf());
  // Projects the button's world position to the screen and tests that point, which must hit even
  // though the button is not interactable.
  EXPECT_TRUE(
      world->IsPointerOverButton(Vec2(Camera::main(w)->WorldToScreenPoint(world->transform()->position()))));

  auto* music = Vantor::Game::SoundMusicManager::instance.get();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->music && music->music->clip());
  EXPECT_TRUE(music->music->isPlaying());
  EXPECT_TRUE(music->music->loop());
  EXPECT_GT(music->music->volume(), 0.f);  // fading in towards the options' music volume
}
}  // namespace

// A key chosen on the controls screen in one launch steers in the next one:
// the record keeps it in the store, the track's input manager and car read it.
TEST(TestTrackControls, AReboundKeySteersAfterARelaunchAndTheOldKeyNoLonger) {
  testsupport::TempPath store(".db");
  PlayerPrefs::Open(store.str());
  Vantor::Game::Preferences::PrefDatasControls chosen;
  // In a fresh store the left action must start on A; otherwise the later check of the old key
  // would prove nothing.
  ASSERT_EQ(chosen.KeyOf(Vantor::Game::Preferences::PrefDatasControls::Action::Left), KeyCode::A);
  chosen.Bind(Vantor::Game::Preferences::PrefDatasControls::Action::Left, KeyCode::Q);
  chosen.Bind(Vantor::Game::Preferences::PrefDatasControls::Action::Down, KeyCode::X);
  PlayerPrefs::Close();

  // Reopening the same path stands for the relaunch, and it must come before the scene loads,
  // because the input manager and car read their keys from it.
  PlayerPrefs::Open(store.str());
  LogCapture log;
  World w;
  w.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
  w.System<SceneManager>();
  ASSERT_TRUE(w.LoadSceneNow("test_track"));
  Car* car = w.FindWithTag("Player")->GetComponent<Car>();
  auto run = [&w](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) w.Frame(0.02f);
  };
  auto yaw = [car] { return Math::DeltaAngle(0, car->transform()->eulerAngles().y); };
  InputSystem& input = w.System<InputSystem>();
  run(3);
  input.PressKey(KeyCode::A);  // the old key does nothing now
  // This is 25 frames, nearly twice the 13 that bring Q to about -0.5 below, so a key that still
  // worked would show clearly.
  run(0.5f);
  EXPECT_EQ(car->HorizontalAxis(), 0);
  input.ReleaseKey(KeyCode::A);
  float yaw0 = yaw();
  input.PressKey(KeyCode::Q);
  run(0.26f);
  EXPECT_NEAR(car->HorizontalAxis(), -0.5f, 0.03f);  // ramps like a hold on the left half
  run(0.6f);
  input.ReleaseKey(KeyCode::Q);
  run(1.5f);
  EXPECT_LT(yaw() - yaw0, -10);
  EXPECT_EQ(car->HorizontalAxis(), 0);
  // Confirms that the car is really moving, so the near-zero speed after X is a true stop.
  EXPECT_GT(car->CurrentSpeed(), 20);
  input.PressKey(KeyCode::X);  // the down key holds the car still
  run(0.5f);
  EXPECT_LT(car->CurrentSpeed(), 1);
  EXPECT_FALSE(car->IsDie());
  PlayerPrefs::Close();
}
