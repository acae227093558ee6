/*
 * Opens the SDL window with its OpenGL context and turns SDL events into pointer, control and
 * focus calls on Input. Window is a thin front over Impl, which owns the SDL objects and releases
 * them in its destructor, also when Create gives up halfway. PumpEvents drains the queue into
 * Impl's handlers; pointer positions are scaled to drawable pixels and then shifted by
 * LetterboxView, so Input gets them relative to the 9:16 game view. Create depends on its order:
 * video system, context attributes, window, context, then whatever needs a current context.
 */
#include "platform/Window.h"

#include <SDL.h>
#include "platform/GLApi.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/Input.h"
#include "platform/PngImage.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

namespace velto {

// Compares by cross-multiplying integers, which avoids rounding. 1920 x 1080 gives 30720 > 9720,
// so the view is 607 wide with 656 to its left; 1080 x 2400 gives 17280 < 21600, so it is 1920
// high with 240 above. An empty window yields an empty view.
ViewRect LetterboxView(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0, 0};
  // Wider than 9:16: bars left and right; taller: bars above and below.
  if (windowWidth * 16 > windowHeight * 9) {
    const int width = windowHeight * 9 / 16;
    return {(windowWidth - width) / 2, 0, width, windowHeight};
  }
  const int height = windowWidth * 16 / 9;
  return {0, (windowHeight - height) / 2, windowWidth, height};
}

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool fingerDown = false;
  SDL_FingerID finger = 0;
  int screenSaver = -1;  // unknown until first set
  bool controllers = false;  // the controller system started
  std::map<SDL_JoystickID, SDL_GameController*> pads;

  // Releases in reverse order of need: pads before the controller system, context before the
  // window, video last. Impl is made only after video has started, so the last call matches that
  // start even if no window came of it.
  ~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Vec2 DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  // A point in drawable pixels, made relative to the game view's top-left corner.
  Vec2 ToGameView(Vec2 drawable) const {
    const Vec2 size = DrawableSize();
    const ViewRect view = LetterboxView(static_cast<int>(size.x), static_cast<int>(size.y));
    // Points on the bars come out negative or beyond the view's size and are passed on unclipped.
    // With a view at x = 656, pixel 700 becomes 44.
    return drawable - Vec2(static_cast<float>(view.x), static_cast<float>(view.y));
  }

  // Mouse events come in window points, which differ from pixels on high-DPI screens.
  Vec2 MouseToGameView(int windowX, int windowY) const {
    int pointsW = 1, pointsH = 1;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    // A window 800 points wide with 1600 pixels gives 2, so point 100 is pixel 200. The floor of 1
    // avoids dividing by zero.
    const Vec2 pixelsPerPoint = DrawableSize() / Vec2(std::max(pointsW, 1), std::max(pointsH, 1));
    return ToGameView(Vec2(static_cast<float>(windowX), static_cast<float>(windowY)) * pixelsPerPoint);
  }

  // Finger events come as fractions of the window.
  Vec2 FingerToGameView(float x, float y) const { return ToGameView(Vec2(x, y) * DrawableSize()); }

  void OnMouse(const SDL_Event& e, Input& input) const;
  void OnFinger(const SDL_Event& e, Input& input);
  void OnKey(const SDL_KeyboardEvent& key, Input& input);
  void OnPadDevice(const SDL_ControllerDeviceEvent& device, Input& input);
  static void OnPadButton(const SDL_ControllerButtonEvent& button, Input& input);
  static void OnWindowEvent(const SDL_WindowEvent& event, Input& input);
  void ToggleFullscreen();
};

namespace {

// Returns null so that Create can log and leave in one statement. The message is built before
// Create's locals are destroyed, so their cleanup in SDL cannot overwrite the error text.
std::unique_ptr<Window> Fail(const std::string& what) {
  log::Error(what + ": " + SDL_GetError());
  return nullptr;
}

// OpenGL 3.3 core on the desktop; in the browser WebGL 2, which is OpenGL ES 3.0.
#ifdef __EMSCRIPTEN__
constexpr int kContextMinor = 0, kContextProfile = SDL_GL_CONTEXT_PROFILE_ES;
#else
constexpr int kContextMinor = 3, kContextProfile = SDL_GL_CONTEXT_PROFILE_CORE;
#endif

// SDL uses these attributes when it creates the window and context, so they must be set before
// OpenWindow, and again before a second try.
void RequestContext(int samples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kContextMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kContextProfile);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

SDL_Window* OpenWindow(const WindowConfig& config) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                          config.height, flags);
}

