// Velto: parse the flags, make the application, set up the game scene and run it.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <CLI/CLI.hpp>

#include "content/VisualExtras.h"
#include "app/GameSetup.h"
#include "app/PlaySession.h"
#include "app/StageWatcher.h"
#include "core/UserData.h"
#include "platform/Application.h"
#include "platform/FrameLoop.h"
#include "platform/GameClock.h"
#include "platform/Log.h"
#include "platform/Window.h"
#include "platform/web/WebPage.h"
#include "pilot/GamePilot.h"
#include "services/OutsideServices.h"
#include "services/ScreenOptimizer.h"
#include "app/VeltoBuild.h"
#include "services/Texts.h"
#include "ui/UIManager.h"

namespace {

// How a run ends, for scripts and tests (the README lists them).
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;      // the game could not run, or could not write what it was asked to
constexpr int kExitBadInput = 2;    // a flag or the --stage file cannot be used
constexpr int kExitNoGameData = 3;  // the game's own data (its first stage) is missing or broken
// 4: a replay that did not match its recording (PlaySession::kReplayMismatch).

// A folder under the XDG base directory `variable`, else under `homeFallback` in the home
// folder; `lastResort` without either.
std::string XdgFolder(const char* variable, const char* homeFallback, const char* lastResort) {
  if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::string(xdg) + "/velto";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/" + homeFallback + "/velto";
  return lastResort;
}

std::string DefaultDataDir() { return XdgFolder("XDG_DATA_HOME", ".local/share", "velto-data"); }
// Logs are state, not data: they go where the system keeps such files. Without a home
// the game logs to the console only.
std::string DefaultLogDir() { return XdgFolder("XDG_STATE_HOME", ".local/state", ""); }

// What --help ends with: how to play, the exit codes, where files go and what the
// environment changes. The manual page is made from this text too; help2man makes its
// FILES and ENVIRONMENT sections from the last two, which it knows by name.
constexpr const char* kHelpFooter = R"(Controls:
  Drag left and right (mouse or finger) to steer the ball; tap or click the buttons.
  Escape (the back key) leaves screens that have a way back and asks before quitting.

Exit status:
  0 the run ended as asked, 1 the game could not run (another game holds the data
  folder, no window), 2 a flag or stage file cannot be used, 3 the game's own data is
  missing or broken, 4 a replay did not match its recording.

Files:
  $XDG_DATA_HOME/velto (default ~/.local/share/velto)
      the data folder: the profile (prefs.json), the last ten recordings (recordings/),
      the event log (events.jsonl) and the remote configuration's cache.
  $XDG_STATE_HOME/velto/velto.log (default ~/.local/state/velto/velto.log)
      the game log, rotated at 1 MB into velto.1.log ... velto.3.log. With --data-dir DIR
      the log is kept with the data, in DIR/logs/velto.log; --stage and --replay, which
      play on a profile held in memory, log to the console only.

Environment:
  VELTO_ASSET_DIR   the folder of the game's own data (default: beside the executable)
  XDG_DATA_HOME     where the data folder is made
  XDG_STATE_HOME    where the log folder is made
  HOME              the base of both when the XDG variables are unset)";

// "velto 0.1.0 (commit 1a2b3c4)", or without the commit when the build knew none.
std::string VersionText() {
  const std::string commit = VELTO_COMMIT;
  return std::string("velto ") + VELTO_VERSION + (commit.empty() ? "" : " (commit " + commit + ")");
}

// Writes the level into the stored profile before the game loads it.
void StoreStartLevel(int level) {
  velto::UserData profile = velto::UserData::Load();
  profile.level = level;
  profile.bonusLevel = false;
  profile.Save();
}

// The --screenshot of a run that did not end through Application::Run.
int SaveAskedScreenshot(velto::Application& app) {
  const std::string& shot = app.config().screenshotPath;
  return !shot.empty() && !app.renderer().SaveScreenshot(shot) ? kExitFailed : kExitDone;
}

// Plays through the screens until the pilot has its runs, printing one line per run;
// `then` gets the exit code (in a page, after this returned).
int RunPilot(velto::Application& app, const velto::GamePilot::Options& options, const std::function<int(int)>& then) {
  // The pilot lives as long as the frames, which in a page outlast this call.
  auto pilot = std::make_shared<velto::GamePilot>(app, options);
  pilot->onRun = [](const velto::GamePilot::Run& run) { std::cout << velto::GamePilot::Describe(run) << std::endl; };
  return velto::RunFrameLoop(
      [&app, pilot] {
        if (!app.running() || pilot->finished()) return false;
        pilot->Update();
        app.Frame();
        return true;
      },
      [&app, then] { return then(SaveAskedScreenshot(app)); });
}

