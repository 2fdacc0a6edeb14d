#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 core context and
// Dear ImGui for drawing. SDL, GL and ImGui stay inside Window.cpp.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class World;

struct WindowOptions {
  std::string title = "Vantor";
  int width = 1280;
  int height = 720;
  /// Stop after this much game time; 0 plays until the window closes or Escape.
  float maxSeconds = 0;
  /// Write the framebuffer to this PNG after screenshotFrame frames (empty: never).
  std::string screenshotPath;
  int screenshotFrame = 120;
  /// Extra overlay lines the game adds (speed and such); called every frame.
  std::function<std::string()> overlay;
  /// The colour a collider on that layer is drawn in (the game knows its layers).
  std::function<Color(int layer)> layerColor;
  /// The time each frame steps, given the measured one (a replay steps its
  /// recorded times); unset: the measured time.
  std::function<float(float measured)> frameTime;
  /// Called after every world frame, before drawing; false closes the window.
  std::function<bool()> afterFrame;
  /// Escape closes the window (off when the game uses Escape itself).
  bool escapeQuits = true;
  /// Asked after every frame: a file name writes that frame to it as a PNG.
  std::function<std::string()> screenshotNow;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// True when a display can be reached (the video subsystem starts and
  /// DISPLAY or WAYLAND_DISPLAY is set).
  static bool DisplayAvailable();

  /// Plays the world's sounds on the default sound device from now on
  /// (before a level loads, so that its first sounds are heard); false
  /// when there is none.
  static bool OpenSound(World& world);
  /// Opens the window and its context; false (logged) when it cannot.
  bool Open(const WindowOptions& options);
  /// Plays the world frame by frame until quit. Returns the number of frames.
  int Run(World& world);

  struct Impl;  // SDL, GL and ImGui state (Window.cpp)

 private:
  std::unique_ptr<Impl> impl_;
};

/// Opens a window and plays the world in it; false when no window could be opened.
bool RunWindowed(World& world, const WindowOptions& options);

}  // namespace engine
