#include "engine/gfx/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/OpenAlAudioBackend.h"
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

}  // namespace

struct Window::Impl : ScreenDisplay {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui = false;
  bool quit = false;
  int width = 0, height = 0;  // drawable size in pixels
  SDL_GameController* pad = nullptr;

  ~Impl() override {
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

  bool ApplyResolution(int w, int h, bool fullScreen) override {
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) SDL_SetWindowSize(window, w, h);
    return true;
  }

  void UpdateSize() { SDL_GL_GetDrawableSize(window, &width, &height); }

  // Mouse positions arrive in window points, top-left origin; the input
  // model wants drawable pixels from the bottom-left.
  Vec2 ToScreen(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    float sx = static_cast<float>(width) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(height) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(height) - static_cast<float>(y) * sy};
  }
  Vec2 FingerToScreen(float nx, float ny) const {
    return {nx * static_cast<float>(width), (1.0f - ny) * static_cast<float>(height)};
  }

  void Pump(InputSystem& in) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.InjectReleaseAll();
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          if (options.escapeQuits && e.key.keysym.sym == SDLK_ESCAPE && e.type == SDL_KEYDOWN) quit = true;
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
          int b = MouseButtonOf(e.button.button);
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
          if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          // The D-pad navigates menus like the stick.
          if (float v = e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
              e.cbutton.button >= SDL_CONTROLLER_BUTTON_DPAD_UP && e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            switch (e.cbutton.button) {
              case SDL_CONTROLLER_BUTTON_DPAD_UP: in.InjectAxis("Vertical", v); break;
              case SDL_CONTROLLER_BUTTON_DPAD_DOWN: in.InjectAxis("Vertical", -v); break;
              case SDL_CONTROLLER_BUTTON_DPAD_LEFT: in.InjectAxis("Horizontal", -v); break;
              default: in.InjectAxis("Horizontal", v); break;
            }
            break;
          }
          if (e.cbutton.button < 10)
            in.InjectKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + e.cbutton.button),
                         e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        case SDL_CONTROLLERAXISMOTION: {
          float v = static_cast<float>(e.caxis.value) / 32767.0f;
          if (std::fabs(v) < 0.15f) v = 0;  // stick dead zone
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) in.InjectAxis("Horizontal", v);
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) in.InjectAxis("Vertical", -v);
          break;
        }
        default:
          break;
      }
    }
  }

  void Screenshot() const { Screenshot(options.screenshotPath); }
  void Screenshot(const std::string& file) const {
    std::vector<unsigned char> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    stbi_flip_vertically_on_write(1);
    if (stbi_write_png(file.c_str(), width, height, 3, px.data(), width * 3))
      Log::Message(Format("screenshot written to {0}", file));
    else
      Log::Error(Format("could not write the screenshot {0}", file));
  }
};

namespace {
// Hands the window's events to the input model at the start of every frame.
class SdlInputDevice : public InputDevice {
 public:
  explicit SdlInputDevice(Window::Impl* impl) : impl_(impl) {}
  void Poll(InputSystem& input) override { impl_->Pump(input); }

 private:
  Window::Impl* impl_;
};
}  // namespace

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

bool Window::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Quit();
  return true;
}

bool Window::Open(const WindowOptions& o) {
  auto& m = *impl_;
  m.options = o;
  // Touches are fed as touches; SDL's mouse copies of them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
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
  m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                              o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!m.window) {
    Log::Error(Format("window: could not create the window: {0}", SDL_GetError()));
    return false;
  }
  m.gl = SDL_GL_CreateContext(m.window);
  if (!m.gl) {
    Log::Error(Format("window: no OpenGL 3.3 context: {0}", SDL_GetError()));
    return false;
  }
  SDL_GL_SetSwapInterval(1);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's files
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  m.imgui = true;
  m.UpdateSize();
  return true;
}

int Window::Run(World& world) {
  auto& m = *impl_;
  auto& screen = world.System<Screen>();
  screen.SetDisplay(&m);
  world.System<InputSystem>().SetDevice(std::make_unique<SdlInputDevice>(impl_.get()));
  SceneView view;
  if (m.options.layerColor) view.SetLayerColor(m.options.layerColor);
  int frames = 0;
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  float fps = 0;
  while (!m.quit) {
    uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    // A stall (window dragged, debugger) must not turn into one huge step.
    dt = std::clamp(dt, 0.001f, 0.1f);
    fps = fps == 0 ? 1.0f / dt : fps * 0.95f + 0.05f / dt;
    if (m.options.frameTime) dt = m.options.frameTime(dt);

    if (screen.width() != m.width || screen.height() != m.height) screen.SetSize(m.width, m.height);
    world.Frame(dt);  // input's BeginFrame pumps the window's events
    ++frames;
    if (m.options.afterFrame && !m.options.afterFrame()) m.quit = true;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    Color sky = view.SkyColor(world);
    view.DrawScene(world, *ImGui::GetBackgroundDrawList(), static_cast<float>(m.width),
                   static_cast<float>(m.height));
    view.DrawUi(world, *ImGui::GetBackgroundDrawList(), static_cast<float>(m.height));
    ImGui::SetNextWindowPos(ImVec2(8, 8));
    ImGui::SetNextWindowBgAlpha(0.4f);
    ImGui::Begin("overlay", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav);
    ImGui::Text("%.0f fps  %.1f s", static_cast<double>(fps), static_cast<double>(world.time().time));
    if (m.options.overlay) ImGui::TextUnformatted(m.options.overlay().c_str());
    ImGui::End();
    ImGui::Render();

    glViewport(0, 0, m.width, m.height);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (!m.options.screenshotPath.empty() && frames == m.options.screenshotFrame) m.Screenshot();
    if (m.options.screenshotNow)
      if (std::string shot = m.options.screenshotNow(); !shot.empty()) m.Screenshot(shot);
    SDL_GL_SwapWindow(m.window);

    if (m.options.maxSeconds > 0 && world.time().time >= m.options.maxSeconds) m.quit = true;
  }
  world.System<InputSystem>().SetDevice(nullptr);
  screen.SetDisplay(nullptr);
  return frames;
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

bool RunWindowed(World& world, const WindowOptions& options) {
  Window window;
  if (!window.Open(options)) return false;
  window.Run(world);
  return true;
}

}  // namespace engine
