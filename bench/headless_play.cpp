// Headless play against the wall clock: game seconds per wall second, the figure that
// decides how fast the stage proof, the tools and the scenario tests run.
//  - a whole stage won through the real screens: the game pilot taps Play on the menu,
//    the autopilot steers, the pilot goes through the win screen and its coin fly until
//    the next stage is built and the menu is back;
//  - the start screen: the menu over a built stage, nothing touched.
// Each repetition plays the same stage again from the same profile; read the medians.
// realtime_x is game seconds per second of the benchmark's CPU time, which on an idle
// machine is its wall time and on a shared one is not slowed by the other processes.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/Routine.h"
#include "pilot/GamePilot.h"

namespace {

using velto::GameManager;
using velto::UIManager;
using velto::UISTATE;

constexpr double kStartScreenSeconds = 20.0;
constexpr double kRunLimitSeconds = 200.0;
constexpr int kRepetitions = 5;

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

void ReportRate(benchmark::State& state, double simulatedSeconds) {
  state.counters["realtime_x"] = benchmark::Counter(simulatedSeconds, benchmark::Counter::kIsRate);
}

// One won run per iteration; a lost run is an error, not a figure.
void BM_HeadlessWonStage(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  double played = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ShowStageOnMenu(app, static_cast<int>(state.range(0)));
    velto::GamePilot pilot(app, {.levels = 1});
    const double start = app.time().time();
    state.ResumeTiming();
    app.RunUntil(
        [&] {
          if (pilot.finished()) return true;
          pilot.Update();
          return false;
        },
        kRunLimitSeconds);
    played += app.time().time() - start;
    if (!pilot.finished() || !pilot.runs().front().won) {
      state.SkipWithError(pilot.finished() ? "the autopilot lost the stage" : "the run did not end");
      break;
    }
  }
  ReportRate(state, played);
}
BENCHMARK(BM_HeadlessWonStage)
    ->Arg(1)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);

// The menu over a built stage, left alone for a while.
void BM_HeadlessStartScreen(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  ShowStageOnMenu(app, 1);
  double shown = 0;
  for (auto _ : state) {
    const double start = app.time().time();
    app.RunSeconds(kStartScreenSeconds);
    shown += app.time().time() - start;
  }
  ReportRate(state, shown);
}
BENCHMARK(BM_HeadlessStartScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
