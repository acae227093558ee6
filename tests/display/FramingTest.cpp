// What the camera shows of the player's ball, in rendered frames of the whole game: on
// the menu it stands clear of the cards, in play it stays in view at the track's edges
// and under the HUD on a launch pad. Pictures go under test-output/screenshots/.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "content/BallFactory.h"
#include "display/ScreenshotFixture.h"
#include "gameplay/CameraMovement.h"
#include "pilot/GamePilot.h"
#include "platform/CameraProjection.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

using namespace test;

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
    if (GameObject* shown = FindShown(*ui().mainMenu, card)) {
      EXPECT_FALSE(Overlap(ball, ViewRectOf(*shown))) << "the ball at " << ball << " is under " << card << " at "
                                                      << ViewRectOf(*shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuFraming,
                         ::testing::Values(MenuCase{"first", 1, 1, 0}, MenuCase{"later", 12, 9, 0},
                                           MenuCase{"far", 7, 1, 1}, MenuCase{"high", 7, 1, 2},
                                           MenuCase{"everyLetter", 30, 26, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- in play --------------------------------------------------------------------------

class PlayFraming : public Framing {
 protected:
  void PlayFromMenu(int level) {
    StoreReturningPlayer();
    UserData profile = UserData::Load();
    profile.level = level;
    profile.Save();
    BootToMenu();
    ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME && Idle(); }, 3.0)) << "no run";
  }
  // The HUD's progress bar at the top, in view pixels.
  PixelRect HudBar() { return On(ui().gameplay, "Progress"); }
};

struct EdgeCase {
  const char* name;
  float dragPerFrame;  // view pixels, the way a finger pushes the ball
};

class PlayAtAnEdge : public PlayFraming, public ::testing::WithParamInterface<EdgeCase> {};

// A finger that keeps pushing one way holds the ball against the track's wall.
TEST_P(PlayAtAnEdge, TheBallStaysInView) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  PlayFromMenu(1);
  Input& input = app().input();
  float x = 270.0f;
  input.PointerDown(x, 700.0f);
  PixelRect worst = BallOnScreen();
  for (int frame = 0; frame < 150; ++frame) {
    x += GetParam().dragPerFrame;
    if (x < 30.0f || x > 510.0f) {  // the finger runs out of screen: lift it and start again
      input.PointerUp(x, 700.0f);
      app().Frame();
      x = 270.0f;
      input.PointerDown(x, 700.0f);
    } else {
      input.PointerMove(x, 700.0f);
    }
    app().Frame();
    if (frame < 60) continue;  // the ball is on its way to the wall
    const PixelRect ball = BallOnScreen();
    if (!Inside(ball, ViewArea())) worst = ball;
    ASSERT_TRUE(gm().IsGameplay) << "the run ended at frame " << frame;
  }
  input.PointerUp(x, 700.0f);
  Shot(std::string("play-edge-") + GetParam().name + ".png");
  EXPECT_GT(std::abs(player().transform().position().x), 3.5f) << "the ball never reached the edge";
  EXPECT_TRUE(Inside(worst, ViewArea())) << "the ball left the view at " << worst;
}

INSTANTIATE_TEST_SUITE_P(Edges, PlayAtAnEdge,
                         ::testing::Values(EdgeCase{"left", -12.0f}, EdgeCase{"right", 12.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// Stage 13 has a launch pad on the line the game's own pilot steers.
TEST_F(PlayFraming, ALaunchPadsFlightStaysUnderTheHud) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  PlayFromMenu(13);
  const PixelRect hud = HudBar();
  GamePilot pilot(app(), {.levels = 1});
  float highest = 0.0f;
  int topmost = ViewArea().y1;
  bool shot = false;
  for (int frame = 0; frame < 60 * 60 && gm().IsGameplay && !player().isFinish; ++frame) {
    pilot.Update();
    app().Frame();
    const float y = player().transform().position().y;
    highest = std::max(highest, y);
    topmost = std::min(topmost, BallOnScreen().y0);
    if (y > 4.0f && !shot) shot = !Shot("play-launch-pad.png").empty();
  }
  ASSERT_GT(highest, 3.0f) << "the ball never flew";
  EXPECT_GE(topmost, hud.y1) << "the ball flew over the HUD bar, which ends at " << hud.y1;
}

// ---- a window wider than the game ------------------------------------------------------

AppConfig WideWindowConfig() {
  AppConfig config = WindowedConfig("framing-wide");
  config.windowWidth = 1280;
  config.windowHeight = 720;
  return config;
}

// The whole window as a PNG beside the screenshots, for people to look at.
void WriteWindow(const Picture& window, const std::string& name) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) {
      const Rgb c = window.At(x, y);
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)});
    }
  const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
  std::filesystem::create_directories(path.parent_path());
  stbi_write_png(path.c_str(), window.width(), window.height(), 3, rgb.data(), window.width() * 3);
}

class WideWindow : public GameTest {
 protected:
  WideWindow() : GameTest(WideWindowConfig()) {}

  // A left click as the desktop sends it, in window pixels.
  void Click(Vec2 at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<Sint32>(at.x);
      e.button.y = static_cast<Sint32>(at.y);
      SDL_PushEvent(&e);
      app().Frame();
    }
  }
};

TEST_F(WideWindow, ItsSidesShowTheStageAndItsButtonsStillTakeClicks) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  app().RunSeconds(0.5);
  const ViewRect view = app().renderer().view();
  ASSERT_GT(view.x, 100) << "the window is not wider than the game";
  const Picture window = Picture::ReadWindow(1280, 720);
  ASSERT_FALSE(window.empty()) << "the window's pixels could not be read";
  WriteWindow(window, "wide-window.png");
  for (const PixelRect side : {PixelRect{0, 0, view.x, 720}, PixelRect{view.x + view.width, 0, 1280, 720}}) {
    // Sky above and track below: far from one flat colour, and nothing of the bars' colour.
    EXPECT_GT(window.StandOut(side, 40), 0.05) << "a flat side at " << side;
    EXPECT_TRUE(ShowsNoMoreThan(window, side, Near(0x101018, 6), 0.01)) << side;
  }
  const auto centre = GamePilot::ButtonCentre(*ui().mainMenu, "Daily");
  ASSERT_TRUE(centre);
  Click(*centre + Vec2(static_cast<float>(view.x), static_cast<float>(view.y)));
  EXPECT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY; }, 2.0)) << "the click missed Daily";
}

}  // namespace
}  // namespace velto
