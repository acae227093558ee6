// One game frame of a stage in play, headless: physics, gameplay, routines, tweens, the HUD.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/Routine.h"
#include "gameplay/PlayerMovement.h"
#include "pilot/Autopilot.h"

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

// Headless play against the clock: the autopilot plays the largest stage; the counter
// is game seconds per wall second.
void BM_HeadlessPlaySpeed(benchmark::State& state) {
  velto::Application app(velto::bench::HeadlessConfig());
  velto::bench::BootGame(app);
  auto* gm = velto::GameManager::Instance();
  gm->SetLevel(150);
  double played = 0;
  for (auto _ : state) {
    state.PauseTiming();
    velto::RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
    while (load.IsRunning()) app.Frame();
    velto::bench::StartRun();
    velto::Autopilot pilot(app);
    const double start = app.time().time();
    state.ResumeTiming();
    app.RunUntil([&] {
      pilot.Update();
      return !gm->IsGameplay || gm->LevelController->playerMove->isFinish;
    }, 120.0);
    played += app.time().time() - start;
  }
  state.counters["realtime_x"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessPlaySpeed)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
