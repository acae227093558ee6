// The game in a window without its data: the message of what is missing stays on screen
// until the window closes (here: the frame limit), and the exit code says it failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/PictureCheck.h"
#include "support/HeadlessApp.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using test::Picture;
using test::PixelRect;
using test::Rgb;

// The message's yellow text.
bool MessageYellow(Rgb c) { return c.r > 200 && c.g > 180 && c.b < 160; }

TEST(ProblemScreen, AWindowWithoutGameDataShowsWhatIsMissingUntilClosedAndExitsWithCodeThree) {
  const fs::path folder = test::TestDataDir("ProblemScreen");
  const fs::path shot = folder / "problem.png";
  // A long folder name, as an installed game's path can be, must still wrap inside the view.
  const fs::path nowhere = folder / "a-folder-with-a-rather-long-name/that-holds/no-game-data-at-all";
  const auto [status, output] = test::RunCommand("VELTO_ASSET_DIR=" + nowhere.string() + " timeout 120 " +
                                                 VELTO_EXECUTABLE + " --windowed --mute --frames 90 --screenshot " +
                                                 shot.string() + " --data-dir " + (folder / "data").string());
  EXPECT_EQ(status, 3) << output;
  const Picture picture = Picture::Load(shot.string());
  ASSERT_FALSE(picture.empty()) << "no picture of the last frame:\n" << output;
  const int w = picture.width(), h = picture.height();
  // The message hangs from the upper third; the lower part of the view stays empty.
  EXPECT_GT(picture.Count({0, 0, w, h * 3 / 5}, MessageYellow), 500) << "the message is not on screen at the end";
  EXPECT_EQ(picture.Count({0, h * 3 / 5, w, h}, MessageYellow), 0) << "something else was drawn below the message";
  for (const PixelRect edge : {PixelRect{0, 0, 6, h}, PixelRect{w - 6, 0, w, h}})
    EXPECT_EQ(picture.Count(edge, MessageYellow), 0) << "the message runs off the side at " << edge;
}

}  // namespace
}  // namespace velto
