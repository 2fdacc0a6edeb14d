/*
 * Drives the input system through injected keys, mouse buttons, touches and axes, and checks what
 * a game would read in each frame. An injected event waits until the next world frame, which
 * applies it and moves the edge states on, so the tests inject, step and then read. Down and up
 * edges last one frame, while held states last until a release. A device can feed the same calls
 * when it is polled at the start of a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  World world;
  // Bound to the system inside world, so world must be declared first.
  InputSystem& in = world.System<InputSystem>();
  void Step() { world.Frame(1.f / 60.f); }
};

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
  in.PressKey(KeyCode::Space);
  Step();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.GetKey(KeyCode::Space));
  EXPECT_FALSE(in.GetKeyUp(KeyCode::Space));
  Step();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.GetKey(KeyCode::Space));
  in.ReleaseKey(KeyCode::Space);
  Step();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(in.GetKey(KeyCode::Space));
  Step();
  EXPECT_FALSE(in.GetKeyUp(KeyCode::Space));
}

// Both edges show in the same frame although the key never reads as held, so a fast tap between
// two frames is not lost.
TEST_F(InputTest, PressAndReleaseBetweenFramesShowsBothEdges) {
  in.PressKey(KeyCode::RightAlt);
  in.ReleaseKey(KeyCode::RightAlt);
  Step();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::RightAlt));
  EXPECT_TRUE(in.GetKeyUp(KeyCode::RightAlt));
  EXPECT_FALSE(in.GetKey(KeyCode::RightAlt));
}

TEST_F(InputTest, InjectedDuringAFrameAppliesAtTheNext) {
  Step();
  in.PressKey(KeyCode::K);  // e.g. from an Update: this frame's state stays as it was
  EXPECT_FALSE(in.GetKey(KeyCode::K));
  Step();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::K));
}

TEST_F(InputTest, RepeatedDownWhileHeldIsNotANewPress) {
  in.PressKey(KeyCode::A);
  Step();
  in.PressKey(KeyCode::A);  // the OS's key repeat
  Step();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::A));
  EXPECT_TRUE(in.GetKey(KeyCode::A));
}

TEST_F(InputTest, AnyKeyCountsKeysAndMouseButtons) {
  EXPECT_FALSE(in.anyKey());
  in.InjectMouseButton(1, true);
  Step();
  EXPECT_TRUE(in.anyKey());
  EXPECT_TRUE(in.anyKeyDown());
  Step();
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_TRUE(in.GetMouseButton(1));
}

TEST_F(InputTest, MouseButtonEdgesAndPosition) {
  in.InjectMousePosition({10, 20});
  in.InjectMouseButton(0, true);
  Step();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), Vec2(10, 20));
  // With no touches, the left mouse button serves as the primary pointer.
  EXPECT_TRUE(in.primaryPointerHeld());
  EXPECT_EQ(in.primaryPointerPosition(), Vec2(10, 20));
  in.InjectMouseButton(0, false);
  Step();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.primaryPointerHeld());
  EXPECT_FALSE(in.GetMouseButton(7));  // out of range reads as not held
}

TEST_F(InputTest, TouchPhasesThroughALifetime) {
  in.InjectTouchBegin(3, {100, 50});
  Step();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);
  Step();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.InjectTouchMove(3, {110, 50});
  Step();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The distance since the last frame: 110 - 100 = 10 across and nothing down.
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(10, 0));
  in.InjectTouchMove(3, {110, 50});  // same place: not a move
  Step();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.InjectTouchEnd(3);
  Step();
  // A finished touch stays listed for one more frame so that its Ended phase can be read, and only
  // then leaves the list.
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FALSE(in.primaryPointerHeld());
  Step();
  EXPECT_EQ(in.touchCount(), 0);
}

// A touch has a single phase, so unlike a key it cannot show both ends at once: the end is held
// back until the frame after Began.
TEST_F(InputTest, QuickTapShowsBeganThenEnded) {
  in.InjectTouchBegin(0, {5, 5});
  in.InjectTouchEnd(0);
  Step();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  Step();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(in.touchCount(), 0);
}

// Touches are listed in the order they began, not by finger id, so 7 stays ahead of 2.
TEST_F(InputTest, TwoFingersKeepTheirOrderAndTheFirstIsPrimary) {
  in.InjectTouchBegin(7, {1, 1});
  in.InjectTouchBegin(2, {9, 9});
  Step();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).fingerId, 7);
  EXPECT_EQ(in.GetTouch(1).fingerId, 2);
  EXPECT_EQ(in.primaryPointerPosition(), Vec2(1, 1));
  in.InjectTouchCancel(7);
  Step();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  // The cancelled touch still holds index 0 in this frame, yet the primary pointer has already
  // passed to the remaining finger.
  EXPECT_EQ(in.primaryPointerPosition(), Vec2(9, 9));
}

TEST_F(InputTest, OutOfRangeTouchIsLoggedAndNeutral) {
  LogCapture log;
  // A bad index gives a neutral touch and an error in the log, so the caller can go on.
  const Touch& t = in.GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Index out of bounds: touch 0 of 0"));
}

TEST_F(InputTest, AxesCombineKeysAndAnalogueAndClamp) {
  struct Case {
    std::vector<KeyCode> keys;
    float stick;
    float horizontal;
  };
  // Opposite keys cancel to 0, and a key adds to the stick before clamping: 1 + 0.5 is cut to 1.
  const Case cases[] = {
      {{}, 0.f, 0.f},
      {{KeyCode::RightArrow}, 0.f, 1.f},
      {{KeyCode::A}, 0.f, -1.f},
      {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0.f, 0.f},
      {{}, 0.4f, 0.4f},
      {{KeyCode::D}, 0.5f, 1.f},
  };
  for (const Case& c : cases) {
    // A new world for each case, so no key stays held from the one before.
    World w;
    InputSystem& input = w.System<InputSystem>();
    for (KeyCode k : c.keys) input.PressKey(k);
    input.InjectAxis("Horizontal", c.stick);
    w.Frame(0.02f);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.horizontal);
  }
}

TEST_F(InputTest, ReleaseAllLiftsEverything) {
  in.PressKey(KeyCode::W);
  in.InjectMouseButton(0, true);
  in.InjectTouchBegin(1, {0, 0});
  Step();
  // The second step takes the inputs past their first-frame edges, so the release acts on plainly
  // held ones. Touches then end as Canceled, not Ended.
  Step();
  in.InjectReleaseAll();
  Step();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
  EXPECT_FALSE(in.GetKey(KeyCode::W));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
}

// Presses Escape on its second poll only, so the frame in which the key appears tells when the
// poll was applied.
struct ScriptedDevice : InputDevice {
  int polls = 0;
  void Poll(InputSystem& input) override {
    if (++polls == 2) input.PressKey(KeyCode::Escape);
  }
};

TEST_F(InputTest, DeviceIsPolledAtTheStartOfEveryFrame) {
  auto dev = std::make_unique<ScriptedDevice>();
  // SetDevice takes over ownership, so this plain pointer is kept for reading the poll count
  // afterwards.
  ScriptedDevice* raw = dev.get();
  in.SetDevice(std::move(dev));
  Step();
  EXPECT_FALSE(in.GetKey(KeyCode::Escape));
  Step();
  // A press made during the poll counts in that same frame, unlike one injected while a frame's
  // state is already settled.
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(raw->polls, 2);
}

TEST(KeyCodeTest, NamesRoundTrip) {
  // Two keys sharing a name would fail here, since the name could lead back to only one of them.
  for (int i = 1; i < kKeyCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_EQ(KeyName(KeyCode::RightAlt), "RightAlt");
  EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
}

}  // namespace
}  // namespace engine
