// Screenshots of stages in play, written under the build tree for people to look at: at
// the start, during a run after merges and over the finish holes, and a moment into the
// run of early, middle and late stages and of bonus stages, each in its theme.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/StageTheme.h"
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

struct ShownStage {
  bool bonus;
  int number;
};

class ThemedStage : public StageScreenshots, public ::testing::WithParamInterface<ShownStage> {};

TEST_P(ThemedStage, ShowsItsLayoutInItsColours) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  const ShownStage stage = GetParam();
  BootToMenu();
  // Bonus stage k follows level 3 + 5k.
  gm().SetBonusLevel(stage.bonus);
  gm().SetLevel(stage.bonus ? 3 + 5 * stage.number : stage.number);
  RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
  ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 10.0));
  ASSERT_TRUE(gm().LevelController);
  const Camera* camera = scene().FindFirst<Camera>();
  ASSERT_NE(camera, nullptr);
  const auto* theme = level().gameObject().GetComponent<content::StageTheme>();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(camera->background, Color::FromHex(theme->colors.sky)) << "the sky is not the stage's own";
  ui().SetActiveTutorial(true);  // what the menu's Play does: the HUD over the stage in play
  // Before the first launch pad of a bonus stage, so the ball is on the track.
  const float shotZ = stage.bonus ? 10.0f : 30.0f;
  EXPECT_TRUE(PlayUntil([&] { return player().transform().position().z > shotZ; }, 20.0)) << "the run did not start";
  Shot(std::string(stage.bonus ? "bonus-" : "stage-") + std::to_string(stage.number) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Sample, ThemedStage,
                         ::testing::Values(ShownStage{false, 1}, ShownStage{false, 10}, ShownStage{false, 50},
                                           ShownStage{false, 100}, ShownStage{false, 150}, ShownStage{true, 1},
                                           ShownStage{true, 30}),
                         [](const auto& row) {
                           return (row.param.bonus ? "Bonus" : "Stage") + std::to_string(row.param.number);
                         });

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
