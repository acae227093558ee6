// The screen optimizer on a headless application whose simulated clock plays the part of
// a device of a given speed: the measuring phase, the one automatic drop, the fixed
// steps and the debug read-outs.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "services/ScreenOptimizer.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

// Runs the screen optimizer under a simulated clock whose fixed frame length stands for a device's
// speed, then checks the render resolution, counters and label texts it leaves behind. The
// automatic path is to add the component, let its clock t run, call CheckFPS and step on: once t
// has reached three, the resolution is set and scrn turns true. The fixed steps skip that wait and
// take effect at the call.
AppConfig AtFramesPerSecond(double fps) {
  AppConfig config = test::HeadlessConfig();
  config.simulatedFrameSeconds = 1.0 / fps;
  return config;
}

class ScreenOptimizerTest : public ::testing::Test {
 protected:
  // The rate must be known here because app_ is built from it. Plain tests take the default, a
  // frame of 1/60 s; the slow-device suite passes its own.
  explicit ScreenOptimizerTest(double fps = 60.0) : app_(AtFramesPerSecond(fps)) {}

  ScreenOptimizer& Add() {
    GameObject& object = app_.scene().CreateObject("Screen Optimizer");
    optimizer_ = object.AddComponent<ScreenOptimizer>();
    return *optimizer_;
  }
  ScreenText& Label(const char* name) { return *app_.scene().CreateObject(name).AddComponent<ScreenText>(); }
  Application& app() { return app_.app; }
  PixelSize resolution() { return app().renderer().renderResolution(); }

  test::HeadlessApp app_;
  ScreenOptimizer* optimizer_ = nullptr;
};

TEST_F(ScreenOptimizerTest, AtSixtyFramesTheChangeComesWhenTheDoubledClockReachesThreeAndKeepsFullSize) {
  ScreenOptimizer& optimizer = Add();
  app().RunSeconds(1.0);
  EXPECT_EQ(optimizer.scrWidth, 540);
  EXPECT_EQ(optimizer.scrHeight, 960);
  optimizer.CheckFPS();
  // From here t advances two frames per frame: 1 s + 2 x 0.9 s is still short of 3.
  app().RunSeconds(0.9);
  EXPECT_FALSE(optimizer.scrn);
  EXPECT_TRUE(optimizer.checkFPS);
  app().RunSeconds(0.2);
  EXPECT_TRUE(optimizer.scrn);
  EXPECT_FALSE(optimizer.checkFPS);
  EXPECT_NEAR(optimizer.fps, 60.0f, 0.5f);
  EXPECT_EQ(resolution(), (PixelSize{540, 960}));
  // The quotient of aFps and fCount is the average over the samples taken, while fps is the latest
  // smoothed estimate.
  EXPECT_NEAR(optimizer.aFps / static_cast<float>(optimizer.fCount), 60.0f, 1.0f);
}

// t passes three here and nothing changes, so elapsed time alone does not start the drop: CheckFPS
// has to be called as well.
TEST_F(ScreenOptimizerTest, WithoutCheckFpsItOnlyMeasures) {
  ScreenOptimizer& optimizer = Add();
  app().RunSeconds(5.0);
  EXPECT_NEAR(optimizer.t, 5.0f, 0.05f);
  EXPECT_FALSE(optimizer.scrn);
  EXPECT_EQ(optimizer.fCount, 0);
  EXPECT_EQ(resolution(), (PixelSize{540, 960}));
}

// A slow device: the measuring phase starts well after the first 3 s, so the change comes
// on the very next frame, from the smoothed estimate of that moment.
struct SlowDevice {
  double fps;
  float lowestScale, highestScale;  // rounding the estimate up may add one frame per second
};

class SlowDeviceTest : public ScreenOptimizerTest, public ::testing::WithParamInterface<SlowDevice> {
 protected:
  // The test framework sets the parameter before it constructs the fixture, so GetParam can be
  // read this early.
  SlowDeviceTest() : ScreenOptimizerTest(GetParam().fps) {}
};

TEST_P(SlowDeviceTest, DropsTheResolutionInProportionOnTheNextFrame) {
  ScreenOptimizer& optimizer = Add();
  app().RunSeconds(10.0);
  optimizer.CheckFPS();
  app().RunFrames(1);
  ASSERT_TRUE(optimizer.scrn);
  EXPECT_EQ(optimizer.fCount, 1);
  const PixelSize size = resolution();
  // At 20 fps the bounds are 540 x 20/30 = 360 and 540 x 21/30 = 378.
  EXPECT_GE(size.width, static_cast<int>(540 * GetParam().lowestScale));
  EXPECT_LE(size.width, static_cast<int>(std::ceil(540 * GetParam().highestScale)));
  EXPECT_NEAR(static_cast<float>(size.height) / static_cast<float>(size.width), 960.0f / 540.0f, 0.01f);
  // The change is made once: a later CheckFPS starts nothing.
  optimizer.CheckFPS();
  app().RunSeconds(1.0);
  EXPECT_FALSE(optimizer.checkFPS);
  EXPECT_EQ(optimizer.fCount, 1);
  EXPECT_EQ(resolution(), size);
}

