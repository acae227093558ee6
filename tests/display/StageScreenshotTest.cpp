// Screenshots of a stage in play, written under the build tree for people to look at:
// at the start, during a run after merges, and over the finish holes.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/Autopilot.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

AppConfig WindowedConfig() {
  AppConfig config = test::HeadlessConfig(test::TestDataDir("stage-screenshots"));
  config.headless = false;
  config.simulatedClock = true;
  return config;
}

class StageScreenshots : public test::GameTest {
 protected:
  StageScreenshots() : GameTest(WindowedConfig()) {}

  std::string Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    EXPECT_TRUE(app().renderer().SaveScreenshot(path.string())) << path;
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << "a stage picture is not a flat image";
    return path.string();
  }

  // Plays with the autopilot until the condition holds.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    const double end = app().time().realtimeSinceStartup() + seconds;
    while (app().time().realtimeSinceStartup() < end) {
      if (done()) return true;
      pilot.Update();
      app().Frame();
    }
    return done();
  }

  Autopilot pilot{app()};
};

TEST_F(StageScreenshots, StartMergesAndFinish) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunFrames(5);
  Shot("stage-start.png");

  StartRun();
  ASSERT_TRUE(PlayUntil([&] { return playerBall().currText >= 2; }, 40.0)) << "the ball made no merges";
  app().RunFrames(8);
  Shot("run-after-merges.png");

  ASSERT_TRUE(PlayUntil([&] { return player().isFinish; }, 90.0)) << "the ball never reached the finish";
  pilot.Release();
  app().RunSeconds(0.9);
  Shot("finish-holes.png");
}

}  // namespace
}  // namespace velto
