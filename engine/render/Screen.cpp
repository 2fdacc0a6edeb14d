/*
 * Holds the screen's size, mode and vertical sync; a requested change goes to the plugged-in
 * display first, if there is one, and is stored only once accepted. SetFullScreen works through
 * SetResolution, while SetSize just records a size reported to it.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"

namespace engine {

Screen::Screen(World& w) : WorldSystem(w) {
  resolutions_ = {{800, 600, 60},  {1024, 768, 60}, {1280, 720, 60},
                  {1366, 768, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::Error(Format("[Screen.SetResolution] Refused resolution {0}x{1}", width, height));
    return;
  }
  if (display_ && !display_->ApplyResolution(width, height, fullScreen)) {
    Log::Warning(Format("[Screen.SetResolution] The display refused {0}x{1}", width, height));
    return;
  }
  width_ = width;
  height_ = height;
  fullScreen_ = fullScreen;
  if (!fullScreen) {
    windowedWidth_ = width;
    windowedHeight_ = height;
  }
  // A size missing from the list keeps the previous refresh rate; if several modes share the size,
  // the last one wins.
  for (const Resolution& r : resolutions_)
    if (r.width == width && r.height == height) refreshRate_ = r.refreshRate;
}

void Screen::SetVSync(bool on) {
  if (display_ && !display_->ApplyVSync(on)) {
    Log::Warning(
        Format("[Screen.SetVSync] The display refused to turn vertical sync {0}", on ? "on" : "off"));
    return;
  }
  vSync_ = on;
}

void Screen::SetFullScreen(bool value) {
  if (value)
    SetResolution(width_, height_, true);
  else
    SetResolution(windowedWidth_, windowedHeight_, false);
}

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;  // a minimised window keeps the last size
  width_ = width;
  height_ = height;
  if (!fullScreen_) {
    windowedWidth_ = width;
    windowedHeight_ = height;
  }
}

}  // namespace engine
