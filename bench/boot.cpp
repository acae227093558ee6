// CPU time of a boot as a player starts the game, in a window (run under Xvfb, e.g.
// LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/boot):
// to the first presented frame and to the first frame that shows the main menu, beside a
// bare window with a GL context and one swap. Each boot is a fresh process, so what a
// process does once (baking the font atlas, reading fonts and shaders) is counted the
// way a player pays it; the figure is the process's CPU time from its start, all threads,
// the GL driver's included. The game runs on a simulated clock of a quarter second a
// frame, so the boot's scripted waits (the loading screen's pauses, seconds long) pass in a
// few frames instead of a frame per sixtieth: they are counted out but for those few. On
// a loaded machine add --benchmark_enable_random_interleaving=true, so they take turns.
// The game's own executable is timed too, as a player starts it (velto --quit-at-menu, on
// the wall clock, its waits at their real length), once with the driver's shader cache as
// it stands and once with an empty one. Every boot is paired with a bare window booted
// just before it: `x_bare` is their ratio, which holds still while the machine's load moves.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Budget.h"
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

std::filesystem::path Self() { return std::filesystem::read_symlink("/proc/self/exe"); }

// Starts this program again as a child that boots `what` and prints its CPU milliseconds.
double BootInChild(const std::string& what) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string self = Self().string();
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

// A data folder of a returning player, so the game boots to the menu.
std::string ReturningPlayerFolder() {
  const auto folder = std::filesystem::temp_directory_path() / ("velto-boot-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  velto::AppConfig config = velto::bench::HeadlessConfig();
  config.dataDir = folder.string();
  velto::log::SetConsole(false);
  velto::Application app(config);
  velto::bench::StoreReturningPlayer();
  return folder.string();
}

// The game's executable, booted to its menu; its CPU milliseconds (all threads, from the
// kernel's accounts), or a negative on failure. `cold`: the driver's shader cache is empty.
double BootTheGame(bool cold) {
  static const std::string data = ReturningPlayerFolder();
  const std::string game = (Self().parent_path().parent_path() / "velto").string();
  const auto cache = std::filesystem::path(data) / "shader-cache";
  std::filesystem::remove_all(cache);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("MESA_SHADER_CACHE")) env.emplace_back(*e);
  if (cold) env.push_back("MESA_SHADER_CACHE_DIR=" + cache.string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv = {game, "--windowed", "--mute", "--quit-at-menu", "--data-dir", data};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, game.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Boot(const std::string& what) {
  if (what == "game") return BootTheGame(false);
  if (what == "game-cold") return BootTheGame(true);
  return BootInChild(what);
}

void TimeBoots(benchmark::State& state, const std::string& what) {
  for (auto _ : state) {
    const double bare = what == "bare" ? 0 : BootInChild("bare");
    const double milliseconds = Boot(what);
    if (milliseconds < 0 || bare < 0) {
      state.SkipWithError("the boot failed (no display? run under xvfb-run)");
      return;
    }
    state.SetIterationTime(milliseconds * 1e-3);
    if (bare > 0) state.counters["x_bare"] = milliseconds / bare;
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
  using velto::bench::AddBudget;
  Register("Boot/BareWindowOneSwap", "bare");
  Register("Boot/ToFirstFrame", "first-frame");
  Register("Boot/ToMenuFrame", "menu");
  Register("Boot/GameToMenu", "game");
  Register("Boot/GameToMenuColdShaderCache", "game-cold");
  AddBudget({.benchmark = "Boot/ToFirstFrame", .counter = "x_bare", .limit = 1.5});
  AddBudget({.benchmark = "Boot/ToMenuFrame", .counter = "x_bare", .limit = 3.0});
  AddBudget({.benchmark = "Boot/GameToMenu/", .counter = "x_bare", .limit = 3.0});
  return velto::bench::RunWithBudgets(argc, argv);
}
