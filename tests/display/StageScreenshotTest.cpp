// Screenshots of stages in play, written under the build tree for people to look at: at
// the start, during a run after merges and over the finish holes, and a moment into the
// run of early, middle and late stages and of bonus stages, each checked for its theme's
// horizon above the track and its floor below the ball.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/StageTheme.h"
#include "content/VisualExtras.h"
#include "gameplay/WaterBob.h"
#include "display/ScreenshotFixture.h"
#include "pilot/Autopilot.h"

namespace velto {
namespace {

using namespace test;

// A folder per test, so that tests run side by side do not clear each other's.
std::string FolderOfThisTest() {
  return std::string("stage-screenshots-") + testing::UnitTest::GetInstance()->current_test_info()->name();
}

class StageScreenshots : public ScreenshotTest {
 protected:
  StageScreenshots() : ScreenshotTest(FolderOfThisTest()) {}

  const content::StageColors& Theme() { return level().gameObject().GetComponent<content::StageTheme>()->colors; }

  // Beside the far end of the track, below the HUD, the view shows the stage's horizon;
  // below the ball, its floor.
  void ExpectStageColours(const Picture& shot) {
    const content::StageColors& theme = Theme();
    const int side = shot.width() / 8;
    const PixelRect left = shot.Whole().Band(0.13, 0.2), right = shot.Whole().Band(0.22, 0.27);  // the pause button
    for (const PixelRect corner : {PixelRect{0, left.y0, side, left.y1}, PixelRect{right.x1 - side, right.y0, right.x1, right.y1}})
      EXPECT_TRUE(Shows(shot, corner, Near(theme.horizon, 12), 0.9)) << "the horizon";
    const PixelRect floor = shot.Whole().Band(0.82, 1.0).Inset(20);
    const PixelTest near = Near(theme.floor[0], 25), far = Near(theme.floor[1], 25);
    const auto floorColour = [&](Rgb c) { return near(c) || far(c); };
    EXPECT_TRUE(Shows(shot, floor, floorColour, 0.6)) << "the floor";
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
  ExpectStageColours(Shot("stage-start.png"));

  StartRun();
  ASSERT_TRUE(PlayUntil([&] { return playerBall().currText >= 2; }, 40.0)) << "the ball made no merges";
  app().RunFrames(8);
  const Picture merged = Shot("run-after-merges.png");
  ExpectText(merged, ui().gameplay, "Level");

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
  ExpectStageColours(Shot(std::string(stage.bonus ? "bonus-" : "stage-") + std::to_string(stage.number) + ".png"));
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
  BootToMenu();
  extras = saved;
  gm().SetLevel(3);
  RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
  ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 5.0));
  ui().SetActiveTutorial(true);
  ASSERT_TRUE(PlayUntil([&] { return player().transform().position().z > 8.0f; }, 10.0));
  ASSERT_GT(app().scene().Count<WaterBob>(), 0) << "the water gaps carry swim rings";
  const Picture shot = Shot("stage-water.png");
  // The first gap lies left of the track, between the HUD and the ball.
  const PixelRect gap = shot.Whole().Band(0.18, 0.3);
  EXPECT_TRUE(Shows(shot, {0, gap.y0, shot.width() / 2, gap.y1}, Watery, 0.06)) << "the water gap";
  EXPECT_TRUE(app().renderer().lastFrameStats().offscreen) << "foam and outlines were asked for";
}

}  // namespace
}  // namespace velto
