// Headless play against the wall clock: game seconds per wall second, the figure that
// decides how fast the stage proof, the tools and the scenario tests run.
//  - a whole stage won through the real screens: the game pilot taps Play on the menu,
//    the autopilot steers, the pilot goes through the win screen and its coin fly until
//    the next stage is built and the menu is back;
//  - the start screen: the menu over a built stage, nothing touched.
//  - twenty runs in a row from stage 1, the pilot buying upgrades as it goes.
// Each repetition plays the same stage again from the same profile; read the medians.
// The time shown is wall time. realtime_x is game seconds per wall second, the budget;
// cpu_x is game seconds per CPU second of the whole process (every thread, the sound
// library's too), which a loaded machine slows less. wall_s and cpu_s are the totals.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "BenchSupport.h"
#include "Budget.h"
#include "platform/Routine.h"
#include "pilot/GamePilot.h"

namespace {

using velto::GameManager;
using velto::UIManager;
using velto::UISTATE;

constexpr double kStartScreenSeconds = 20.0;
constexpr double kRunLimitSeconds = 200.0;
constexpr int kRepetitions = 5;
constexpr int kLongRunLevels = 20;
// Headless play must outrun the game clock this many times over.
constexpr double kRealtimeBudget = 600;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall and whole-process CPU time of one timed stretch of play, summed over iterations.
struct PlayClock {
  double wall = 0, cpu = 0, played = 0;

  template <typename Play>
  void Time(benchmark::State& state, velto::Application& app, Play&& play) {
    const double gameStart = app.time().time();
    const double wallStart = WallSeconds();
    const double cpuStart = ProcessCpuSeconds();
    play();
    const double wallSpent = WallSeconds() - wallStart;
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += wallSpent;
    played += app.time().time() - gameStart;
    state.SetIterationTime(wallSpent);
  }

  void Report(benchmark::State& state) const {
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;
    state.counters["realtime_x"] = wall > 0 ? played / wall : 0;
    state.counters["cpu_x"] = cpu > 0 ? played / cpu : 0;
  }
};

// The menu over a freshly built stage `level`, with no coins to spend on upgrades, so
// every repetition plays the same run.
void ShowStageOnMenu(velto::Application& app, int level) {
  auto* gm = GameManager::Instance();
  gm->SetBonusLevel(false);
  gm->SetLevel(level);
  gm->SetMoney(0);
  velto::RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
  while (load.IsRunning()) app.Frame();
  UIManager::Instance()->UIState(UISTATE::MENU, 0);
  app.RunFrames(2);
}

// Plays until the pilot has finished its runs; false when time ran out first.
bool PlayRuns(velto::Application& app, velto::GamePilot& pilot, double limitSeconds) {
  return app.RunUntil(
      [&] {
        if (pilot.finished()) return true;
        pilot.Update();
        return false;
      },
      limitSeconds);
}

// `levels` runs per iteration from stage `level`; a lost single stage or runs that never
// end are an error, not a figure.
void PlayFromMenu(benchmark::State& state, int level, int levels) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  PlayClock clock;
  for (auto _ : state) {
    ShowStageOnMenu(app, level);
    velto::GamePilot pilot(app, {.levels = levels});
    bool ended = false;
    clock.Time(state, app, [&] { ended = PlayRuns(app, pilot, kRunLimitSeconds * levels); });
    if (!ended || (levels == 1 && !pilot.runs().front().won)) {
      state.SkipWithError(ended ? "the autopilot lost the stage" : "the runs did not end");
      break;
    }
  }
  clock.Report(state);
}

void BM_HeadlessWonStage(benchmark::State& state) { PlayFromMenu(state, static_cast<int>(state.range(0)), 1); }
BENCHMARK(BM_HeadlessWonStage)
    ->Arg(1)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);

void BM_HeadlessTwentyRuns(benchmark::State& state) { PlayFromMenu(state, 1, kLongRunLevels); }
BENCHMARK(BM_HeadlessTwentyRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

// The menu over a built stage, left alone for a while.
void BM_HeadlessStartScreen(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  ShowStageOnMenu(app, 1);
  PlayClock clock;
  for (auto _ : state) clock.Time(state, app, [&] { app.RunSeconds(kStartScreenSeconds); });
  clock.Report(state);
}
BENCHMARK(BM_HeadlessStartScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  using velto::bench::Goal;
  for (const char* played : {"BM_HeadlessWonStage", "BM_HeadlessTwentyRuns", "BM_HeadlessStartScreen"})
    velto::bench::AddBudget({.benchmark = played, .counter = "realtime_x", .limit = kRealtimeBudget, .goal = Goal::AtLeast});
  return velto::bench::RunWithBudgets(argc, argv);
}
