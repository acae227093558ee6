// The game in a window without its data: the message of what is missing stays on screen
// until the window closes (here: the frame limit), and the exit code says it failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "support/HeadlessApp.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Pixels of the message's yellow text within rows [top, bottom) of the picture.
int YellowPixels(const stbi_uc* pixels, int width, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x) {
      const stbi_uc* p = pixels + (y * width + x) * 4;
      if (p[0] > 200 && p[1] > 180 && p[2] < 160) ++count;
    }
  return count;
}

TEST(ProblemScreen, AWindowWithoutGameDataShowsWhatIsMissingUntilClosedAndExitsWithCodeThree) {
  const fs::path folder = test::TestDataDir("ProblemScreen");
  const fs::path shot = folder / "problem.png";
  const auto [status, output] = test::RunCommand("VELTO_ASSET_DIR=" + (folder / "nowhere").string() + " timeout 120 " +
                                                 VELTO_EXECUTABLE + " --windowed --mute --frames 90 --screenshot " +
                                                 shot.string() + " --data-dir " + (folder / "data").string());
  EXPECT_EQ(status, 3) << output;
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(shot.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << "no picture of the last frame:\n" << output;
  EXPECT_GT(YellowPixels(pixels, w, 0, h / 2), 500) << "the message is not on screen at the end";
  EXPECT_EQ(YellowPixels(pixels, w, h / 2, h), 0) << "something else was drawn below the message";
  stbi_image_free(pixels);
}

}  // namespace
}  // namespace velto
