// CPU time of a boot as a player starts the game, in a window (run under Xvfb, e.g.
// LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/boot):
// to the first presented frame and to the first frame that shows the main menu, beside a
// bare window with a GL context and one swap. Each boot is a fresh process, so what a
// process does once (baking the font atlas, reading fonts and shaders) is counted the
// way a player pays it; the figure is the process's CPU time from its start, all threads,
// the GL driver's included. The game runs on a simulated clock of a quarter second a
// frame, so the boot's scripted waits (the loading screen's pauses, seconds long) pass in a
// few frames instead of a frame per sixtieth: they are counted out but for those few. On
// a loaded machine add --benchmark_enable_random_interleaving=true, so the three take turns.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "platform/Window.h"

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--boot-child=";

double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

velto::AppConfig WindowedConfig() {
  velto::AppConfig config;
  config.simulatedClock = true;
  config.simulatedFrameSeconds = 0.25;
  return config;
}

bool MenuShown() {
  auto* ui = velto::UIManager::Instance();
  return ui->mainMenu && ui->mainMenu->activeInHierarchy();
}

// What one child process boots; the CPU milliseconds it took, or a negative on failure.
double BootInThisProcess(const std::string& what) {
  velto::log::SetConsole(false);
  if (what == "bare") {
    velto::WindowConfig window;
    window.vsync = false;
    auto bare = velto::Window::Create(window);
    if (!bare) return -1;
    bare->Present();
    return ProcessCpuMilliseconds();
  }
  velto::Application app(WindowedConfig());
  if (!app.hasWindow()) return -1;
  velto::bench::StoreReturningPlayer();
  velto::SetUpGameScene(app);
  if (what == "first-frame") {
    app.Frame();
    return ProcessCpuMilliseconds();
  }
  if (what == "menu" && app.RunUntil(MenuShown, 30.0)) return ProcessCpuMilliseconds();
  return -1;
}

// Starts this program again as a child that boots `what` and prints its CPU milliseconds.
double BootInChild(const std::string& what) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = kChildFlag + what;
  char* args[] = {const_cast<char*>(self.c_str()), flag.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double milliseconds = -1;
  if (FILE* reader = fdopen(out[0], "r")) {
    if (std::fscanf(reader, "%lf", &milliseconds) != 1) milliseconds = -1;
    std::fclose(reader);
  }
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? milliseconds : -1;
}

void TimeBoots(benchmark::State& state, const std::string& what) {
  for (auto _ : state) {
    const double milliseconds = BootInChild(what);
    if (milliseconds < 0) {
      state.SkipWithError("the boot failed (no display? run under xvfb-run)");
      return;
    }
    state.SetIterationTime(milliseconds * 1e-3);
  }
}

void Register(const char* name, const char* what) {
  benchmark::RegisterBenchmark(name, TimeBoots, std::string(what))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first.starts_with(kChildFlag)) {
    const double milliseconds = BootInThisProcess(first.substr(std::string(kChildFlag).size()));
    std::printf("%.3f\n", milliseconds);
    std::fflush(stdout);
    return milliseconds < 0 ? 1 : 0;
  }
  Register("Boot/BareWindowOneSwap", "bare");
  Register("Boot/ToFirstFrame", "first-frame");
  Register("Boot/ToMenuFrame", "menu");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
