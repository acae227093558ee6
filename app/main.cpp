// Velto: parse the flags, make the application, set up the game scene and run it.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "content/VisualExtras.h"
#include "core/GameSetup.h"
#include "core/PlaySession.h"
#include "core/StageWatcher.h"
#include "core/UserData.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "services/GamePilot.h"
#include "services/OutsideServices.h"
#include "services/ScreenOptimizer.h"

namespace {

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/velto";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/velto";
  return "velto-data";
}

// Writes the level into the stored profile before the game loads it.
void StoreStartLevel(int level) {
  velto::UserData profile = velto::UserData::Load();
  profile.level = level;
  profile.bonusLevel = false;
  profile.Save();
}

// Plays through the screens until the pilot has its runs, printing one line per run.
int RunPilot(velto::Application& app, const velto::GamePilot::Options& options) {
  velto::GamePilot pilot(app, options);
  pilot.onRun = [](const velto::GamePilot::Run& run) { std::cout << velto::GamePilot::Describe(run) << std::endl; };
  while (app.running() && !pilot.finished()) {
    pilot.Update();
    app.Frame();
  }
  const std::string& shot = app.config().screenshotPath;
  return !shot.empty() && !app.renderer().SaveScreenshot(shot) ? 1 : 0;
}

// CLI11's ranges let NaN through (every comparison with it is false), so counts and
// durations are checked here: a finite number above zero.
template <typename Number>
CLI::Validator AboveZero(const std::string& what, const std::string& unit) {
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        Number value{};
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(static_cast<double>(value)) || value <= 0)
          return "must be " + what + " above 0, not " + text;
        return "";
      },
      unit + " > 0");
}

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? std::string("must not be empty") : std::string(); },
    "NOT EMPTY");

// The resolution controls of the screen optimizer, bound to the command line. It takes
// the full size on its first frame, so that frame runs first.
void ApplyRenderScale(velto::Application& app, const std::string& choice) {
  app.RunFrames(1);
  auto* optimizer = app.scene().FindFirst<velto::ScreenOptimizer>();
  if (choice == "auto")
    optimizer->CheckFPS();
  else if (choice == "75")
    optimizer->ChangeResolutionTo75();
  else if (choice == "50")
    optimizer->ChangeResolution50();
  else
    optimizer->ChangeResolutionNormal();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Velto: roll, merge letters, drop into the right hole."};
  velto::AppConfig config;
  config.dataDir = DefaultDataDir();
  bool windowed = false;
  int level = 0;
  cli.add_option("--data-dir", config.dataDir, "Folder for the profile, logs and events")
      ->capture_default_str()
      ->check(kNotEmpty);
  cli.add_flag("--windowed", windowed, "Run in a window (the default)");
  cli.add_flag("--fullscreen", config.fullscreen, "Run full screen")->excludes("--windowed");
  cli.add_flag("--headless", config.headless, "No window: null renderer and simulated clock");
  cli.add_option("--frames", config.maxFrames, "Stop after this many frames")->check(AboveZero<long>("a whole number of frames", "FRAMES"));
  cli.add_option("--seconds", config.maxSeconds, "Stop after this many seconds")->check(AboveZero<double>("a finite number of seconds", "SECONDS"));
  cli.add_option("--screenshot", config.screenshotPath, "Write a PNG of the last frame on exit");
  cli.add_flag("--mute", config.mute, "Silence all sound");
  cli.add_option("--audio-capture", config.audioCapturePath, "Write what the sound mix played to this WAV file");
  cli.add_option("--level", level, "Set the stored level before the game boots")->check(CLI::Range(1, 100000));
  velto::ServiceFlags services;
  services.watchNetwork = true;
  cli.add_option("--ads-fill", services.adsFill, "Chance that a rewarded video loads (0 never, 1 always)")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--ads-delay", services.adsDelay, "Seconds a rewarded video takes to load")
      ->check(CLI::Range(0.0, 3600.0));
  cli.add_flag("--offline", services.offline, "Act as if the device had no network");
  cli.add_option("--remote-config", services.remoteConfig,
                 "Read the remote configuration from this http(s) address or JSON file (URL|FILE)")
      ->check(kNotEmpty);
  bool autopilot = false;
  velto::GamePilot::Options pilot;
  cli.add_flag("--autopilot", autopilot, "Play by itself through the screens, tapping the buttons");
  cli.add_option("--levels", pilot.levels, "With --autopilot: quit after this many finished runs")
      ->needs("--autopilot")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--take-rewards", pilot.takeRewards, "With --autopilot: take the rewarded-video offers")
      ->needs("--autopilot");
  std::string plainLooks;
  cli.add_option("--plain-looks", plainLooks,
                 "Switch off visual extras: a comma list of foam, outlines, waves, sky, floaters, particles, or all");
  std::string renderScale;
  cli.add_option("--render-scale", renderScale,
                 "Draw the 3D scene at 100, 75 or 50 % of the view, or 'auto': measure and lower it below 30 fps")
      ->check(CLI::IsMember({"100", "75", "50", "auto"}));
  bool richLooks = false;
  cli.add_flag("--rich-looks", richLooks, "Keep water foam and outlines on a software rasterizer too");
  std::string recordPath, replayPath;
  cli.add_option("--record", recordPath, "Also write the recording of this session to FILE")->check(kNotEmpty);
  cli.add_option("--replay", replayPath, "Play a recorded session back")->check(CLI::ExistingFile)->excludes("--record");
  std::string stageFile;
  bool watch = false;
  cli.add_option("--stage", stageFile, "Play this stage file (for people who make stages)")->check(CLI::ExistingFile);
  cli.add_flag("--watch", watch, "With --stage: rebuild the stage whenever its file changes")->needs("--stage");
  CLI11_PARSE(cli, argc, argv);
  velto::content::VisualExtras::Current().offscreenOnSoftware = richLooks;
  std::string unknownExtra;
  const auto extras = velto::content::VisualExtras::Current().Without(plainLooks, unknownExtra);
  if (!extras) {
    std::cerr << "--plain-looks: no visual extra is called '" << unknownExtra << "'\n";
    return 2;
  }
  velto::content::VisualExtras::Current() = *extras;
  velto::PlaySession session(recordPath, replayPath);
  if (!session.Prepare(config)) return 1;

  try {
    velto::Application app(config);
    if (!config.headless && !app.hasWindow()) {
      velto::log::Error("Velto needs a window to be played; use --headless to run without one");
      return 1;
    }
    velto::log::Info("Velto starting; data in " + config.dataDir);
    if (level > 0) StoreStartLevel(level);
    session.Begin(app);
    velto::SetUpGameScene(app);
    velto::OutsideServices::ApplyFlags(app, services);
    if (!renderScale.empty()) ApplyRenderScale(app, renderScale);
    if (!stageFile.empty()) app.scene().CreateObject("Stage Watcher").AddComponent<velto::StageWatcher>()->Serve(stageFile, watch);
    return session.End(autopilot ? RunPilot(app, pilot) : app.Run());
  } catch (const velto::DataDirInUse& e) {
    velto::log::Error(e.what());
    return 1;
  } catch (const std::exception& e) {
    velto::log::Error(std::string("Velto stopped: ") + e.what());
    return 1;
  }
}
