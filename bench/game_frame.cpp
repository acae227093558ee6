// One game frame of a stage in play, headless: physics, gameplay, routines, tweens.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

void BM_GameFrameInPlay(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  velto::bench::StartRun();
  long frames = 0;
  for (auto _ : state) {
    app.Frame();
    // Keep measuring play, not the result screen: rebuild the stage when a run ends.
    if (!velto::GameManager::Instance()->IsGameplay && ++frames > 30) {
      state.PauseTiming();
      app.RunSeconds(6.0);
      velto::bench::StartRun();
      frames = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GameFrameInPlay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
