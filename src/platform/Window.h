#pragma once
// Window: the SDL2 window with its OpenGL 3.3 core context. Events are turned into
// Input (the left mouse button or the first finger is the primary pointer, in pixels of
// the letterboxed 9:16 game view, see LetterboxView; Escape and the Android back key are
// the back key). Closing the window asks to quit. The window's class (X11 WM_CLASS,
// Wayland app id) is the desktop entry's name, so the desktop matches the two and shows
// the entry's icon; the window carries the game's icon too, for desktops that read that.
// Keyboard: arrows and A/D steer, Enter and Space are the main button, F11 and Alt+Enter
// switch full screen. Game controllers (any number, opened as they connect): the left
// stick or the pad's left/right steer, A is the main button, B the back key; Rumble
// shakes every connected one. Focus lost or minimised tells the input the game was left;
// focus gained or restored brings it back.
#include <memory>
#include <string>

namespace velto {

class Input;

struct WindowConfig {
  std::string title = "Velto";
  std::string windowClass = "org.velto.Velto";  // as StartupWMClass in the desktop entry
  std::string iconPath;  // a PNG; empty or unreadable leaves the desktop's default icon
  int width = 540;
  int height = 960;
  bool fullscreen = false;  // the whole desktop
  bool vsync = true;
  // Multisampling, when the driver has it (else none). Off by default: on llvmpipe 4x
  // costs more than the rest of a frame.
  int msaaSamples = 0;
};

// A modal box with one OK button, for a message a player started from a desktop would
// otherwise never see; it waits for the player. False (and a log line) without a display.
bool ShowMessageBox(const std::string& title, const std::string& text);

class Window {
 public:
  // Null (and a log line) when no window or GL 3.3 context can be made.
  static std::unique_ptr<Window> Create(const WindowConfig& config);
  ~Window();

  // Reads pending events into input; false once the user closed the window.
  bool PumpEvents(Input& input);
  void Present();
  int width() const;  // drawable size in pixels
  int height() const;
  // Refreshes a second of the display the window is on; 0 when the display does not say.
  int refreshRate() const;
  void SetScreenSaverEnabled(bool enabled);
  void ToggleFullscreen();
  // Shakes the connected controllers for a vibration of this length; nothing without one.
  void Rumble(int milliseconds);

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velto