// SDL reads the window class from these variables when the video system starts; one the
// player set already is kept.
void NameWindowClass(const std::string& name) {
  ::setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
}

void SetIcon(SDL_Window* window, const std::string& path) {
  if (path.empty()) return;
  std::string why;
  std::optional<PngImage> image = PngImage::Read(path, why);
  if (!image) {
    log::Warning("The window icon " + path + " cannot be read; the desktop's default icon is shown");
    return;
  }
  // The surface borrows the pixels of image, so image has to outlive it; a row takes width * 4
  // bytes, one per RGBA channel.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                                             image->width * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
}

}  // namespace

bool ShowMessageBox(const std::string& title, const std::string& text) {
  // With its video system up SDL draws the box itself through the desktop's own driver;
  // without it, it only tries outside helpers that a desktop may lack.
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const bool shown =
      video && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
  if (!shown) log::Warning(std::string("No message box could be shown: ") + SDL_GetError());
  // SDL counts the starts of a subsystem, so this undoes only the one above and an open window
  // keeps its video. It follows the warning so that the error text is read first.
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  // Touch and mouse are read separately; SDL must not copy one into the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  NameWindowClass(config.windowClass);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("No window: the video system did not start");
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  Impl& impl = *w->impl_;

  RequestContext(config.msaaSamples);
  impl.window = OpenWindow(config);
  // A refused sample count costs only smooth edges: the attributes are reset to no multisampling
  // and the window is tried once more.
  if (!impl.window && config.msaaSamples > 0) {
    log::Warning(std::to_string(config.msaaSamples) + "x multisampling is not available; drawing without it");
    RequestContext(0);
    impl.window = OpenWindow(config);
  }
  if (!impl.window) return Fail("No window: it could not be created");
  SetIcon(impl.window, config.iconPath);
  impl.context = SDL_GL_CreateContext(impl.window);
  if (!impl.context) return Fail("No window: OpenGL 3.3 core is not available");
#ifndef __EMSCRIPTEN__
  // Asks the context that was just made current; 33 means 3.3. The error is logged directly
  // because no SDL call has failed here, so SDL_GetError would have nothing fitting to add.
  if (epoxy_gl_version() < 33) {
    log::Error("No window: the driver gives OpenGL " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed");
    return nullptr;
  }
#endif
  // Acts on the current context, hence after its creation.
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  // A game without controller support still plays with the mouse and the keyboard.
  impl.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl.controllers) log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
  log::Info(std::string("Window open with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return w;
}

// Defined here, where Impl is complete, as its deletion needs the full type.
Window::~Window() = default;

void Window::Impl::OnMouse(const SDL_Event& e, Input& input) const {
  if (e.type == SDL_MOUSEMOTION) {
    // SDL can also turn touches into mouse events and marks them with this id. OnFinger handles
    // the touch itself, so taking these too would report one tap twice.
    if (e.motion.which == SDL_TOUCH_MOUSEID) return;
    const Vec2 p = MouseToGameView(e.motion.x, e.motion.y);
    input.PointerMove(p.x, p.y);
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
  const Vec2 p = MouseToGameView(e.button.x, e.button.y);
  e.type == SDL_MOUSEBUTTONDOWN ? input.PointerDown(p.x, p.y) : input.PointerUp(p.x, p.y);
}

void Window::Impl::OnFinger(const SDL_Event& e, Input& input) {
  const SDL_TouchFingerEvent& f = e.tfinger;
  // Claims the pointer for the first finger. Others are dropped until it lifts, and one still
  // resting then stays ignored, as only a new press claims the pointer.
  if (e.type == SDL_FINGERDOWN && !fingerDown) {
    fingerDown = true;
    finger = f.fingerId;
  } else if (!fingerDown || f.fingerId != finger) {
    return;  // only the first finger is the pointer
  }
  const Vec2 p = FingerToGameView(f.x, f.y);
  if (e.type == SDL_FINGERDOWN) {
    input.PointerDown(p.x, p.y);
  } else if (e.type == SDL_FINGERMOTION) {
    input.PointerMove(p.x, p.y);
  } else {
    input.PointerUp(p.x, p.y);
    fingerDown = false;
  }
}

namespace {

// Works on key codes, not key positions, so A and D follow the player's keyboard layout. Other
// keys give nullopt, and OnKey drops them.
std::optional<Input::Control> KeyControl(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: case SDLK_a: return Input::Control::SteerLeft;
    case SDLK_RIGHT: case SDLK_d: return Input::Control::SteerRight;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return Input::Control::Main;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Input::Control::Back;
    default: return std::nullopt;
  }
}

std::optional<Input::Control> PadControl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Input::Control::SteerLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Input::Control::SteerRight;
    case SDL_CONTROLLER_BUTTON_A: return Input::Control::Main;
    case SDL_CONTROLLER_BUTTON_B: return Input::Control::Back;
    default: return std::nullopt;
  }
}

}  // namespace

