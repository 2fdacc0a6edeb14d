/*
 * Runs the game in an SDL window: steps the world, draws it with OpenGL and ImGui into a
 * framebuffer, copies that to the window and feeds SDL events to the input model. Open has to
 * succeed before anything is attached, run or drawn, because it makes the window, the GL context
 * and the ImGui state. In each pass of Run, World::Frame polls the input device, whose Pump
 * updates the size, quit and debug state that Draw and the loop read afterwards. Screenshots read
 * the framebuffer rather than the window, so they need a Draw first but nothing on the screen.
 */
#include "engine/gfx/Window.h"

#include "engine/gfx/ImGuiToolSurface.h"

#include <SDL.h>
// Must come before SDL_opengl.h, which declares the framebuffer functions used below only when
// this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/OpenAlAudioBackend.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/gfx/SceneView.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

// Letters, digits and F1 to F12 are mapped by offset, which relies on both enumerations keeping
// them consecutive and in the same order: SDLK_c is two past SDLK_a and becomes KeyCode::A plus 2.
// A key without a match becomes None, which Pump drops.
KeyCode KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// A variable that is set but empty counts as no display. Only the environment is looked at here;
// DisplayAvailable goes on to start SDL.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// The input model counts left 0, right 1, middle 2, while SDL numbers middle before right. For -1,
// Pump still reports the pointer's position but no press.
int MouseButtonOf(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Hands the window's events to the input model at the start of every frame.
class SdlInputDevice : public InputDevice {
 public:
  // The pointer is not owned, so the device must not be polled once the Window is gone; Run takes
  // it off the input system when its loop ends.
  explicit SdlInputDevice(Window::Impl* impl) : impl_(impl) {}
  void Poll(InputSystem& input) override;

 private:
  Window::Impl* impl_;
};

}  // namespace

// Holds the state that needs SDL, GL or ImGui types, and is itself the display handed to Screen,
// which is why resolution and vertical sync changes arrive here as overrides.
struct Window::Impl : ScreenDisplay {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui = false;
  // Checked at the top of each pass of Run, so a frame in which it is set is still drawn and
  // shown.
  bool quit = false;
  int width = 0, height = 0;  // drawable size in pixels
  // Filled by the first controller that opens; further ones are ignored while it is set.
  SDL_GameController* pad = nullptr;
  // Every frame is drawn into this framebuffer, then copied to the window:
  // reading it back works the same for hidden windows and shown ones.
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  // The size the renderbuffers were last allocated at. It lags behind width and height after a
  // resize until EnsureTarget runs, and Read uses it so that the picture's dimensions match the
  // stored frame.
  int fboWidth = 0, fboHeight = 0;
  SceneRenderer renderer;
  SceneView view;
  bool debugColliders = false;
  float fps = 0;
  // The tools' surface (made with its first frame, inside the GL context)
  // and the real time of the frame being drawn.
  std::unique_ptr<ImGuiToolSurface> tools;
  float toolDt = 0;

  // GL objects and ImGui's GL back end go first because deleting them needs the context, and the
  // context goes before its window. Each handle is tested, since Open can return early with just
  // some of them made.
  ~Impl() override {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    if (imgui) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    if (pad) SDL_GameControllerClose(pad);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  // SDL returns a negative index on failure; the first display is used then.
  int Display() const { return std::max(SDL_GetWindowDisplayIndex(window), 0); }

  // The display's modes and the usual window sizes that fit its desktop (a
  // window takes any of them, also on a display with one mode: a virtual
  // display, a laptop panel), smallest first.
  std::vector<Resolution> Modes() const {
    std::vector<Resolution> modes;
    const int display = Display();
    // A refresh rate of 0 means that SDL does not know it, and 60 is put in its place. Modes that
    // cannot be read are skipped.
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i)
      if (SDL_DisplayMode m; SDL_GetDisplayMode(display, i, &m) == 0 && m.w > 0 && m.h > 0)
        modes.push_back({m.w, m.h, m.refresh_rate > 0 ? m.refresh_rate : 60});
    if (SDL_DisplayMode desktop; SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
      static constexpr int kWindowSizes[][2] = {{800, 600},  {1024, 768},  {1280, 720}, {1366, 768},
                                                {1600, 900}, {1920, 1080}, {2560, 1440}};
      // Both sides have to fit: a 1366x768 desktop adds the first four sizes of the table and
      // leaves out the larger three.
      for (const auto& [w, h] : kWindowSizes)
        if (w <= desktop.w && h <= desktop.h)
          modes.push_back({w, h, desktop.refresh_rate > 0 ? desktop.refresh_rate : 60});
    }
    // Sorting on all three values puts equal entries side by side, as std::unique needs: 1280x720
    // at 60 Hz, reported by the display and added again from the table, is listed once.
    auto key = [](const Resolution& r) { return std::tuple(r.width, r.height, r.refreshRate); };
    std::sort(modes.begin(), modes.end(),
              [&](const Resolution& a, const Resolution& b) { return key(a) < key(b); });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
  }

