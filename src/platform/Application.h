#pragma once
// Folder platform/ (the engine) includes only platform/: no game code.
// Application: owns the clock, the scene and every engine service, and runs the frame
// loop in the documented order (see Scene.h). One application exists at a time; game
// code reaches it through Application::Current().
// Desktop rules: while the game is left (focus lost, minimised) frames still run but
// nothing is drawn and each frame sleeps, so a game in the background costs no core;
// while the device allows it, the steering axis drags the pointer from a point low in the
// middle of the view, at a speed in view widths a second; a felt vibration rumbles a
// connected controller.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Assets.h"
#include "platform/AudioDevice.h"
#include "platform/DataDirLock.h"
#include "platform/Device.h"
#include "platform/GameClock.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/services/EventLog.h"
#include "platform/ui/UISystem.h"

namespace velto {

struct AppConfig {
  std::string dataDir;          // profile, recordings, events; empty keeps everything in memory
  std::string logDir;           // the folder of velto.log; empty writes no log file
  bool headless = false;        // no window, null renderer, simulated clock
  bool fullscreen = false;
  int windowWidth = 540;
  int windowHeight = 960;
  long maxFrames = -1;          // stop after this many frames (-1: no limit)
  double maxSeconds = -1;       // stop after this much real (or simulated) time
  std::string screenshotPath;   // PNG of the last frame, written on exit
  double simulatedFrameSeconds = 1.0 / 60.0;
  bool simulatedClock = false;  // also with a window (screenshot tools, render tests)
  bool mute = false;            // the whole mix silent
  std::string audioCapturePath; // WAV of everything the mix played, written on exit
  std::chrono::seconds clockOffset{0};  // shifts what the game believes the time is
  // The game clock starts at this moment and follows the frames (replays, tests); unset,
  // it is the wall clock, or starts now with the simulated frame clock.
  std::optional<GameClock::Moment> clockStart;
  int fpsCap = 0;  // frames a second at most on the wall clock (0: vsync alone paces)
};

// A frame tap sees each frame's input, after the window's events, and its frame time
// before the frame runs, and may replace both: a recorder keeps them, a replayer
// substitutes recorded ones. It returns the frame time to use.
class FrameTap {
 public:
  virtual ~FrameTap() = default;
  virtual double Tap(Input& input, double frameSeconds) = 0;
};

class Application {
 public:
  // Throws DataDirInUse when another running game holds the data folder; nothing in the
  // folder has been touched then.
  explicit Application(AppConfig config);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Current();
  static bool Exists();

  const AppConfig& config() const { return config_; }
  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  GameClock& gameClock() { return gameClock_; }
  Input& input() { return input_; }
  Device& device() { return device_; }
  PreferenceStore& prefs() { return *prefs_; }
  AssetStore& assets() { return assets_; }
  AudioDevice& audio() { return *audio_; }
  Renderer& renderer() { return *renderer_; }
  LocalEventLog& events() { return *events_; }
  ui::UISystem& ui() { return ui_; }
  bool hasWindow() const { return window_ != nullptr; }
  // Frames that reached the renderer (not those run while the game was left).
  long framesDrawn() const { return framesDrawn_; }
  // At most one tap; null removes it. The tap must outlive its use.
  void SetFrameTap(FrameTap* tap) { tap_ = tap; }
  void Quit() { quit_ = true; }
  // The frame under way would show exactly what the last drawn one shows: it is not drawn
  // and the window keeps its picture. For this frame only; ignored before the first
  // drawn frame and when the view's size changed since the last.
  void KeepLastPicture() { keepPicture_ = true; }

  // One frame: input (the UI takes its presses first), fixed steps, update, routines,
  // tweens, late update, UI layout, render, destroys.
  void Frame();
  // Frames until quit or a configured limit; writes the screenshot if asked. Exit code.
  // `then` receives the code and gives the result, and runs when the frames end: in a
  // page that is later than Run's return (see FrameLoop.h).
  int Run(const std::function<int(int)>& then = {});
  // False once the window was closed, the game asked to quit, or a configured limit passed.
  bool running() const { return !quit_ && !LimitReached(); }
  // Runs frames until the condition holds or the simulated/real seconds pass; true if it held.
  bool RunUntil(const std::function<bool()>& condition, double seconds);
  void RunSeconds(double seconds);
  void RunFrames(long frames);
  // A frame with no game in it, presented like any other: the renderer's reference quad.
  void PresentReferenceFrame();
  // A frame drawn by `draw` alone (GL calls into the window), presented like any other.
  void PresentDrawnBy(const std::function<void()>& draw);

 private:
  void PumpInput();
  void SteerPointer(double seconds);
  void Draw();
  void PaceFrame(std::chrono::steady_clock::time_point frameStart) const;
  void RumbleFeltVibrations();
  bool LimitReached() const;

  AppConfig config_;
  // Taken before anything in the data folder is read or written.
  DataDirLock dataDirLock_;
  Time time_;
  std::unique_ptr<Clock> clock_;
  GameClock gameClock_;
  Input input_;
  Device device_;
  AssetStore assets_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<LocalEventLog> events_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  ui::UISystem ui_;  // outlives the scene, whose canvases it lists
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Scene> scene_;
  bool quit_ = false;
  FrameTap* tap_ = nullptr;
  bool steeringDrag_ = false;  // the pointer is held by the steering axis, not a finger
  long framesDrawn_ = 0;
  bool keepPicture_ = false;
  // Of the window's display (the usual rate when it does not say): paces frames when
  // nothing else does.
  double refreshRate_ = 60;
  ViewRect drawnView_;  // of the last drawn frame
  long vibrationsRumbled_ = 0;
};

}  // namespace velto
