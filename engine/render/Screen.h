#pragma once
// The screen model: its size, the modes it supports, the mode change and
// vertical sync. Headless it is a plain model (1280x720 by default, a fixed
// list of modes); the window front end plugs in a ScreenDisplay that applies
// modes and vertical sync to the real window, reports the display's modes
// with SetResolutions and size changes with SetSize.
#include <vector>

#include "engine/core/World.h"

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
  bool operator==(const Resolution&) const = default;
};

/// What the window front end implements.
class ScreenDisplay {
 public:
  virtual ~ScreenDisplay() = default;
  /// Applies the mode; false when the device refuses it (the model keeps its mode).
  virtual bool ApplyResolution(int width, int height, bool fullScreen) = 0;
  /// Turns vertical sync on or off; false when the driver refuses.
  virtual bool ApplyVSync(bool on) = 0;
};

class Screen : public WorldSystem {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit Screen(World& w);

  int width() const { return width_; }
  int height() const { return height_; }
  bool fullScreen() const { return fullScreen_; }
  /// Full screen at the current size; leaving it returns to the last size
  /// the screen had in a window.
  void SetFullScreen(bool value);
  Resolution currentResolution() const { return {width_, height_, refreshRate_}; }

  /// The supported modes, smallest first (the platform's order).
  const std::vector<Resolution>& resolutions() const { return resolutions_; }
  /// The front end reports the display's modes.
  void SetResolutions(std::vector<Resolution> modes) { resolutions_ = std::move(modes); }
  /// Changes the mode; a size that is not positive is refused with an error.
  void SetResolution(int width, int height, bool fullScreen);
  /// The front end reports that the window changed size (no mode change asked).
  void SetSize(int width, int height);

  bool vSync() const { return vSync_; }
  /// Applies vertical sync through the display; a refusal keeps the old state.
  void SetVSync(bool on);

  /// Plugs in (or, with nullptr, takes out) the real display. `vSync` is
  /// the state the display starts in.
  void SetDisplay(ScreenDisplay* display, bool vSync = false) {
    display_ = display;
    if (display) vSync_ = vSync;
  }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  int refreshRate_ = 60;
  bool fullScreen_ = false;
  bool vSync_ = false;
  int windowedWidth_ = kDefaultWidth;
  int windowedHeight_ = kDefaultHeight;
  std::vector<Resolution> resolutions_;
  ScreenDisplay* display_ = nullptr;
};

}  // namespace engine
