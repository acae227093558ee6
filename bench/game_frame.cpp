// One game frame of a stage in play, headless: physics, gameplay, routines, tweens, the HUD.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

void BM_GameFrameInPlay(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  velto::UIManager::Instance()->UIState(velto::UISTATE::INGAME, 0);
  app.RunFrames(2);
  velto::bench::StartRun();
  long frames = 0;
  for (auto _ : state) {
    app.Frame();
    // Keep measuring play, not the result screen: rebuild the stage when a run ends.
    if (!velto::GameManager::Instance()->IsGameplay && ++frames > 30) {
      state.PauseTiming();
      velto::bench::RestartRun(app);
      frames = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GameFrameInPlay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
