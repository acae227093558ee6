// Frame times with the real renderer at 540x960 on a stage in play (run under Xvfb, e.g.
// LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/render_probe).
// One run with every visual extra, one without each, one with none, and the render
// resolution steps: the differences are what each extra costs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "content/VisualExtras.h"

namespace {

void RenderedFrameInPlay(benchmark::State& state, const std::string& plain, float renderScale) {
  velto::AppConfig config;
  config.simulatedClock = true;
  config.windowWidth = 540;
  config.windowHeight = 960;
  std::string unknown;
  velto::content::VisualExtras everything;
  everything.offscreenOnSoftware = true;  // what each extra costs, even where it is off by default
  velto::content::VisualExtras::Current() = *everything.Without(plain, unknown);
  velto::Application app(config);
  if (!app.hasWindow()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  velto::bench::BootGame(app);
  const velto::ViewRect view = app.renderer().view();
  app.renderer().SetRenderResolution(static_cast<int>(static_cast<float>(view.width) * renderScale),
                                     static_cast<int>(static_cast<float>(view.height) * renderScale));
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

void Register(const char* name, const std::string& plain, float renderScale = 1.0f) {
  benchmark::RegisterBenchmark(name, RenderedFrameInPlay, plain, renderScale)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(300)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
}

// The main menu over the stage, as a player waits on it between runs.
void RenderedMenuFrame(benchmark::State& state) {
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

}  // namespace

int main(int argc, char** argv) {
  Register("InPlay/AllExtras", "");
  Register("InPlay/SoftwareDefaults", "foam,outlines");
  for (const char* extra : {"foam", "outlines", "waves", "sky", "floaters"})
    Register((std::string("InPlay/Without_") + extra).c_str(), extra);
  Register("InPlay/NoExtras", "all");
  Register("InPlay/AllExtras_Scale75", "", 0.75f);
  Register("InPlay/AllExtras_Scale50", "", 0.5f);
  benchmark::RegisterBenchmark("Menu/OverTheStage", RenderedMenuFrame)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(300)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
