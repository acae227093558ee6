// Pictures of a new player's first session, each checked where it matters: page 2 of "How to
// play" shows nothing of page 1, the steering hint before the second run is whole, and the
// stage transition's closed cover shows only its own art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuilders.h"
#include "support/ScreenshotFixture.h"
#include "ui/UITransition.h"

namespace velto {
namespace {

using Picture = std::unique_ptr<stbi_uc, decltype(&stbi_image_free)>;

class FirstSessionShots : public test::ScreenshotTest {
 protected:
  FirstSessionShots() : ScreenshotTest("first-session-screenshots") {}

  // Writes the shot and reads it back for its pixels.
  Picture ShotAndRead(const std::string& name) {
    Shot(name);
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    int n = 0;
    return Picture(stbi_load(path.string().c_str(), &width_, &height_, &n, 4), stbi_image_free);
  }
  Color PixelAt(const Picture& picture, Vec2 view) const {
    const int x = std::clamp(static_cast<int>(view.x), 0, width_ - 1);
    const int y = std::clamp(static_cast<int>(view.y), 0, height_ - 1);
    const stbi_uc* p = picture.get() + (y * width_ + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  }
  // A point of the root canvas (reference pixels) in the view.
  Vec2 ToView(Vec2 canvasPoint) { return ui().canvas->GetComponent<ui::Canvas>()->CanvasToView(canvasPoint); }
  static GameObject* Descendant(GameObject& root, const std::string& name) {
    GameObject* found = nullptr;
    root.Walk(true, [&](GameObject& object) {
      if (object.name == name) found = &object;
      return found == nullptr;
    });
    return found;
  }
  static float Distance(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  }
  void ThroughTheFirstRunTutorial() {
    ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
    app().RunSeconds(0.7);
  }

  int width_ = 0, height_ = 0;
};

// Just inside the window's left edge, level with page 1's last ball, page 2 shows its card.
TEST_F(FirstSessionShots, PageTwoOfHowToPlayShowsNothingOfPageOne) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  SetUpGameScene(app());
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  app().RunSeconds(0.8);
  ThroughTheFirstRunTutorial();
  const Picture picture = ShotAndRead("how-to-play-page2.png");
  ASSERT_TRUE(picture);
  const ui::RectTransform& window = *ui::RectOf(*Descendant(*ui().firstTutorial, "Pages"));
  const ui::RectTransform& lastBall = *ui::RectOf(*Descendant(*ui().firstTutorial, "Ball B"));
  const float edge = window.LocalToCanvas(window.rect().min).x;
  const float y = lastBall.CanvasCenter().y;
  const Color card = PixelAt(picture, ToView({edge + 40.0f, y}));
  for (float inside : {1.0f, 3.0f, 6.0f}) {
    SCOPED_TRACE(inside);
    EXPECT_LT(Distance(PixelAt(picture, ToView({edge + inside, y})), card), 0.08f) << "a sliver of page 1";
  }
}

// Before the second run the hint's title ribbon and hand are drawn, not only its dim layer.
TEST_F(FirstSessionShots, TheSteeringHintBeforeTheSecondRunIsWhole) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  SetUpGameScene(app());
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  app().RunSeconds(0.8);
  ThroughTheFirstRunTutorial();
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  app().RunSeconds(0.5);
  const Picture first = ShotAndRead("steering-hint-run1.png");
  // Where the pieces are while the hint is whole; a shrunk hint draws them elsewhere or not at all.
  std::vector<Vec2> pieces;
  for (const char* piece : {"Title", "Hand"})
    pieces.push_back(app().ui().ViewCenterOf(*ui::RectOf(*Descendant(*ui().tutorial, piece))));
  ASSERT_TRUE(Tap(ui().tutorial, "Close"));
  ASSERT_TRUE(app().RunUntil([&] { return gm().IsGameplay && Idle(); }, 2.0));
  app().RunSeconds(0.5);
  ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
  ASSERT_TRUE(Tap(ui().gameplay, "Home"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 3.0));
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(0.5);
  const Picture second = ShotAndRead("steering-hint-run2.png");
  ASSERT_TRUE(first && second);
  for (const Vec2 at : pieces) {
    SCOPED_TRACE(at.y);
    EXPECT_LT(Distance(PixelAt(second, at), PixelAt(first, at)), 0.1f) << "the hint looks as it did before run 1";
  }
}

// From the frame the cover has closed until the stage is rebuilt, the middle of the view
// shows the cover and the logo only, never the screen that was there before.
TEST_F(FirstSessionShots, TheClosedCoverShowsOnlyItsOwnArt) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  app().RunSeconds(0.5);
  UITransition& transition = *ui().uiTransition;
  ui().StartTransition(0.0f, true);
  app().Frame();  // the cover starts open, at six times its size
  ASSERT_TRUE(app().RunUntil([&] { return transition.background->transform().localScale().x <= 1.0f; }, 1.0));
  app().Frame();  // the picture of the frame that closed it
  const Picture closed = ShotAndRead("transition-closed.png");
  ASSERT_TRUE(closed);
  const Color cover = Color::FromHex(0x5B3FE0);
  const Color logo = transition.logo->color;
  const Color expected{cover.r + (logo.r - cover.r) * logo.a, cover.g + (logo.g - cover.g) * logo.a,
                       cover.b + (logo.b - cover.b) * logo.a, 1.0f};
  const Vec2 middle = app().ui().ViewCenterOf(*ui::RectOf(transition.background->gameObject()));
  for (const Vec2 offset : {Vec2(0.0f, 0.0f), Vec2(-40.0f, 60.0f), Vec2(50.0f, -70.0f)}) {
    SCOPED_TRACE(offset.x);
    EXPECT_LT(Distance(PixelAt(closed, middle + offset), expected), 0.1f) << "the screen behind shows through";
  }
}

}  // namespace
}  // namespace velto
