#include "platform/Application.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/AssetDirectory.h"
#include "platform/AtomicFile.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "platform/services/HttpRemoteConfig.h"

namespace velto {

namespace {
Application* g_app = nullptr;

std::string InDataDir(const AppConfig& c, const char* file) {
  return c.dataDir.empty() ? std::string() : (std::filesystem::path(c.dataDir) / file).string();
}
}  // namespace

Application& Application::Current() {
  if (!g_app) throw std::logic_error("Application::Current: no application is running");
  return *g_app;
}

bool Application::Exists() { return g_app != nullptr; }

Application::Application(AppConfig config)
    : config_(std::move(config)),
      dataDirLock_(config_.dataDir),
      gameClock_(time_, config_.headless || config_.simulatedClock || config_.clockStart.has_value(),
                 config_.clockStart.value_or(std::chrono::system_clock::now()), config_.clockOffset) {
  if (g_app) throw std::logic_error("Application: only one application may exist at a time");
  g_app = this;
  if (!config_.logDir.empty()) log::OpenFile((std::filesystem::path(config_.logDir) / "velto.log").string());
  prefs_ = std::make_unique<PreferenceStore>(InDataDir(config_, "prefs.json"));
  // Only the folder's one game may clear what a crashed write left behind.
  if (dataDirLock_.held())
    for (const std::string& file : {prefs_->path(), PreferenceStore::PreviousPath(prefs_->path()),
                                    InDataDir(config_, HttpRemoteConfig::kCacheFileName)})
      AtomicFile::RemoveUnfinished(file);
  events_ = std::make_unique<LocalEventLog>(InDataDir(config_, "events.jsonl"));

  if (!config_.headless) {
    WindowConfig wc;
    wc.width = config_.windowWidth;
    wc.height = config_.windowHeight;
    wc.fullscreen = config_.fullscreen;
    wc.vsync = !config_.simulatedClock;
    // The desktop's own icon of the game, installed beside the data folder.
    wc.iconPath = (std::filesystem::path(AssetDirectory()) / "../icons/hicolor/64x64/apps/org.velto.Velto.png").string();
    window_ = Window::Create(wc);
    if (window_ && window_->refreshRate() > 0) refreshRate_ = window_->refreshRate();
    if (window_) renderer_ = CreateGLRenderer(*window_);
    if (!renderer_) {
      log::Error("No window with OpenGL 3.3 could be opened (is a display available?)");
      window_.reset();
    }
  }
  if (!renderer_) renderer_ = CreateNullRenderer(config_.windowWidth, config_.windowHeight);
  // Without a window nobody listens live: mix in memory, at the pace of the game's clock.
  audio_ = std::make_unique<AudioDevice>(
      AudioConfig{.preferLoopback = !window_, .mute = config_.mute, .capturePath = config_.audioCapturePath});
  if (config_.headless || config_.simulatedClock)
    clock_ = std::make_unique<SimulatedClock>(config_.simulatedFrameSeconds);
  else
    clock_ = std::make_unique<WallClock>();

  scene_ = std::make_unique<Scene>(time_);
  Scene::SetCurrent(scene_.get());
}

Application::~Application() {
  scene_.reset();
  audio_.reset();
  renderer_.reset();
  window_.reset();
  if (!config_.logDir.empty()) log::CloseFile();
  g_app = nullptr;
}

void Application::PumpInput() {
  if (window_ && !window_->PumpEvents(input_)) quit_ = true;
}

void Application::Frame() {
  const auto frameStart = std::chrono::steady_clock::now();
  PumpInput();
  double realDelta = clock_->NextFrameDelta();
  SteerPointer(realDelta);
  // A recording replaces the input before the UI routes it, so a replay taps the same buttons.
  if (tap_) realDelta = tap_->Tap(input_, realDelta);
  ui_.ProcessInput(input_);
  time_.BeginFrame(realDelta);
  Scene& s = *scene_;
  while (time_.ConsumeFixedStep()) {
    time_.SetInFixedStep(true);
    s.RunStartPass();
    s.RunFixedUpdate();
    s.RunPhysicsStep();
    assets_.CompletePending();
    s.routines().ResumeAfterPhysicsStep();
    time_.SetInFixedStep(false);
  }
  s.RunStartPass();
  s.RunUpdate();
  s.routines().ResumeAfterUpdate();
  s.tweens().Update();
  s.RunLateUpdate();
  const ViewRect view = renderer_->view();
  if (view.width > 0 && view.height > 0)
    ui_.Layout(Vec2(static_cast<float>(view.width), static_cast<float>(view.height)));
  audio_->Advance(realDelta);
  if (input_.focused()) Draw();
  keepPicture_ = false;
  s.FlushDestroyed();
  input_.EndFrame();
  if (device_.quitRequested) quit_ = true;
  if (window_) window_->SetScreenSaverEnabled(!device_.screenNeverSleeps);
  RumbleFeltVibrations();
  PaceFrame(frameStart);
}

void Application::Draw() {
  const ViewRect view = renderer_->view();
  const bool sameView = view.x == drawnView_.x && view.y == drawnView_.y && view.width == drawnView_.width &&
                        view.height == drawnView_.height;
  if (keepPicture_ && framesDrawn_ > 0 && sameView) return;
  renderer_->Render(*scene_);
  if (window_) window_->Present();
  drawnView_ = view;
  ++framesDrawn_;
}

// Keys and sticks steer as a finger would: pressed in the lower middle of the view, then
// moved sideways; a real press in progress always wins.
void Application::SteerPointer(double seconds) {
  constexpr float kViewWidthsPerSecond = 0.8f;
  constexpr float kAnchorHeight = 0.75f;
  const float axis = device_.steeringKeysDrag ? input_.steerAxis() : 0.0f;
  const ViewRect view = renderer_->view();
  if (!steeringDrag_) {
    if (axis == 0.0f || input_.pointerHeld() || input_.tapPending()) return;
    input_.PointerDown(0.5f * static_cast<float>(view.width), kAnchorHeight * static_cast<float>(view.height));
    steeringDrag_ = true;
  } else if (axis == 0.0f || !input_.pointerHeld()) {
    if (input_.pointerHeld()) input_.PointerUp(input_.pointerX(), input_.pointerY());
    steeringDrag_ = false;
  } else {
    const float step = axis * kViewWidthsPerSecond * static_cast<float>(view.width) * static_cast<float>(seconds);
    input_.PointerMove(input_.pointerX() + step, input_.pointerY());
  }
}

// Without vsync pacing (or under a cap), hold the frame rate with a sleep; a game that was
// left sleeps a tenth of a second a frame. With no rate asked for, a frame lasts at least a
// display refresh: vsync makes a swap wait that long, but a frame that kept its picture has
// no swap, and some displays (Xvfb) never make one wait; either would spin a core.
void Application::PaceFrame(std::chrono::steady_clock::time_point frameStart) const {
#ifdef VELTO_WEB_PAGE
  // The browser's animation frames pace a page; a sleep there would only spin.
  return;
#endif
  const bool wall = !(config_.headless || config_.simulatedClock);
  if (!wall) return;
  constexpr double kAwayFrameRate = 10;
  double rate = device_.targetFrameRate > 0 ? device_.targetFrameRate : 0;
  if (config_.fpsCap > 0) rate = rate > 0 ? std::min<double>(rate, config_.fpsCap) : config_.fpsCap;
  if (!input_.focused()) rate = rate > 0 ? std::min(rate, kAwayFrameRate) : kAwayFrameRate;
  if (rate <= 0) rate = refreshRate_;
  if (rate <= 0) return;
  const auto budget = std::chrono::duration<double>(1.0 / rate);
  const auto spent = std::chrono::steady_clock::now() - frameStart;
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

void Application::RumbleFeltVibrations() {
  if (device_.felt.count() == vibrationsRumbled_) return;
  vibrationsRumbled_ = device_.felt.count();
  if (window_) window_->Rumble(device_.felt.back());
}

void Application::PresentReferenceFrame() {
  PresentDrawnBy([this] { renderer_->RenderReferenceQuad(); });
}

void Application::PresentDrawnBy(const std::function<void()>& draw) {
  draw();
  ++framesDrawn_;
  if (window_) window_->Present();
}

bool Application::LimitReached() const {
  if (config_.maxFrames >= 0 && static_cast<long>(time_.frameCount()) >= config_.maxFrames) return true;
  if (config_.maxSeconds >= 0 && time_.realtimeSinceStartup() >= config_.maxSeconds) return true;
  return false;
}

int Application::Run(const std::function<int(int)>& then) {
  return RunFrameLoop(
      [this] {
        if (!running()) return false;
        Frame();
        return true;
      },
      [this, then] {
        const int code = !config_.screenshotPath.empty() && !renderer_->SaveScreenshot(config_.screenshotPath) ? 1 : 0;
        return then ? then(code) : code;
      });
}

bool Application::RunUntil(const std::function<bool()>& condition, double seconds) {
  const double end = time_.realtimeSinceStartup() + seconds;
  while (time_.realtimeSinceStartup() < end) {
    if (condition()) return true;
    Frame();
  }
  return condition();
}

void Application::RunSeconds(double seconds) {
  RunUntil([] { return false; }, seconds);
}

void Application::RunFrames(long frames) {
  for (long i = 0; i < frames; ++i) Frame();
}

}  // namespace velto