// The expected scale is the rate divided by 30, held between 0.4 and 1: 24 fps gives 0.8, 5 fps
// would give about 0.17 but stays at 0.4, and 40 fps stays at full size.
INSTANTIATE_TEST_SUITE_P(Rates, SlowDeviceTest,
                         ::testing::Values(SlowDevice{20.0, 20.0f / 30, 21.0f / 30}, SlowDevice{24.0, 0.8f, 25.0f / 30},
                                           SlowDevice{15.0, 0.5f, 16.0f / 30}, SlowDevice{12.0, 0.4f, 13.0f / 30},
                                           SlowDevice{5.0, 0.4f, 0.4f}, SlowDevice{40.0, 1.0f, 1.0f}),
                         [](const auto& rate) { return std::to_string(static_cast<int>(rate.param.fps)) + "fps"; });

// t has passed three before time stops, so the change is still due on the first frame after
// CheckFPS. An estimate above 1000 must not enlarge the picture: the scale stops at 1.
TEST_F(ScreenOptimizerTest, WithTimeStoppedTheEstimateRisesAndTheFullSizeStays) {
  ScreenOptimizer& optimizer = Add();
  app().RunSeconds(4.0);
  app().time().SetTimeScale(0.0f);
  app().RunSeconds(2.0);
  optimizer.CheckFPS();
  app().RunFrames(1);
  EXPECT_TRUE(optimizer.scrn);
  EXPECT_GT(optimizer.fps, 1000.0f);
  EXPECT_EQ(resolution(), (PixelSize{540, 960}));
}

struct FixedStep {
  void (ScreenOptimizer::*change)();
  PixelSize size;
  const char* readOut;
};

class FixedStepTest : public ScreenOptimizerTest, public ::testing::WithParamInterface<FixedStep> {};

TEST_P(FixedStepTest, ScalesTheFullSizeOfATallPhoneAndShowsIt) {
  ScreenOptimizer& optimizer = Add();
  optimizer.resoAfter = &Label("ResoAfter");
  // One frame runs first because the component fills scrWidth and scrHeight itself while running;
  // a size set earlier could be overwritten.
  app().RunFrames(1);
  optimizer.scrWidth = 1080;
  optimizer.scrHeight = 2340;
  (optimizer.*GetParam().change)();
  EXPECT_EQ(resolution(), GetParam().size);
  EXPECT_EQ(optimizer.resoAfter->text, GetParam().readOut);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FixedStepTest,
    ::testing::Values(FixedStep{&ScreenOptimizer::ChangeResolution50, {540, 1170}, "ResoAfter\n540x1170\n50%"},
                      FixedStep{&ScreenOptimizer::ChangeResolutionTo75, {810, 1755}, "ResoAfter\n810x1755\n75%"},
                      FixedStep{&ScreenOptimizer::ChangeResolutionNormal, {1080, 2340}, "ResoAfter\n1080x2340\n100%"}));

TEST_F(ScreenOptimizerTest, FixedStepsStillWorkAfterTheAutomaticChange) {
  ScreenOptimizer& optimizer = Add();
  app().RunSeconds(3.5);
  optimizer.CheckFPS();
  app().RunFrames(1);
  optimizer.ChangeResolution50();
  EXPECT_EQ(resolution(), (PixelSize{270, 480}));
  // A further second of frames shows that the automatic change does not come back and undo the
  // fixed step. The return to 540x960 below shows that steps scale the stored full size, not the
  // current 270x480.
  app().RunSeconds(1.0);
  EXPECT_EQ(resolution(), (PixelSize{270, 480}));
  optimizer.ChangeResolutionNormal();
  EXPECT_EQ(resolution(), (PixelSize{540, 960}));
}

TEST_F(ScreenOptimizerTest, DebugLabelsShowTheMeasurements) {
  ScreenOptimizer& optimizer = Add();
  optimizer.fpsText = &Label("FPS");
  optimizer.avgFpsText = &Label("Average");
  optimizer.reso = &Label("Reso");
  optimizer.resoAfter = &Label("ResoAfter");
  app().RunSeconds(3.5);
  EXPECT_EQ(optimizer.reso->text, "Resolution\n540x960");
  // The smoothed estimate sits a hair either side of 60 and is rounded up.
  EXPECT_TRUE(optimizer.fpsText->text == "FPS: 60" || optimizer.fpsText->text == "FPS: 61") << optimizer.fpsText->text;
  EXPECT_EQ(optimizer.avgFpsText->text, "");
  optimizer.CheckFPS();
  app().RunFrames(1);
  // Searching backwards from position 0 is a prefix test, so an average of 60 or 61 passes.
  EXPECT_EQ(optimizer.avgFpsText->text.rfind("AVGFPS:\n6", 0), 0u) << optimizer.avgFpsText->text;
  // The automatic change writes no percentage line, unlike the fixed steps.
  EXPECT_EQ(optimizer.resoAfter->text, "ResoAfter\n540x960");
}

// The label goes away while the optimizer still refers to it, and the frames after that cover both
// the measuring phase and the change itself.
TEST_F(ScreenOptimizerTest, ALabelDestroyedMeanwhileIsSkipped) {
  ScreenOptimizer& optimizer = Add();
  ScreenText& label = Label("FPS");
  optimizer.fpsText = &label;
  app().RunFrames(2);
  app().scene().Destroy(label.gameObject());
  app().RunSeconds(1.0);
  optimizer.CheckFPS();
  app().RunSeconds(3.0);
  EXPECT_TRUE(optimizer.scrn);
}

}  // namespace
}  // namespace velto
