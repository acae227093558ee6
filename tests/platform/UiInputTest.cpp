// Pointer routing through the UI: the topmost raycast target takes a press, buttons click
// on release over themselves, and a press the UI took never reaches gameplay.
#include <gtest/gtest.h>

#include "platform/ui/UIBuilders.h"
#include "platform/ui/UISystem.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using namespace velto::ui;

class UiInput : public ::testing::Test {
 protected:
  test::HeadlessApp headless;
  Application& app = headless.app;
  Canvas& canvas = AddRootCanvas(app.scene());
  GameObject& root = canvas.gameObject();

  void SetUp() override { app.RunFrames(1); }

  Vec2 CenterOf(Component& c) {
    return app.ui().ViewCenterOf(*c.gameObject().GetComponent<RectTransform>());
  }
  void Tap(Vec2 at) {
    app.input().PointerDown(at.x, at.y);
    app.Frame();
    app.input().PointerUp(at.x, at.y);
    app.Frame();
  }
};

TEST_F(UiInput, ButtonClicksWhenTappedAtItsCentre) {
  int clicks = 0;
  Button& play = AddButton(root, {.position = {0, -300}, .size = {400, 160}, .onClick = [&] { ++clicks; }, .name = "Play"});
  app.RunFrames(1);
  const Vec2 centre = CenterOf(play);
  // 1080 x 1920 reference on a 540 x 960 view: half scale, y down from the top-left.
  EXPECT_NEAR(centre.x, 270.0f, 0.01f);
  EXPECT_NEAR(centre.y, 480.0f + 150.0f, 0.01f);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  Tap({centre.x + 120.0f, centre.y});  // 240 reference pixels right: outside the 400-wide button
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, ReleaseAwayFromTheButtonIsNoClick) {
  int clicks = 0;
  Button& b = AddButton(root, {.onClick = [&] { ++clicks; }});
  app.RunFrames(1);
  const Vec2 c = CenterOf(b);
  app.input().PointerDown(c.x, c.y);
  app.Frame();
  app.input().PointerMove(c.x + 200.0f, c.y);
  app.Frame();
  app.input().PointerUp(c.x + 200.0f, c.y);
  app.Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiInput, TopmostTargetTakesThePressAndIsConsumed) {
  int below = 0;
  AddButton(root, {.size = {600, 600}, .onClick = [&] { ++below; }, .name = "Below"});
  Image& cover = AddPanel(root, {.size = {300, 300}, .name = "Cover"});
  app.RunFrames(1);
  const Vec2 c = CenterOf(cover);
  app.input().PointerDown(c.x, c.y);
  app.Frame();
  EXPECT_TRUE(app.input().pointerConsumed()) << "the panel took the press";
  app.input().PointerUp(c.x, c.y);
  app.Frame();
  EXPECT_EQ(below, 0) << "the button under the panel never heard it";
  EXPECT_FALSE(app.input().pointerConsumed()) << "consumption ends with the release frame";

  // A press outside every target is left to gameplay.
  app.input().PointerDown(10.0f, 10.0f);
  app.Frame();
  EXPECT_FALSE(app.input().pointerConsumed());
}

TEST_F(UiInput, NotInteractableButtonEatsThePressWithoutClicking) {
  int clicks = 0;
  Button& b = AddButton(root, {.onClick = [&] { ++clicks; }});
  b.SetInteractable(false);
  app.RunFrames(1);
  app.input().PointerDown(CenterOf(b).x, CenterOf(b).y);
  app.Frame();
  EXPECT_TRUE(app.input().pointerConsumed());
  app.input().PointerUp(CenterOf(b).x, CenterOf(b).y);
  app.Frame();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace velto
