// The renderer pieces that need no display: the letterbox rule and the null renderer.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Renderer.h"

namespace velto {
namespace {

struct LetterboxCase {
  int windowWidth, windowHeight;
  ViewRect expected;
};

class Letterbox : public testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, IsTheLargestCentredPortraitRect) {
  const auto& c = GetParam();
  const ViewRect v = LetterboxView(c.windowWidth, c.windowHeight);
  EXPECT_EQ(v.x, c.expected.x);
  EXPECT_EQ(v.y, c.expected.y);
  EXPECT_EQ(v.width, c.expected.width);
  EXPECT_EQ(v.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Letterbox,
    testing::Values(LetterboxCase{540, 960, {0, 0, 540, 960}}, LetterboxCase{1080, 1920, {0, 0, 1080, 1920}},
                    // Landscape desktop: bars left and right.
                    LetterboxCase{1920, 1080, {656, 0, 607, 1080}}, LetterboxCase{1000, 1000, {219, 0, 562, 1000}},
                    // A tall phone: bars above and below.
                    LetterboxCase{1080, 2400, {0, 240, 1080, 1920}}, LetterboxCase{0, 960, {0, 0, 0, 0}}));

TEST(NullRenderer, DrawsNothingAndSaysWhyThereIsNoScreenshot) {
  log::ClearRecent();
  const auto renderer = CreateNullRenderer();
  EXPECT_FALSE(renderer->SaveScreenshot("shot.png"));
  EXPECT_TRUE(log::Contains("no renderer: headless run"));
  EXPECT_EQ(renderer->view().width, 540);
  EXPECT_EQ(renderer->view().height, 960);
}

}  // namespace
}  // namespace velto
