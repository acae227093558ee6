// Building a stage: GameManager::LoadLevel from start to end (its frames included).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/Routine.h"

namespace {

// Stage 150 is the largest stage file; its template is built once, on the first load.
void BM_LoadLevel(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  auto* gm = velto::GameManager::Instance();
  gm->SetLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    velto::RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
    while (load.IsRunning()) app.Frame();
  }
}
BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(150)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The stage template alone: instantiating and waking one stage, then removing it.
void BM_InstantiateStage(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  auto stage = app.assets().Load("Prefabs/Stages/Stage" + std::to_string(state.range(0)));
  for (auto _ : state) {
    velto::GameObject& built = app.scene().Instantiate(*stage);
    state.PauseTiming();
    app.scene().Destroy(built);
    app.scene().FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateStage)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
