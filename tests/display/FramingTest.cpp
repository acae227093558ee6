// What the camera shows of the player's ball, in rendered frames of the whole game: on
// the menu it stands clear of the cards, in play it stays in view at the track's edges
// and under the HUD on a launch pad. Pictures go under test-output/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/BallFactory.h"
#include "display/ScreenshotFixture.h"
#include "gameplay/CameraMovement.h"
#include "platform/CameraProjection.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

using namespace test;

std::ostream& operator<<(std::ostream& out, Vec2 v) { return out << "(" << v.x << ", " << v.y << ")"; }

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class Framing : public ScreenshotTest {
 protected:
  Framing() : ScreenshotTest("framing") {}

  // The square round the player's ball as the main camera draws it, in view pixels.
  PixelRect BallOnScreen() {
    Transform& ball = player().transform();
    const Vec2 view(static_cast<float>(app().renderer().view().width), static_cast<float>(app().renderer().view().height));
    const ViewPoint centre = ProjectToView(*gm().cam, ball.position(), view);
    const float radius = content::kBallRadius * ball.lossyScale().x * centre.pixelsPerUnit;
    return {static_cast<int>(centre.pixels.x - radius), static_cast<int>(centre.pixels.y - radius),
            static_cast<int>(centre.pixels.x + radius), static_cast<int>(centre.pixels.y + radius)};
  }
  PixelRect ViewArea() { return {0, 0, app().renderer().view().width, app().renderer().view().height}; }
  static bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
  }
};

struct MenuCase {
  const char* name;
  int level;
  int upgradeLevel;  // the starting letter + 1: a later letter is a bigger ball
  int cameraType;
};

class MenuFraming : public Framing, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuFraming, TheBallStandsInViewClearOfTheCards) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  const MenuCase& c = GetParam();
  StoreReturningPlayer();
  UserData profile = UserData::Load();
  profile.level = c.level;
  profile.upgradeLevel = c.upgradeLevel;
  profile.Save();
  BootToMenu();
  // The remote value lands after the boot, as a fetch would; the next stage's camera takes it.
  gm().cameraType = c.cameraType;
  gm().camMove->ResetCamera();
  ui().uiMenu->EnableUI();
  app().RunSeconds(0.8);
  Shot(std::string("menu-ball-") + c.name + ".png");
  const PixelRect ball = BallOnScreen();
  EXPECT_TRUE(Inside(ball, ViewArea())) << "the ball at " << ball;
  for (const char* card : {"StageStrip", "FirstStrip", "UpgradeGroup", "Play", "Level", "Coins", "Shop", "Daily"})
    if (GameObject* shown = FindShown(*ui().mainMenu, card))
      EXPECT_FALSE(Overlap(ball, ViewRectOf(*shown))) << "the ball at " << ball << " is under " << card << " at "
                                                      << ViewRectOf(*shown);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuFraming,
                         ::testing::Values(MenuCase{"first", 1, 1, 0}, MenuCase{"later", 12, 9, 0},
                                           MenuCase{"far", 7, 1, 1}, MenuCase{"high", 7, 1, 2},
                                           MenuCase{"everyLetter", 30, 26, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velto