// A boot timed from outside ends here: the frame that shows the boot's first screen has
// been presented (a new player meets the first-run tutorial where others meet the menu).
bool FirstScreenShown() {
  auto* ui = velto::UIManager::Instance();
  const auto shown = [](const velto::Ref<velto::GameObject>& screen) { return screen && screen->activeInHierarchy(); };
  return ui->booted() && (shown(ui->mainMenu) || shown(ui->firstTutorial));
}

int RunToFirstScreen(velto::Application& app, const std::function<int(int)>& then) {
  return velto::RunFrameLoop(
      [&app] {
        if (!app.running()) return false;
        app.Frame();
        return !FirstScreenShown();
      },
      [&app, then] { return then(FirstScreenShown() ? SaveAskedScreenshot(app) : kExitFailed); });
}

// Every numeric flag is read here, not by CLI11, whose ranges let NaN through and whose
// whole numbers saturate or wrap (99999999999999999999 frames became "for ever") and read
// 010 as octal: the whole text in decimal, a finite number of the flag's type, within
// its bounds. The text is then rewritten in the plain form CLI11 reads back unchanged.
template <typename Number>
CLI::Validator NumberFlag(const std::string& meaning, Number low, Number high, bool lowIncluded = true) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        const bool read = error == std::errc() && end == text.data() + text.size() && std::isfinite(static_cast<double>(value));
        if (!read || value > high || value < low || (!lowIncluded && value == low))
          return "must be " + meaning + ", not '" + text + "'";
        if constexpr (std::is_integral_v<Number>) text = std::to_string(value);
        return "";
      },
      meaning);
}

const CLI::Validator kClockOffset(
    [](std::string& text) -> std::string {
      return velto::GameClock::ParseOffset(text)
                 ? std::string()
                 : "must be a signed span such as 25h, -3d, 90m or 1d12h (units d, h, m, s; at most 100 years), not '" +
                       text + "'";
    },
    "SPAN");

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

// Everything the command line sets.
struct Flags {
  velto::AppConfig config;
  bool windowed = false;
  int level = 0;
  std::string clockOffset;
  velto::ServiceFlags services;
  bool autopilot = false;
  velto::GamePilot::Options pilot;
  std::string plainLooks, renderScale;
  bool richLooks = false;
  std::string recordPath, replayPath, stageFile;
  bool watch = false;
  bool quitAtMenu = false;
  bool verbose = false;
  std::string language;  // empty: the system's
  std::optional<std::uint32_t> seed;  // empty: drawn from the device
};

void AddRunFlags(CLI::App& cli, Flags& f) {
  // No default shown: it is the home of whoever runs --help (see Files below).
  cli.add_option("--data-dir", f.config.dataDir, "Folder for the profile, recordings, events and logs")
      ->check(kNotEmpty);
  cli.add_flag("--windowed", f.windowed, "Run in a window (the default)");
  cli.add_flag("--fullscreen", f.config.fullscreen, "Run full screen")->excludes("--windowed");
  cli.add_flag("--headless", f.config.headless, "No window: null renderer and simulated clock");
  cli.add_option("--frames", f.config.maxFrames, "Stop after this many frames")
      ->check(NumberFlag<long>("a whole number of frames above 0", 1, std::numeric_limits<long>::max()));
  cli.add_option("--seconds", f.config.maxSeconds, "Stop after this many seconds")
      ->check(NumberFlag<double>("a finite number of seconds above 0", 0.0, std::numeric_limits<double>::max(), false));
  cli.add_option("--screenshot", f.config.screenshotPath, "Write a PNG of the last frame on exit");
  cli.add_flag("--mute", f.config.mute, "Silence all sound");
  cli.add_flag("--verbose", f.verbose, "Also log the services' own debug lines");
  cli.add_option("--fps", f.config.fpsCap, "Draw at most this many frames a second (vsync still paces)")
      ->check(NumberFlag<int>("a whole number of frames a second from 1 to 1000", 1, 1000));
  cli.add_option("--audio-capture", f.config.audioCapturePath, "Write what the sound mix played to this WAV file");
  cli.add_option("--lang", f.language, "Play in this language (en, zh), whatever the system's is")->check(kNotEmpty);
  cli.add_option("--level", f.level, "Set the stored level before the game boots")
      ->check(NumberFlag<int>("a level from 1 to 100000", 1, 100000));
  cli.add_option("--clock-offset", f.clockOffset,
                 "Shift the game's clock, to try the daily rewards on other days (25h, -3d, 90m)")
      ->check(kClockOffset);
}

