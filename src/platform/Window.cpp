#include "platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

// The icon is a PNG; this file's own copy of the decoder reads nothing else.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

namespace velto {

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

  ~Impl() {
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
    return drawable - Vec2(static_cast<float>(view.x), static_cast<float>(view.y));
  }

  // Mouse events come in window points, which differ from pixels on high-DPI screens.
  Vec2 MouseToGameView(int windowX, int windowY) const {
    int pointsW = 1, pointsH = 1;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    const Vec2 pixelsPerPoint = DrawableSize() / Vec2(std::max(pointsW, 1), std::max(pointsH, 1));
    return ToGameView(Vec2(static_cast<float>(windowX), static_cast<float>(windowY)) * pixelsPerPoint);
  }

  // Finger events come as fractions of the window.
  Vec2 FingerToGameView(float x, float y) const { return ToGameView(Vec2(x, y) * DrawableSize()); }

  void OnMouse(const SDL_Event& e, Input& input) const;
  void OnFinger(const SDL_Event& e, Input& input);
};

namespace {

std::unique_ptr<Window> Fail(const std::string& what) {
  log::Error(what + ": " + SDL_GetError());
  return nullptr;
}

void RequestContext(int samples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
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
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    log::Warning("The window icon " + path + " cannot be read; the desktop's default icon is shown");
    return;
  }
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

}  // namespace

bool ShowMessageBox(const std::string& title, const std::string& text) {
  // With its video system up SDL draws the box itself through the desktop's own driver;
  // without it, it only tries outside helpers that a desktop may lack.
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const bool shown =
      video && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
  if (!shown) log::Warning(std::string("No message box could be shown: ") + SDL_GetError());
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
  if (!impl.window && config.msaaSamples > 0) {
    log::Warning(std::to_string(config.msaaSamples) + "x multisampling is not available; drawing without it");
    RequestContext(0);
    impl.window = OpenWindow(config);
  }
  if (!impl.window) return Fail("No window: it could not be created");
  SetIcon(impl.window, config.iconPath);
  impl.context = SDL_GL_CreateContext(impl.window);
  if (!impl.context) return Fail("No window: OpenGL 3.3 core is not available");
  if (epoxy_gl_version() < 33) {
    log::Error("No window: the driver gives OpenGL " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed");
    return nullptr;
  }
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  log::Info(std::string("Window open with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return w;
}

Window::~Window() = default;

void Window::Impl::OnMouse(const SDL_Event& e, Input& input) const {
  if (e.type == SDL_MOUSEMOTION) {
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

bool Window::PumpEvents(Input& input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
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
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) input.BackKey();
        break;
      default:
        break;
    }
  }
  return open;
}

void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

int Window::width() const { return static_cast<int>(impl_->DrawableSize().x); }

int Window::height() const { return static_cast<int>(impl_->DrawableSize().y); }

void Window::SetScreenSaverEnabled(bool enabled) {
  if (impl_->screenSaver == static_cast<int>(enabled)) return;
  impl_->screenSaver = enabled;
  enabled ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

}  // namespace velto