void Window::Impl::OnKey(const SDL_KeyboardEvent& key, Input& input) {
  const bool down = key.type == SDL_KEYDOWN;
  const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
  // Tested before the control lookup, because Enter with Alt would otherwise count as Main.
  // Ignoring repeats stops a held F11 from flipping the mode again and again.
  if (down && !key.repeat && (key.keysym.sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT)))) {
    ToggleFullscreen();
    return;
  }
  const auto control = KeyControl(key.keysym.sym);
  // A held key repeats; only steering follows it, the buttons press once.
  if (control && !(down && key.repeat)) input.ControlChanged(*control, down);
}

// The field which has two meanings: for an added pad it is a device index, good only for opening
// it; for a removed one it is the instance id, the key under which pads holds the open handle.
void Window::Impl::OnPadDevice(const SDL_ControllerDeviceEvent& device, Input& input) {
  if (device.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* pad = SDL_GameControllerOpen(device.which);
    if (!pad) {
      log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
      return;
    }
    pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    log::Info(std::string("Game controller connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
    return;
  }
  // A controller pulled out mid-tilt must not leave the ball steering on its own.
  input.StickMoved(0.0f);
  input.ControlChanged(Input::Control::SteerLeft, false);
  input.ControlChanged(Input::Control::SteerRight, false);
  if (auto it = pads.find(device.which); it != pads.end()) {
    SDL_GameControllerClose(it->second);
    pads.erase(it);
    log::Info("Game controller disconnected");
  }
}

void Window::Impl::OnPadButton(const SDL_ControllerButtonEvent& button, Input& input) {
  if (const auto control = PadControl(button.button)) input.ControlChanged(*control, button.state == SDL_PRESSED);
}

void Window::Impl::OnWindowEvent(const SDL_WindowEvent& event, Input& input) {
  switch (event.event) {
    // Several of these can follow one another for a single action, such as minimizing, so Input
    // may be told the same state twice.
    case SDL_WINDOWEVENT_FOCUS_LOST: case SDL_WINDOWEVENT_MINIMIZED: case SDL_WINDOWEVENT_HIDDEN:
      input.FocusChanged(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_SHOWN:
      input.FocusChanged(true);
      break;
    default: break;
  }
}

void Window::Impl::ToggleFullscreen() {
  // Read from SDL each time instead of kept in a field, so it is also right after a start in full
  // screen.
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    log::Warning(std::string("Could not switch full screen: ") + SDL_GetError());
}

bool Window::PumpEvents(Input& input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so the remaining events are still delivered before false
        // is returned.
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        impl_->OnMouse(e, input);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        impl_->OnFinger(e, input);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        impl_->OnKey(e.key, input);
        break;
      // Pads plugged in before the start are announced by the same event once the controller
      // system is up, so this is how they get opened as well.
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        impl_->OnPadDevice(e.cdevice, input);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        Impl::OnPadButton(e.cbutton, input);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // The axis runs from -32768 to 32767, so full right is exactly 1 and full left a hair
        // below -1.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input.StickMoved(static_cast<float>(e.caxis.value) / 32767.0f);
        break;
      case SDL_WINDOWEVENT:
        Impl::OnWindowEvent(e.window, input);
        break;
      default:
        break;
    }
  }
  return open;
}

void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

// A result of 0 means unknown: the query failed or the display mode names no rate.
int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  return SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 ? std::max(mode.refresh_rate, 0) : 0;
}

// In drawable pixels, the unit LetterboxView is given here, not in window points.
int Window::width() const { return static_cast<int>(impl_->DrawableSize().x); }

int Window::height() const { return static_cast<int>(impl_->DrawableSize().y); }

void Window::ToggleFullscreen() { impl_->ToggleFullscreen(); }

void Window::Rumble(int milliseconds) {
  constexpr Uint16 kStrength = 0xA000;
  // Goes to each open pad, with both motors at the same strength; without pads it does nothing.
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerRumble(pad, kStrength, kStrength, static_cast<Uint32>(milliseconds));
}

void Window::SetScreenSaverEnabled(bool enabled) {
  // The starting -1 matches neither 0 nor 1, so the first call always reaches SDL; later ones do
  // so only on a change.
  if (impl_->screenSaver == static_cast<int>(enabled)) return;
  impl_->screenSaver = enabled;
  enabled ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

}  // namespace velto
