#pragma once

namespace engine {

class InputSystem;

/// A source of real device input (the window front end). At the start of
/// every frame the input system asks it to report what happened since the
/// last frame through the same Inject calls that tests use.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
  virtual void Poll(InputSystem& input) = 0;
};

}  // namespace engine
