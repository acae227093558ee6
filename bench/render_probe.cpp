// Frame times of the real renderer at 540x960 through one visit of stage 1 as a player
// sees it (run under Xvfb, e.g.
// LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/render_probe):
// the main menu over the stage, a tap on Play, the run to the finish steered by the
// autopilot, the drop into a hole and the win screen. Every frame is counted in its
// section; the counters give each section's median and 95th percentile in milliseconds.
// Between game frames the same window presents reference frames drawn by plain programs:
// one full-screen textured quad ("quad": the floor of this machine at this moment, so
// `<section>_x_quad` holds still while other work loads the machine), and during the run
// and the win screen the same scene drawn plainly (PlainScene.h: "plain" in play, and
// "plain_ui" with as many screens of blended quads as the win screen's UI covers).
// `play_x_plain` and `win_x_plain_ui` are what the game's renderer costs over the plain
// one; the game's own looks have budgets for both.
// One visit with the game's own looks on this machine, one with every visual extra, one
// without each and one with none, and the render resolution steps: the differences are
// what each extra costs.
// A visit is one iteration; --benchmark_repetitions=3 gives medians of three visits.
// --shots=DIR writes a picture of one fixed frame of each section of the first visit to
// DIR/<visit>-<section>.png: the game is deterministic, so two builds' pictures of a
// section show the same moment, and a change that must keep the look can be checked.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "Budget.h"
#include "PlainScene.h"
#include "content/VisualExtras.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Random.h"
#include "pilot/Autopilot.h"
#include "pilot/GamePilot.h"

namespace {

using velto::UISTATE;

constexpr long kMenuFrames = 120;  // two seconds on the menu before Play is tapped
constexpr long kWinFrames = 120;   // two seconds of the win screen, needle swinging
constexpr double kStartSeconds = 3.0;  // "the first seconds" of a run
constexpr int kQuadEvery = 8;          // one reference frame per this many game frames

enum class Section { Menu, Start, Play, Finish, Win, Quad, Plain, PlainUi };
constexpr std::array<const char*, 8> kSectionNames = {"menu", "start", "play", "finish",
                                                      "win",  "quad",  "plain", "plain_ui"};
constexpr double kPlayOverPlainBudget = 1.3;
constexpr double kWinOverPlainBudget = 1.5;
constexpr long kShotFrame = 60;  // the frame of each section that --shots keeps

std::string g_shotsDir;

struct Options {
  std::string plain;  // visual extras switched off, as the --plain-looks flag takes them
  bool offscreenOnSoftware = false;
  float renderScale = 1.0f;
  std::string name;  // of the visit, for its pictures
};

class FrameTimes {
 public:
  void Add(Section section, double seconds) { times_[section].push_back(seconds * 1e3); }
  std::size_t Count(Section section) { return times_[section].size(); }
  // Per section: median and 95th percentile, and the median over the reference quad's;
  // then the run and the win screen over their plain scenes.
  void Report(benchmark::State& state) {
    for (auto& [section, list] : times_) {
      const std::string name = kSectionNames[static_cast<std::size_t>(section)];
      state.counters[name + "_p50"] = Percentile(section, 0.5);
      state.counters[name + "_p95"] = Percentile(section, 0.95);
      if (section != Section::Quad) Ratio(state, section, Section::Quad, name + "_x_quad");
    }
    Ratio(state, Section::Play, Section::Plain, "play_x_plain");
    Ratio(state, Section::Win, Section::PlainUi, "win_x_plain_ui");
  }

 private:
  double Percentile(Section section, double fraction) {
    auto& list = times_[section];
    if (list.empty()) return 0.0;
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(list.size() - 1));
    std::nth_element(list.begin(), at, list.end());
    return *at;
  }
  void Ratio(benchmark::State& state, Section over, Section under, const std::string& name) {
    const double floor = Percentile(under, 0.5);
    if (floor > 0 && Count(over) > 0) state.counters[name] = Percentile(over, 0.5) / floor;
  }
  std::map<Section, std::vector<double>> times_;
};