  // When SDL refuses, this logs a warning, returns false and leaves width and height alone. After
  // a success the next Draw passes the new size to Screen and reallocates the framebuffer.
  bool ApplyResolution(int w, int h, bool fullScreen) override {
    if (fullScreen) {
      // A mode of the display changes the mode; any other size fills the desktop.
      SDL_DisplayMode want{}, got{};
      want.w = w;
      want.h = h;
      // SDL answers with the closest mode that is large enough, not always the one asked for, so
      // the sizes are compared: 1300x700 answered with 1366x768 is not exact and takes the
      // desktop's mode instead.
      const bool exact = SDL_GetClosestDisplayMode(Display(), &want, &got) && got.w == w && got.h == h;
      // The switch is not tried when the display refuses the mode, because the || stops at the
      // first failure.
      if ((exact && SDL_SetWindowDisplayMode(window, &got) != 0) ||
          SDL_SetWindowFullscreen(window, exact ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP) !=
              0) {
        Log::Warning(Format("window: no full screen at {0}x{1}: {2}", w, h, SDL_GetError()));
        return false;
      }
    } else {
      if (SDL_SetWindowFullscreen(window, 0) != 0) {
        Log::Warning(Format("window: could not leave full screen: {0}", SDL_GetError()));
        return false;
      }
      // Comes after leaving full screen, since a full-screen window takes its size from the
      // display mode.
      SDL_SetWindowSize(window, w, h);
    }
    if (options.hidden) {
      width = w;  // a hidden window draws at the asked size
      height = h;
    } else {
      // The window system may grant another size than the one asked for, so the real one is read
      // back.
      UpdateSize();
    }
    return true;
  }

  // A refusal logs the state that remains: failing to turn it on reports that it stays off.
  bool ApplyVSync(bool on) override {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    Log::Warning(Format("window: vertical sync stays {0}: {1}", on ? "off" : "on", SDL_GetError()));
    return false;
  }

  // Needs an open window, because the modes and the swap interval are asked of SDL. An empty mode
  // list is not passed on, so Screen keeps the resolutions it had.
  void Attach(World& world) {
    auto& screen = world.System<Screen>();
    screen.SetDisplay(this, SDL_GL_GetSwapInterval() != 0);
    if (std::vector<Resolution> modes = Modes(); !modes.empty()) screen.SetResolutions(std::move(modes));
    screen.SetSize(width, height);
    world.System<InputSystem>().SetDevice(std::make_unique<SdlInputDevice>(this));
  }

  void UpdateSize() { SDL_GL_GetDrawableSize(window, &width, &height); }

