// Pictures of a new player's first session, each checked where it matters: page 2 of "How to
// play" shows nothing of page 1, the steering hint before the second run is whole, and the
// stage transition's closed cover shows only its own art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/ScreenshotFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuilders.h"
#include "ui/UITransition.h"

namespace velto {
namespace {

using test::Picture;
using test::Rgb;

class FirstSessionShots : public test::ScreenshotTest {
 protected:
  FirstSessionShots() : ScreenshotTest("first-session-screenshots") {}

  // The picture's colour at a point of the view.
  static Rgb PixelAt(const Picture& picture, Vec2 view) {
    const int x = std::clamp(static_cast<int>(view.x), 0, picture.width() - 1);
    const int y = std::clamp(static_cast<int>(view.y), 0, picture.height() - 1);
    return picture.At(x, y);
  }
  static Rgb ToRgb(Color c) {
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
            static_cast<int>(c.b * 255.0f + 0.5f)};
  }
  // The largest difference of one channel, 0 to 255.
  static int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
  // A point of the root canvas (reference pixels) in the view.
  Vec2 ToView(Vec2 canvasPoint) { return ui().canvas->GetComponent<ui::Canvas>()->CanvasToView(canvasPoint); }
  // A new player's first start, on page 2 of "How to play".
  void OnTheSecondPageOfHowToPlay() {
    ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
    SetUpGameScene(app());
    ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
    app().RunSeconds(0.8);
    ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
    app().RunSeconds(0.7);
  }
};

// Just inside the window's left edge, level with page 1's last ball, page 2 shows its card.
TEST_F(FirstSessionShots, PageTwoOfHowToPlayShowsNothingOfPageOne) {
  ASSERT_NO_FATAL_FAILURE(OnTheSecondPageOfHowToPlay());
  const Picture picture = Shot("how-to-play-page2.png");
  ASSERT_FALSE(picture.empty());
  const ui::RectTransform& window = *ui::RectOf(*test::FindDescendant(*ui().firstTutorial, "Pages"));
  const ui::RectTransform& lastBall = *ui::RectOf(*test::FindDescendant(*ui().firstTutorial, "Ball B"));
  const float edge = window.LocalToCanvas(window.rect().min).x;
  const float y = lastBall.CanvasCenter().y;
  const Rgb card = PixelAt(picture, ToView({edge + 40.0f, y}));
  for (float inside : {1.0f, 3.0f, 6.0f}) {
    SCOPED_TRACE(inside);
    EXPECT_LT(Distance(PixelAt(picture, ToView({edge + inside, y})), card), 20) << "a sliver of page 1";
  }
}

// Before the second run the hint's title ribbon and hand are drawn, not only its dim layer.
TEST_F(FirstSessionShots, TheSteeringHintBeforeTheSecondRunIsWhole) {
  ASSERT_NO_FATAL_FAILURE(OnTheSecondPageOfHowToPlay());
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  app().RunSeconds(0.5);
  const Picture first = Shot("steering-hint-run1.png");
  // Where the pieces are while the hint is whole; a shrunk hint draws them elsewhere or not at all.
  std::vector<Vec2> pieces;
  for (const char* piece : {"Title", "Hand"})
    pieces.push_back(app().ui().ViewCenterOf(*ui::RectOf(*test::FindDescendant(*ui().tutorial, piece))));
  ASSERT_TRUE(Tap(ui().tutorial, "Close"));
  ASSERT_TRUE(app().RunUntil([&] { return gm().IsGameplay && Idle(); }, 2.0));
  app().RunSeconds(0.5);
  ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
  ASSERT_TRUE(Tap(ui().gameplay, "Home"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 3.0));
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(0.5);
  const Picture second = Shot("steering-hint-run2.png");
  ASSERT_FALSE(first.empty() || second.empty());
  for (const Vec2 at : pieces) {
    SCOPED_TRACE(at.y);
    EXPECT_LT(Distance(PixelAt(second, at), PixelAt(first, at)), 26) << "the hint looks as it did before run 1";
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
  const Picture closed = Shot("transition-closed.png");
  ASSERT_FALSE(closed.empty());
  const Color cover = Color::FromHex(0x5B3FE0);
  const Color logo = transition.logo->color;
  const Rgb expected = ToRgb({cover.r + (logo.r - cover.r) * logo.a, cover.g + (logo.g - cover.g) * logo.a,
                             cover.b + (logo.b - cover.b) * logo.a, 1.0f});
  const Vec2 middle = app().ui().ViewCenterOf(*ui::RectOf(transition.background->gameObject()));
  for (const Vec2 offset : {Vec2(0.0f, 0.0f), Vec2(-40.0f, 60.0f), Vec2(50.0f, -70.0f)}) {
    SCOPED_TRACE(offset.x);
    EXPECT_LT(Distance(PixelAt(closed, middle + offset), expected), 26) << "the screen behind shows through";
  }
}

}  // namespace
}  // namespace velto