template <typename Draw>
double Timed(Draw draw) {
  const auto start = std::chrono::steady_clock::now();
  draw();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Which part of the visit this frame shows; nothing between the parts (transitions).
std::optional<Section> SectionNow(double runStart, velto::Application& app) {
  auto* ui = velto::UIManager::Instance();
  auto* gm = velto::GameManager::Instance();
  if (ui->currState == UISTATE::WIN) return Section::Win;
  if (ui->currState != UISTATE::INGAME || runStart < 0) return std::nullopt;
  if (gm->LevelController && gm->LevelController->playerMove && gm->LevelController->playerMove->isFinish)
    return Section::Finish;
  return app.time().time() - runStart < kStartSeconds ? Section::Start : Section::Play;
}

// Press in one frame, release in the next, like a finger.
void Tap(velto::Application& app, velto::Vec2 at, FrameTimes& times) {
  app.input().PointerDown(at.x, at.y);
  times.Add(Section::Menu, Timed([&] { app.Frame(); }));
  app.input().PointerUp(at.x, at.y);
  app.Frame();
}

// The plain scene beside a frame of the run, or of the win screen with its UI's cover.
void TimePlainFrame(velto::Application& app, velto::bench::PlainScene& plain, Section shown, FrameTimes& times,
                    int windowHeight) {
  if (shown != Section::Play && shown != Section::Win) return;
  const velto::ViewRect view = app.renderer().view();
  const float cover = shown == Section::Win ? velto::bench::UiCoverage(app.ui(), view) : 0.0f;
  const double seconds =
      Timed([&] { app.PresentDrawnBy([&] { plain.Draw(app.scene(), view, windowHeight, cover); }); });
  times.Add(shown == Section::Win ? Section::PlainUi : Section::Plain, seconds);
}

void KeepShot(velto::Application& app, const std::string& visit, Section section) {
  const std::string name = visit + "-" + kSectionNames[static_cast<std::size_t>(section)];
  app.renderer().SaveScreenshot(g_shotsDir + "/" + name + ".png");
}

void VisitStage(benchmark::State& state, Options options) {
  bool shots = !g_shotsDir.empty();
  velto::AppConfig config;
  config.simulatedClock = true;
  config.windowWidth = 540;
  config.windowHeight = 960;
  std::string unknown;
  velto::content::VisualExtras looks;
  looks.offscreenOnSoftware = options.offscreenOnSoftware;
  velto::content::VisualExtras::Current() = *looks.Without(options.plain, unknown);
  for (auto _ : state) {
    velto::Random::Seed(1);  // the same visit every time: confetti and all
    velto::Application app(config);
    if (!app.hasWindow()) {
      state.SkipWithError("no display: run under xvfb-run");
      return;
    }
    velto::bench::BootGame(app);
    velto::bench::PlainScene plain;  // after the window: it needs the GL context
    const velto::ViewRect view = app.renderer().view();
    app.renderer().SetRenderResolution(static_cast<int>(static_cast<float>(view.width) * options.renderScale),
                                       static_cast<int>(static_cast<float>(view.height) * options.renderScale));
    auto* ui = velto::UIManager::Instance();
    if (!app.RunUntil([&] { return ui->currState == UISTATE::MENU && ui->mainMenu->activeInHierarchy(); }, 10.0)) {
      state.SkipWithError("the menu never showed");
      return;
    }
    FrameTimes times;
    long frame = 0;
    auto frameIn = [&](std::optional<Section> section) {
      const double seconds = Timed([&] { app.Frame(); });
      if (section) times.Add(*section, seconds);
      if (section && shots && times.Count(*section) == kShotFrame) KeepShot(app, options.name, *section);
      if (++frame % kQuadEvery != 0) return;
      times.Add(Section::Quad, Timed([&] { app.PresentReferenceFrame(); }));
      if (section) TimePlainFrame(app, plain, *section, times, config.windowHeight);
    };
    for (long i = 0; i < kMenuFrames; ++i) frameIn(Section::Menu);
    const auto play = velto::GamePilot::ButtonCentre(*ui->mainMenu, "Play");
    if (!play) {
      state.SkipWithError("the menu has no Play button");
      return;
    }
    Tap(app, *play, times);
    velto::Autopilot pilot(app);
    double runStart = -1;
    long winFrames = 0;
    const double deadline = app.time().time() + 180.0;
    while (winFrames < kWinFrames && app.time().time() < deadline) {
      if (runStart < 0 && velto::GameManager::Instance()->IsGameplay) runStart = app.time().time();
      pilot.Update();
      const auto section = SectionNow(runStart, app);
      frameIn(section);
      if (section == Section::Win) ++winFrames;
    }
    if (winFrames < kWinFrames) {
      state.SkipWithError("the autopilot did not reach the win screen");
      return;
    }
    times.Report(state);
    shots = false;
  }
}

void Register(const std::string& name, Options options) {
  options.name = name;
  benchmark::RegisterBenchmark(("Stage1/" + name).c_str(), VisitStage, options)
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kShotsFlag = "--shots=";
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with(kShotsFlag)) g_shotsDir = std::string(argv[i] + kShotsFlag.size());
  Register("GameLooks", {});
  Register("AllExtras", {.offscreenOnSoftware = true});
  for (const char* extra : {"foam", "outlines", "waves", "sky", "floaters"})
    Register(std::string("Without_") + extra, {.plain = extra, .offscreenOnSoftware = true});
  Register("NoExtras", {.plain = "all"});
  Register("AllExtras_Scale75", {.offscreenOnSoftware = true, .renderScale = 0.75f});
  Register("AllExtras_Scale50", {.offscreenOnSoftware = true, .renderScale = 0.5f});
  using velto::bench::AddBudget;
  AddBudget({.benchmark = "Stage1/GameLooks", .counter = "play_x_plain", .limit = kPlayOverPlainBudget});
  AddBudget({.benchmark = "Stage1/GameLooks", .counter = "win_x_plain_ui", .limit = kWinOverPlainBudget});
  return velto::bench::RunWithBudgets(argc, argv);
}