  // Makes the GL names once and gives them new storage when the size has changed; with an
  // unchanged size it returns at once, so calling it every frame costs little.
  bool EnsureTarget() {
    if (fbo && fboWidth == width && fboHeight == height) return true;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &colorRb);
      glGenRenderbuffers(1, &depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    // At least 1x1 is allocated, because an attachment with a zero side would make the framebuffer
    // incomplete.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, std::max(width, 1), std::max(height, 1));
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, std::max(width, 1), std::max(height, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fboWidth = width;
    fboHeight = height;
    if (!ok) Log::Error(Format("window: no {0}x{1} framebuffer", width, height));
    return ok;
  }

  // Draws the scene, then the UI over it, then copies the result to the window's back buffer. It
  // does not swap; Run and DrawFrame do that.
  void Draw(World& world) {
    auto& screen = world.System<Screen>();
    // Screen has to know the size before the UI is laid out, and an event pumped during this frame
    // may have changed it.
    if (screen.width() != width || screen.height() != height) screen.SetSize(width, height);
    if (!EnsureTarget()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    renderer.Render(world, width, height);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The background list lies behind all ImGui windows, so the overlay and the tools appear on
    // top of the game's UI.
    ImDrawList& bg = *ImGui::GetBackgroundDrawList();
    if (debugColliders) view.DrawScene(world, bg, static_cast<float>(width), static_cast<float>(height));
    view.DrawUi(world, bg, static_cast<float>(height));
    // The figures belong to the debug view: drawn all the time they covered
    // the HUD's heat bar in the corner.
    if (options.showOverlay && debugColliders) {
      // The pivot (0, 1) anchors the overlay by its lower left corner: at height 720 that corner
      // sits at (8, 712), and added lines grow upwards.
      ImGui::SetNextWindowPos(ImVec2(8, static_cast<float>(height) - 8), 0, ImVec2(0, 1));
      ImGui::SetNextWindowBgAlpha(0.35f);
      ImGui::Begin("overlay", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                       ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
      const RenderStats& st = renderer.stats();
      ImGui::Text("%.0f fps  %.1f s  %d draws  %d meshes  (F3 hides)", static_cast<double>(fps),
                  static_cast<double>(world.time().time), st.meshDraws, st.instances);
      if (options.overlay) ImGui::TextUnformatted(options.overlay().c_str());
      ImGui::End();
    }
    if (options.tools) {
      if (!tools) tools = std::make_unique<ImGuiToolSurface>(options.contentDir);
      options.tools(*tools, toolDt);
      if (tools->quitRequested()) quit = true;
    }
    ImGui::Render();
    glViewport(0, 0, width, height);
    // Comes before the copy, so that the UI is part of both the shown frame and the one that Read
    // returns.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles are the same, so nothing is scaled, and only colour is copied because the
    // window does not need the depth.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Gives an empty picture, with size 0x0, as long as no Draw has made the framebuffer. SavePng
  // takes that as a failure.
  FramePixels Read() const {
    FramePixels f;
    if (!fbo) return f;
    f.width = fboWidth;
    f.height = fboHeight;
    std::vector<unsigned char> up(static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are packed without padding: 101 pixels take 303 bytes, which GL's default alignment of
    // 4 would stretch to 304, running past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGB, GL_UNSIGNED_BYTE, up.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run from the bottom; pictures' from the top.
    f.rgb.resize(up.size());
    const size_t row = static_cast<size_t>(f.width) * 3;
    // Row 0 of the picture comes from GL's last row: with height 720, y 0 copies row 719 and y 719
    // copies row 0.
    for (int y = 0; y < f.height; ++y)
      std::copy_n(up.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(f.height - 1 - y) * row), row,
                  f.rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    return f;
  }

  // Mouse positions arrive in window points, top-left origin; the input
  // model wants drawable pixels from the bottom-left.
  Vec2 ToScreen(int x, int y) const {
    // The starting values and the max calls keep the divisions below from dividing by zero. With
    // window and drawable both 1280x720, a click at (100, 700) becomes (100, 20).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    float sx = static_cast<float>(width) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(height) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(height) - static_cast<float>(y) * sy};
  }
  // SDL gives finger positions as fractions of the window from the top left: at 1280x720, (0.25,
  // 0.25) becomes (320, 540).
  Vec2 FingerToScreen(float nx, float ny) const {
    return {nx * static_cast<float>(width), (1.0f - ny) * static_cast<float>(height)};
  }

  // Empties SDL's queue. The Inject calls only queue their events, which the input system applies
  // in the same order once Poll returns.
  void Pump(InputSystem& in) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          // Releases that happen while another window has the focus do not arrive here, so without
          // this a held key would stay down.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.InjectReleaseAll();
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // SDL repeats the key-down event while a key is held; letting repeats through would keep
          // toggling the debug view on F3.
          if (e.key.repeat) break;
          // Escape and F3 are not swallowed here; the game still receives them if KeyOf has a key
          // for them.
          if (options.escapeQuits && e.key.keysym.sym == SDLK_ESCAPE && e.type == SDL_KEYDOWN) quit = true;
          if (e.key.keysym.sym == SDLK_F3 && e.type == SDL_KEYDOWN) debugColliders = !debugColliders;
          KeyCode k = KeyOf(e.key.keysym.sym);
          if (k != KeyCode::None) in.InjectKey(k, e.type == SDL_KEYDOWN);
          break;
        }
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) in.InjectMousePosition(ToScreen(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (e.button.which == SDL_TOUCH_MOUSEID) break;
          // A press on a tool window is the tool's (its release still reaches the game).
          if (e.type == SDL_MOUSEBUTTONDOWN && options.tools && ImGui::GetIO().WantCaptureMouse) break;
          int b = MouseButtonOf(e.button.button);
          // The position is queued ahead of the button, so the press is seen where it happened
          // even if no motion event came before it.
          in.InjectMousePosition(ToScreen(e.button.x, e.button.y));
          if (b >= 0) in.InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
          break;
        }
        case SDL_FINGERDOWN:
          in.InjectTouchBegin(static_cast<int>(e.tfinger.fingerId), FingerToScreen(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERMOTION:
          in.InjectTouchMove(static_cast<int>(e.tfinger.fingerId), FingerToScreen(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          in.InjectTouchEnd(static_cast<int>(e.tfinger.fingerId));
          break;
        case SDL_CONTROLLERDEVICEADDED:
          // In this event the field is a device index, which is what SDL_GameControllerOpen takes;
          // other controller events carry an instance id there.
          if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          // The D-pad navigates menus like the stick.
          if (float v = e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
              e.cbutton.button >= SDL_CONTROLLER_BUTTON_DPAD_UP && e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            // A press sets the axis to its full value and a release to zero. The left stick writes
            // the same two axes, so the later event wins.
            switch (e.cbutton.button) {
              case SDL_CONTROLLER_BUTTON_DPAD_UP: in.InjectAxis("Vertical", v); break;
              case SDL_CONTROLLER_BUTTON_DPAD_DOWN: in.InjectAxis("Vertical", -v); break;
              case SDL_CONTROLLER_BUTTON_DPAD_LEFT: in.InjectAxis("Horizontal", -v); break;
              default: in.InjectAxis("Horizontal", v); break;
            }
            break;
          }
          // SDL's button number is used as the offset: button 3 becomes JoystickButton0 plus 3.
          // Buttons from 10 up that are not on the D-pad are dropped.
          if (e.cbutton.button < 10)
            in.InjectKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + e.cbutton.button),
                         e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        case SDL_CONTROLLERAXISMOTION: {
          // SDL's range is -32768 to 32767, so full left comes out slightly below -1;
          // InputSystem::GetAxis clamps it.
          float v = static_cast<float>(e.caxis.value) / 32767.0f;
          if (std::fabs(v) < 0.15f) v = 0;  // stick dead zone
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) in.InjectAxis("Horizontal", v);
          // SDL's stick values grow downwards, while up is positive for the game.
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) in.InjectAxis("Vertical", -v);
          break;
        }
        default:
          break;
      }
    }
  }

};

// Defined after Impl, because the call needs its complete type.
void SdlInputDevice::Poll(InputSystem& input) { impl_->Pump(input); }

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Window::~Window() = default;

// Starts SDL and shuts all of it down again, so this belongs before a window is opened, not while
// one is in use.
bool Window::DisplayAvailable() {
  if (!HasDisplay()) return false;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Quit();
  return true;
}

// The order counts: the video driver hint goes before SDL_Init, the GL attributes before the
// window, and the context before ImGui's back ends and the renderer. A failure returns at once and
// leaves what was made so far to Impl's destructor.
bool Window::Open(const WindowOptions& o) {
  auto& m = *impl_;
  m.options = o;
  m.debugColliders = o.debugColliders;
  // Touches are fed as touches; SDL's mouse copies of them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Without a display a hidden window still gets a context: SDL's offscreen
  // driver makes an EGL one (Mesa draws it in software).
  if (o.hidden && !HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // A hidden window leaves the controller subsystem out, so it gets no pad input.
  if (SDL_Init(SDL_INIT_VIDEO | (o.hidden ? 0 : SDL_INIT_GAMECONTROLLER)) != 0) {
    Log::Error(Format("window: SDL could not start: {0}", SDL_GetError()));
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // No high-DPI drawable: the scene and the UI are drawn in ImGui's window
  // points, which then equal the Screen model's pixels.
  Uint32 flags = SDL_WINDOW_OPENGL | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
  m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                              o.height, flags);
  if (!m.window) {
    Log::Error(Format("window: could not create the window: {0}", SDL_GetError()));
    return false;
  }
  m.gl = SDL_GL_CreateContext(m.window);
  if (!m.gl) {
    Log::Error(Format("window: no OpenGL 3.3 context: {0}", SDL_GetError()));
    return false;
  }
  // Frames of a hidden window are not held back to a display's refresh rate.
  SDL_GL_SetSwapInterval(o.hidden ? 0 : 1);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's files
  ImGui::StyleColorsDark();
  m.view.LoadFonts();
  ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // Set once both back ends are up, since the destructor shuts both down when it is true.
  m.imgui = true;
  if (m.options.layerColor) m.view.SetLayerColor(m.options.layerColor);
  RenderSettings rs;
  rs.placeholderColor = o.placeholderColor;
  if (!m.renderer.Init(rs)) return false;
  m.UpdateSize();
  if (o.hidden) {
    // A hidden window may report no drawable; the frame is the asked size.
    m.width = o.width;
    m.height = o.height;
  }
  return true;
}

void Window::Attach(World& world) { impl_->Attach(world); }

int Window::Run(World& world) {
  auto& m = *impl_;
  auto& screen = world.System<Screen>();
  m.Attach(world);
  int frames = 0;
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!m.quit) {
    uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    // A stall (window dragged, debugger) must not turn into one huge step.
    dt = std::clamp(dt, 0.001f, 0.1f);
    // The first frame sets the figure and later ones count for 5 percent: at 60, a single frame of
    // 0.1 s gives 57 + 0.5 = 57.5.
    m.fps = m.fps == 0 ? 1.0f / dt : m.fps * 0.95f + 0.05f / dt;
    // Runs after the fps figure, which therefore shows measured speed even in a replay. The
    // returned time is used as it is, without the clamp above.
    if (m.options.frameTime) dt = m.options.frameTime(dt);

    // Done before the step, so that game code reads the current size during the frame.
    if (screen.width() != m.width || screen.height() != m.height) screen.SetSize(m.width, m.height);
    world.Frame(dt);  // input's BeginFrame pumps the window's events
    ++frames;
    // Returning false still lets this last frame be drawn and shown.
    if (m.options.afterFrame && !m.options.afterFrame()) m.quit = true;
    m.toolDt = dt;
    m.Draw(world);
    // Frames count from 1, so a value of 120 saves the 120th frame, after it is drawn.
    if (!m.options.screenshotPath.empty() && frames == m.options.screenshotFrame) SavePng(m.options.screenshotPath);
    if (m.options.screenshotNow)
      if (std::string shot = m.options.screenshotNow(); !shot.empty()) SavePng(shot);
    SDL_GL_SwapWindow(m.window);

    if (m.options.maxSeconds > 0 && world.time().time >= m.options.maxSeconds) m.quit = true;
  }
  m.tools.reset();  // its textures go while the GL context is still there
  // The device and the display both point into this Window, and the world may outlive it.
  world.System<InputSystem>().SetDevice(nullptr);
  screen.SetDisplay(nullptr);
  return frames;
}

// Neither steps the world nor polls events. With a hidden window the frame just stays in the
// framebuffer for ReadPixels or SavePng.
void Window::DrawFrame(World& world) {
  impl_->Draw(world);
  if (!impl_->options.hidden) SDL_GL_SwapWindow(impl_->window);
}

FramePixels Window::ReadPixels() const { return impl_->Read(); }

void Window::Finish() const { glFinish(); }

const RenderStats& Window::renderStats() const { return impl_->renderer.stats(); }

bool Window::SavePng(const std::string& path) const {
  FramePixels f = impl_->Read();
  if (f.rgb.empty() || !stbi_write_png(path.c_str(), f.width, f.height, 3, f.rgb.data(), f.width * 3)) {
    Log::Error(Format("could not write the screenshot {0}", path));
    return false;
  }
  Log::Message(Format("screenshot written to {0}", path));
  return true;
}

// Three bytes per pixel, row by row: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
// * 3 = 27. Bytes are scaled from 0..255 to 0..1.
Color FramePixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 1};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f, 1};
}

bool Window::OpenSound(World& world) {
  auto audio = std::make_unique<OpenAlAudioBackend>();
  if (!audio->ok()) {
    // Without a sound device the game plays silent on the null back end.
    Log::Warning("window: no sound device; playing without sound");
    return false;
  }
  world.System<AudioSystem>().SetBackend(std::move(audio));
  return true;
}

// The window lives only for this call, so its context and SDL are shut down before it returns.
bool RunWindowed(World& world, const WindowOptions& options) {
  Window window;
  if (!window.Open(options)) return false;
  window.Run(world);
  return true;
}

}  // namespace engine
