// Screenshots of a stage in play, written under the build tree for people to look at:
// at the start, during a run after merges, and over the finish holes.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/VisualExtras.h"
#include "gameplay/WaterBob.h"
#include "services/Autopilot.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

AppConfig WindowedConfig() {
  // A folder per test, so that tests run side by side do not clear each other's.
  AppConfig config = test::HeadlessConfig(test::TestDataDir(
      std::string("stage-screenshots-") + testing::UnitTest::GetInstance()->current_test_info()->name()));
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

// The third stage opens on a water gap: waves, a swim ring and, with the extras a
// hardware GPU gets, foam along the track and outlines on every edge.
TEST_F(StageScreenshots, WaterWithItsExtras) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  content::VisualExtras& extras = content::VisualExtras::Current();
  const content::VisualExtras saved = extras;
  extras.offscreenOnSoftware = true;
  Boot();
  extras = saved;
  gm().SetLevel(3);
  RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
  ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 5.0));
  StartRun();
  ASSERT_TRUE(PlayUntil([&] { return player().transform().position().z > 8.0f; }, 10.0));
  ASSERT_GT(app().scene().Count<WaterBob>(), 0) << "the water gaps carry swim rings";
  Shot("stage-water.png");
  EXPECT_TRUE(app().renderer().lastFrameStats().offscreen) << "foam and outlines were asked for";
}

}  // namespace
}  // namespace velto