void AddServiceFlags(CLI::App& cli, Flags& f) {
  f.services.watchNetwork = true;
  cli.add_option("--ads-fill", f.services.adsFill, "Chance that a rewarded video loads (0 never, 1 always)")
      ->check(NumberFlag<double>("a chance from 0 to 1", 0.0, 1.0));
  cli.add_option("--ads-delay", f.services.adsDelay, "Seconds a rewarded video takes to load")
      ->check(NumberFlag<double>("a number of seconds from 0 to 3600", 0.0, 3600.0));
  cli.add_flag("--offline", f.services.offline, "Act as if the device had no network");
  cli.add_option("--remote-config", f.services.remoteConfig,
                 "Read the remote configuration from this http(s) address or JSON file (URL|FILE)")
      ->check(kNotEmpty);
}

// How well the autopilot plays, for tools that simulate many players; the defaults are
// the sure pilot that declines every offer.
void AddSkillFlags(CLI::App& cli, Flags& f, CLI::Option* takeRewards) {
  cli.add_option("--reaction", f.pilot.skill.reactionSeconds,
                 "With --autopilot: steer on what was seen this many seconds ago (0 to 5)")
      ->needs("--autopilot")
      ->check(NumberFlag<float>("a number of seconds from 0 to 5", 0.0f, 5.0f));
  cli.add_option("--aim-error", f.pilot.skill.aimError,
                 "With --autopilot: aim off by a seeded amount of this spread, in track units (0 to 10)")
      ->needs("--autopilot")
      ->check(NumberFlag<float>("a spread from 0 to 10 track units", 0.0f, 10.0f));
  cli.add_option("--video-chance", f.pilot.videoChance,
                 "With --autopilot: take each rewarded-video offer with this chance (0 to 1)")
      ->needs("--autopilot")
      ->excludes(takeRewards)
      ->check(NumberFlag<double>("a chance from 0 to 1", 0.0, 1.0));
  cli.add_option("--seed", f.seed, "Seed the game's random source (and the autopilot's) instead of drawing one")
      ->excludes("--replay")
      ->check(NumberFlag<std::uint32_t>("a whole number from 0 to 4294967295", 0, std::numeric_limits<std::uint32_t>::max()));
}

void AddPlayFlags(CLI::App& cli, Flags& f) {
  cli.add_flag("--autopilot", f.autopilot, "Play by itself through the screens, tapping the buttons");
  cli.add_option("--levels", f.pilot.levels, "With --autopilot: quit after this many finished runs")
      ->needs("--autopilot")
      ->check(NumberFlag<int>("a whole number of runs above 0", 1, std::numeric_limits<int>::max()));
  cli.add_flag("--quit-at-menu", f.quitAtMenu,
               "Quit once the first frame of the menu (for a new player: the first-run tutorial) is shown")
      ->excludes("--autopilot");
  auto* takeRewards =
      cli.add_flag("--take-rewards", f.pilot.takeRewards, "With --autopilot: take the rewarded-video offers")
          ->needs("--autopilot");
  cli.add_option("--plain-looks", f.plainLooks,
                 "Switch off visual extras: a comma list of foam, outlines, waves, sky, floaters, particles, or all");
  cli.add_option("--render-scale", f.renderScale,
                 "Draw the 3D scene at 100, 75 or 50 % of the view, or 'auto': measure and lower it below 30 fps")
      ->check(CLI::IsMember({"100", "75", "50", "auto"}));
  cli.add_flag("--rich-looks", f.richLooks, "Keep water foam and outlines on a software rasterizer too");
  cli.add_option("--record", f.recordPath, "Also write the recording of this session to FILE")->check(kNotEmpty);
  cli.add_option("--replay", f.replayPath, "Play a recorded session back")->check(CLI::ExistingFile)->excludes("--record");
  cli.add_option("--stage", f.stageFile, "Play this stage file (for people who make stages)")->check(CLI::ExistingFile);
  cli.add_flag("--watch", f.watch, "With --stage: rebuild the stage whenever its file changes")->needs("--stage");
  AddSkillFlags(cli, f, takeRewards);
}

// The visual extras the flags ask for; false (with the message) for an unknown name.
bool ApplyLooks(const Flags& f) {
  velto::content::VisualExtras::Current().offscreenOnSoftware = f.richLooks;
  std::string unknownExtra;
  const auto extras = velto::content::VisualExtras::Current().Without(f.plainLooks, unknownExtra);
  if (!extras) {
    std::cerr << "--plain-looks: no visual extra is called '" << unknownExtra << "'\n";
    return false;
  }
  velto::content::VisualExtras::Current() = *extras;
  return true;
}

// Without its first stage there is no game: a headless run ends at once; a window keeps
// the message until it is closed. Either way the exit code says so.
int ShowProblem(velto::Application& app, const std::string& problem) {
  velto::log::Error(problem);
  if (!app.hasWindow()) return kExitNoGameData;
  velto::SetUpProblemScene(app, problem);
  app.Run();
  return kExitNoGameData;
}

