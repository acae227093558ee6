// CPU time of the boot: to the first frame and to the first frame that shows the main menu,
// headless on the simulated clock, so the boot's scripted waits (the loading screen's
// pauses) cost frames but no waiting. Beside it, the same application with no game in it.
#include <benchmark/benchmark.h>

#include <ctime>

#include "BenchSupport.h"

namespace {

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

bool MenuShown() {
  auto* ui = velto::UIManager::Instance();
  return ui->mainMenu && ui->mainMenu->activeInHierarchy();
}

// CPU time of one application from its creation to the end of `reach`, per iteration.
template <typename Reach>
void TimeBoots(benchmark::State& state, Reach reach) {
  velto::log::SetConsole(false);
  for (auto _ : state) {
    const double start = CpuSeconds();
    velto::Application app(velto::bench::HeadlessConfig());
    reach(app, state);
    state.SetIterationTime(CpuSeconds() - start);
  }
}

void BootGame(velto::Application& app) {
  velto::bench::StoreReturningPlayer();
  velto::SetUpGameScene(app);
}

void BM_BareApplicationFirstFrame(benchmark::State& state) {
  TimeBoots(state, [](velto::Application& app, benchmark::State&) { app.Frame(); });
}
BENCHMARK(BM_BareApplicationFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BootToFirstFrame(benchmark::State& state) {
  TimeBoots(state, [](velto::Application& app, benchmark::State&) {
    BootGame(app);
    app.Frame();
  });
}
BENCHMARK(BM_BootToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BootToMenuFrame(benchmark::State& state) {
  TimeBoots(state, [](velto::Application& app, benchmark::State& s) {
    BootGame(app);
    if (!app.RunUntil(MenuShown, 30.0)) s.SkipWithError("the menu never showed");
  });
}
BENCHMARK(BM_BootToMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
