#pragma once
// The whole game in a real window on the simulated clock, with pictures of it written
// under the build tree (test-output/screenshots/) for people to look at, and read back
// for the test to check what they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/PictureCheck.h"
#include "support/GameFixture.h"

namespace velto::test {

inline AppConfig WindowedConfig(const std::string& folder) {
  AppConfig config = HeadlessConfig(TestDataDir(folder));
  config.headless = false;
  config.simulatedClock = true;
  return config;
}

class ScreenshotTest : public GameTest {
 protected:
  explicit ScreenshotTest(const std::string& folder) : GameTest(WindowedConfig(folder)) {}

  // Writes the picture and reads it back; an empty picture (and a failure) when it could not.
  Picture Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    std::filesystem::create_directories(path.parent_path());
    if (!app().renderer().SaveScreenshot(path.string())) ADD_FAILURE() << "not written: " << path;
    Picture picture = Picture::Load(path.string());
    if (picture.empty()) ADD_FAILURE() << "cannot read " << path;
    return picture;
  }

  // The view rectangle of the named element shown on a screen; empty (and a failure)
  // when the screen does not show it.
  PixelRect On(const Ref<GameObject>& screen, const std::string& name) {
    GameObject* found = screen ? FindShown(*screen, name) : nullptr;
    if (!found) {
      ADD_FAILURE() << "no " << name << " shown on " << (screen ? screen->name : std::string("a missing screen"));
      return {};
    }
    return ViewRectOf(*found);
  }
  // The named element of a screen shows the colour over at least `share` of its rectangle.
  void ExpectColour(const Picture& shot, const Ref<GameObject>& screen, const std::string& name,
                    const PixelTest& test, double share) {
    EXPECT_TRUE(Shows(shot, On(screen, name), test, share)) << name;
  }
  // The named label of a screen shows its glyphs.
  void ExpectText(const Picture& shot, const Ref<GameObject>& screen, const std::string& name, double share = 0.04) {
    EXPECT_TRUE(HasInk(shot, On(screen, name), share)) << name;
  }
};

}  // namespace velto::test
