// The game on a desktop, seen as the desktop sees it: the window's class matches the
// desktop entry's StartupWMClass and the window carries an icon; a second copy started
// from a desktop (no terminal) says in a message box that the game is already running,
// while one started from a terminal or headless only prints the line and ends.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/HeadlessApp.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// The line of `xwininfo -root -tree` naming a window with this title; empty when none
// shows within `seconds`.
std::string WaitForWindow(const std::string& title, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    const auto [status, tree] = test::RunCommand("xwininfo -root -tree");
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\"" + title + "\"") != std::string::npos) return line;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < end);
  return "";
}

// The window id ("0x600002") at the start of such a line.
std::string WindowId(const std::string& line) {
  const std::size_t start = line.find("0x");
  return line.substr(start, line.find(' ', start) - start);
}

std::string StartupWMClass() {
  std::ifstream in(fs::path(VELTO_SOURCE_DIR) / "packaging/org.velto.Velto.desktop");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("StartupWMClass=", 0) == 0) return line.substr(15);
  return "";
}

TEST(Desktop, TheWindowsClassIsTheDesktopEntrysAndItCarriesAnIcon) {
  const std::string wmClass = StartupWMClass();
  ASSERT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";
  test::GameProcess game({"--windowed", "--mute", "--seconds", "120", "--data-dir", test::TestDataDir("DesktopWindow")});
  ASSERT_TRUE(game.WaitForLine("Window open with", 60)) << game.output();
  const std::string window = WaitForWindow("Velto", 30);
  ASSERT_FALSE(window.empty()) << "no window titled Velto";
  const std::string id = WindowId(window);
  const auto [classStatus, classes] = test::RunCommand("xprop -id " + id + " WM_CLASS");
  EXPECT_NE(classes.find("\"" + wmClass + "\", \"" + wmClass + "\""), std::string::npos) << classes;
  const auto [iconStatus, icon] = test::RunCommand("xprop -id " + id + " _NET_WM_ICON | head -c 300");
  EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << "the window has no icon of the game: " << icon;
  EXPECT_EQ(game.output().find("window icon"), std::string::npos) << game.output();
}

struct SecondCopyCase {
  const char* name;
  const char* wrap;  // the command line, {game} standing for the second copy's
  const char* flags;
};

class DesktopSecondCopy : public ::testing::TestWithParam<SecondCopyCase> {};

// From a terminal (a pseudo-terminal made by script) or headless, the second copy prints
// its line and ends with code 1 at once: a box would hold it until the timeout (124).
TEST_P(DesktopSecondCopy, OnlyTheLineWhereAPlayerCanReadIt) {
  const std::string folder = test::TestDataDir("DesktopSecondCopy");
  test::HeadlessApp first(test::HeadlessConfig(folder));
  std::string command = GetParam().wrap;
  const std::string game = std::string(VELTO_EXECUTABLE) + " --mute --frames 30 " + GetParam().flags + " --data-dir " + folder;
  command.replace(command.find("{game}"), 6, game);
  const auto [status, output] = test::RunCommand("timeout 30 " + command);
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("Velto is already running with the data folder " + folder), std::string::npos) << output;
  EXPECT_TRUE(WaitForWindow("Velto is already running", 0).empty()) << "a box was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DesktopSecondCopy,
    ::testing::Values(SecondCopyCase{"FromATerminal", "script -qefc '{game}' /dev/null", "--windowed"},
                      SecondCopyCase{"HeadlessWithoutATerminal", "{game} </dev/null", "--headless"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DesktopSecondCopyBox, FromADesktopABoxSaysTheGameIsAlreadyRunning) {
  const std::string folder = test::TestDataDir("DesktopSecondCopyBox");
  test::HeadlessApp first(test::HeadlessConfig(folder));
  // Both streams go to a pipe here, as they go to the session's journal from a desktop.
  test::GameProcess second({"--windowed", "--mute", "--frames", "30", "--data-dir", folder});
  const std::string box = WaitForWindow("Velto is already running", 30);
  ASSERT_FALSE(box.empty()) << "no message box";
  // The box belongs to a process of its own; cutting its connection to the display
  // closes it as a player's click would, and the game then ends.
  test::RunCommand("xkill -id " + WindowId(box));
  const int status = second.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << second.output();
  EXPECT_NE(second.output().find("Velto is already running with the data folder " + folder), std::string::npos)
      << "the log line is gone: " << second.output();
}

}  // namespace
}  // namespace velto
