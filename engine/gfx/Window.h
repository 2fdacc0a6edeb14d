#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 core context,
// the 3D renderer, and Dear ImGui for the UI and debug views. A hidden
// window draws offscreen (an EGL surfaceless context when there is no
// display), for shots and render tests. SDL, GL and ImGui stay inside the .cpp files.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/SceneRenderer.h"

namespace engine {

class World;
class ImGuiToolSurface;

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
  /// The colour of the solid stand-in for an object without a mesh, by its
  /// collider's layer; alpha 0 draws none (see RenderSettings).
  std::function<Color(int layer, bool isTrigger)> placeholderColor;
  /// No window on the screen: frames are drawn offscreen.
  bool hidden = false;
  /// The fps and speed lines in the corner, shown with the debug view.
  bool showOverlay = true;
  /// The debug view (collider outlines and the fps lines) from the start
  /// (F3 switches it).
  bool debugColliders = false;
  /// Tools drawn over the game every frame (the tree editor); `dt` is real
  /// time. While a tool has the pointer, clicks do not reach the game.
  std::function<void(ImGuiToolSurface& tools, float dt)> tools;
  /// The content folder tools read their textures from.
  std::string contentDir;
};

/// One drawn frame as RGB bytes, rows from the top.
struct FramePixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  /// The pixel at (x, y) from the top-left; {0,0,0} outside.
  Color At(int x, int y) const;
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
  /// Makes the world's screen this window (its modes, size and vertical
  /// sync) and its input the window's events, before a scene that reads
  /// them loads. Run does it again.
  void Attach(World& world);
  /// Plays the world frame by frame until quit. Returns the number of frames.
  int Run(World& world);
  /// Draws the world's current state (scene, UI, overlay) once and shows it.
  void DrawFrame(World& world);
  /// Waits until the GL has finished every frame asked for (benchmarks).
  void Finish() const;
  /// The frame last drawn.
  FramePixels ReadPixels() const;
  /// Writes the frame last drawn as a PNG; false (logged) when it cannot.
  bool SavePng(const std::string& path) const;
  const RenderStats& renderStats() const;

  struct Impl;  // SDL, GL and ImGui state (Window.cpp)

 private:
  std::unique_ptr<Impl> impl_;
};

/// Opens a window and plays the world in it; false when no window could be opened.
bool RunWindowed(World& world, const WindowOptions& options);

}  // namespace engine
