#pragma once
// Keys, mouse, touches and axes for the frame. Everything that changes the
// state goes through the Inject calls (tests, the headless autopilot and the
// window's InputDevice alike); injected changes are queued and applied at
// the next BeginFrame, so "down this frame" and "up this frame" hold for
// exactly one frame and a press and release between two frames are both seen.
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputDevice.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class InputSystem : public WorldSystem {
 public:
  static constexpr int kMouseButtons = 3;

  explicit InputSystem(World& w) : WorldSystem(w) {}
  /// Input is read before every other frame-start system (the UI event system).
  int Order() const override { return -1000; }
  void BeginFrame() override;

  // --- queries (state of the current frame) -------------------------------
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  /// Any key or mouse button held / gone down this frame.
  bool anyKey() const;
  bool anyKeyDown() const;

  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  /// Pointer position in pixels, origin bottom-left.
  Vec2 mousePosition() const { return mousePosition_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// The i-th current touch (in the order the fingers came down).
  const Touch& GetTouch(int i) const;
  const std::vector<Touch>& touches() const { return touches_; }

  /// The primary pointer: mouse button 0, or on a touch screen the first finger.
  bool primaryPointerHeld() const;
  Vec2 primaryPointerPosition() const;

  /// "Horizontal" (Left/A = -1, Right/D = +1) and "Vertical" (Down/S, Up/W),
  /// combined with an injected analogue value of the same name and clamped
  /// to [-1, 1]; any other name reads its injected value. No smoothing.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const { return GetAxis(name); }

  // --- injection (applied at the next BeginFrame) -------------------------
  void InjectKey(KeyCode key, bool down);
  void PressKey(KeyCode key) { InjectKey(key, true); }
  void ReleaseKey(KeyCode key) { InjectKey(key, false); }
  void InjectMouseButton(int button, bool down);
  void InjectMousePosition(const Vec2& position);
  void InjectTouchBegin(int fingerId, const Vec2& position);
  void InjectTouchMove(int fingerId, const Vec2& position);
  void InjectTouchEnd(int fingerId);
  void InjectTouchCancel(int fingerId);
  /// An analogue axis level (a gamepad stick); it stays until changed.
  void InjectAxis(const std::string& name, float value);
  /// Releases every key, button and finger at the next frame (focus lost).
  void InjectReleaseAll();

  /// One injected change, as it is applied at the start of a frame.
  struct Event {
    enum class Kind { Key, Mouse, MouseMove, TouchBegin, TouchMove, TouchEnd, TouchCancel, Axis, ReleaseAll };
    Kind kind;
    int code = 0;  ///< key, mouse button or finger id
    bool down = false;
    Vec2 position{0};
    float value = 0;
    std::string axis;
    bool operator==(const Event&) const = default;
  };
  /// Sees, and may replace, each frame's events just before they apply: a
  /// recording keeps them, a replay puts the recorded ones in their place.
  using EventTap = std::function<void(std::vector<Event>& events)>;
  void SetEventTap(EventTap tap) { tap_ = std::move(tap); }
  /// Queues one event as the Inject calls do.
  void Inject(Event e) { queue_.push_back(std::move(e)); }

  /// The window front end's device; polled at every BeginFrame.
  void SetDevice(std::unique_ptr<InputDevice> device) { device_ = std::move(device); }

 private:
  struct Finger {
    Touch touch;
    Vec2 framePosition{0};  // position at the start of this frame
    bool moved = false;
    bool endPending = false;  // lifted in the frame it began: Ended shows next frame
    bool cancelPending = false;
  };
  void Apply(const Event& e);
  Finger* FindFinger(int fingerId);
  void EndFinger(Finger& f, bool cancel);

  std::vector<Event> queue_;
  std::bitset<kKeyCount> held_, down_, up_;
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vec2 mousePosition_{0};
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::map<std::string, float, std::less<>> axes_;
  std::unique_ptr<InputDevice> device_;
  EventTap tap_;
};

}  // namespace engine