// The game itself, once the application stands.
int PlayGame(velto::Application& app, Flags& f, velto::PlaySession& session) {
  velto::log::Info(VersionText() + " starting; data in " +
                   (f.config.dataDir.empty() ? std::string("memory") : f.config.dataDir) + ", log in " +
                   (f.config.logDir.empty() ? std::string("the console only") : f.config.logDir));
  if (f.config.clockOffset.count() != 0)
    velto::log::Info("The clock is shifted by " + f.clockOffset + ": the game believes it is " +
                     velto::UserData::FormatDateTime(app.gameClock().Now()));
  velto::Texts::Current().Use(f.language.empty() ? velto::LanguageFromLocale(velto::ReadLocaleVariables()) : f.language);
  if (const std::string problem = velto::FirstStageProblem(); !problem.empty()) return ShowProblem(app, problem);
  if (f.level > 0) StoreStartLevel(f.level);
  session.Begin(app);
  velto::SetUpGameScene(app);
  velto::OutsideServices::ApplyFlags(app, f.services);
  if (!f.renderScale.empty()) ApplyRenderScale(app, f.renderScale);
  if (!f.stageFile.empty() &&
      !app.scene().CreateObject("Stage Watcher").AddComponent<velto::StageWatcher>()->Serve(f.stageFile, f.watch))
    return kExitBadInput;
  const auto end = [&session](int code) { return session.End(code); };
  if (f.quitAtMenu) return RunToFirstScreen(app, end);
  return f.autopilot ? RunPilot(app, f.pilot, end) : app.Run(end);
}

int Start(Flags& f) {
  // The session and the application live on the heap: in a page the browser's frame loop
  // outlives this call, whose stack is then given back (see FrameLoop.h).
  auto session = std::make_unique<velto::PlaySession>(f.recordPath, f.replayPath);
  if (!f.stageFile.empty()) session->KeepProfileInMemory();
  if (f.seed) session->UseSeed(*f.seed);
  if (!session->Prepare(f.config)) return kExitFailed;
  // A session on a profile held in memory leaves no file behind, its log neither.
  if (f.config.dataDir.empty()) f.config.logDir.clear();
  try {
    auto app = std::make_unique<velto::Application>(f.config);
    if (!f.config.headless && !app->hasWindow()) {
      velto::log::Error("Velto needs a window to be played; use --headless to run without one");
      return kExitFailed;
    }
    return PlayGame(*app, f, *session);
  } catch (const velto::DataDirInUse& e) {
    velto::log::Error(e.what());
    // Started from a desktop there is no terminal to read that line in.
    if (!f.config.headless && ::isatty(STDERR_FILENO) == 0) velto::ShowMessageBox("Velto is already running", e.what());
    return kExitFailed;
  } catch (const std::exception& e) {
    velto::log::Error(std::string("Velto stopped: ") + e.what());
    return kExitFailed;
  }
}

// Blocks of a megabyte or more (decoded pictures, the driver's textures) get pages of their
// own, handed back when freed. Left to itself glibc raises that bar to the largest block
// freed so far, and later big blocks then stay in the heap as resident holes once freed.
void KeepBigBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepBigBlocksOutOfTheHeap();
  velto::log::CatchFatalSignals();
  CLI::App cli{"Velto: roll, merge letters, drop into the right hole."};
  cli.set_version_flag("--version", VersionText(), "Print the version and exit");
  cli.footer(kHelpFooter);
  Flags flags;
  flags.config.dataDir = DefaultDataDir();
  AddRunFlags(cli, flags);
  AddServiceFlags(cli, flags);
  AddPlayFlags(cli, flags);
  // A page has no command line: the query of its address carries the flags.
  std::vector<std::string> words(argv, argv + argc);
  for (std::string& flag : velto::web::PageFlags()) words.push_back(std::move(flag));
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  try {
    cli.parse(static_cast<int>(args.size()), args.data());
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with their own code 0.
    return cli.exit(e) == 0 ? kExitDone : kExitBadInput;
  }
  velto::log::SetVerbose(flags.verbose);
  // A folder named on the command line holds the whole session, its log too.
  flags.config.logDir = cli.count("--data-dir") > 0 ? flags.config.dataDir + "/logs" : DefaultLogDir();
  if (flags.seed) flags.pilot.skill.seed = *flags.seed;
  if (!flags.clockOffset.empty()) flags.config.clockOffset = *velto::GameClock::ParseOffset(flags.clockOffset);
  if (!ApplyLooks(flags)) return kExitBadInput;
  return Start(flags);
}
