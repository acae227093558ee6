// Frame times with the real renderer at 540x960 on a stage in play (run under Xvfb, e.g.
// LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/render_probe).
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"

namespace {

void BM_RenderedFrameInPlay(benchmark::State& state) {
  velto::AppConfig config;
  config.simulatedClock = true;
  config.windowWidth = 540;
  config.windowHeight = 960;
  velto::Application app(config);
  if (!app.hasWindow()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  velto::bench::BootGame(app);
  velto::UIManager::Instance()->UIState(velto::UISTATE::INGAME, 0);
  app.RunFrames(2);
  velto::bench::StartRun();
  for (auto _ : state) {
    // A whole frame: gameplay, render and the buffer swap that waits for the rasteriser.
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!velto::GameManager::Instance()->IsGameplay) {
      state.PauseTiming();
      velto::bench::RestartRun(app);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RenderedFrameInPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

// The main menu over the stage, as a player waits on it between runs.
void BM_RenderedMenuFrame(benchmark::State& state) {
  velto::AppConfig config;
  config.simulatedClock = true;
  config.windowWidth = 540;
  config.windowHeight = 960;
  velto::Application app(config);
  if (!app.hasWindow()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  velto::bench::BootGame(app);
  app.RunSeconds(1.0);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_RenderedMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
