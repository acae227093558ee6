// Rectangle layout: anchors, pivots, corner offsets, the canvas scaler, rotation, and
// that layout redoes only what changed.
#include <gtest/gtest.h>

#include "support/UiFixture.h"

namespace velto {
namespace {

using namespace velto::ui;

using UiLayout = test::UiTest;

struct Placement {
  const char* what;
  Anchors anchors;
  // Along a stretched axis the size is added to the span between the anchors, so -100 on a canvas
  // 1080 wide gives 980, from -490 to 490.
  Vec2 pivot, position, size;
  Rect expected;  // in the root canvas's space (1080 x 1920, centre origin, y up)
};

// The pivot lands at the anchor point plus the position, and the size spreads around it. For the
// top-left case that is (-540, 960) + (40, -40) = (-500, 920); with the pivot at its top-left, a
// 300 x 120 rectangle runs to x -200 and down to y 800.
TEST_F(UiLayout, AnchorsPivotAndPositionPlaceTheRectangle) {
  const Placement cases[] = {
      {"centred", anchor::kCenter, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{-100, -50}, {100, 50}}},
      {"top-left corner, pivot at its own top-left", anchor::kTopLeft, {0, 1}, {40, -40}, {300, 120},
       {{-500, 800}, {-200, 920}}},
      {"bottom strip 200 high", anchor::kBottomStretch, {0.5f, 0}, {0, 0}, {0, 200}, {{-540, -960}, {540, -760}}},
      {"stretched with a 50 margin", anchor::kStretch, {0.5f, 0.5f}, {0, 0}, {-100, -100}, {{-490, -910}, {490, 910}}},
      {"right edge, pivot right, moved in", anchor::kRight, {1, 0.5f}, {-20, 100}, {160, 160},
       {{360, 20}, {520, 180}}},
  };
  for (const Placement& c : cases) {
    RectTransform& r = AddRect(root, {.anchors = c.anchors, .pivot = c.pivot, .position = c.position, .size = c.size});
    Settle();
    // rect() is in the rectangle's own space, so its corners are converted before they are
    // compared with canvas numbers. Nothing is rotated here, so low and high keep their order.
    const Vec2 low = r.LocalToCanvas(r.rect().min), high = r.LocalToCanvas(r.rect().max);
    EXPECT_NEAR(low.x, c.expected.min.x, 1e-3f) << c.what;
    EXPECT_NEAR(low.y, c.expected.min.y, 1e-3f) << c.what;
    EXPECT_NEAR(high.x, c.expected.max.x, 1e-3f) << c.what;
    EXPECT_NEAR(high.y, c.expected.max.y, 1e-3f) << c.what;
  }
}

TEST_F(UiLayout, BuildersTakeWhatAPlacementLeavesOutFromThePiecesDefaults) {
  struct Case {
    GameObject* object;
    const char* name;
    Vec2 position, size;
  };
  // The pieces are built while the table is filled. No Settle is needed, because the checks read
  // the stored settings and not the rectangles worked out from them.
  const Case cases[] = {
      {&AddButton(root, {.place = {.position = {0, 240}}}).gameObject(), "Button", {0, 240}, {400, 160}},
      {&AddLabel(root, {.place = {.name = "Caption"}, .text = "Hi"}).gameObject(), "Caption", Vec2(0.0f), {600, 100}},
      {&AddSlider(root, {.place = {.size = {500, 40}}}).gameObject(), "Slider", Vec2(0.0f), {500, 40}},
      {&AddRect(root, {.position = {10, 20}}).gameObject(), "Rect", {10, 20}, Vec2(100.0f)},
  };
  for (const Case& c : cases) {
    const RectTransform& rect = *RectOf(*c.object);
    EXPECT_EQ(c.object->name, c.name);
    EXPECT_EQ(rect.anchors(), anchor::kCenter) << c.name;
    EXPECT_EQ(rect.anchoredPosition(), c.position) << c.name;
    EXPECT_EQ(rect.sizeDelta(), c.size) << c.name;
  }
}

TEST_F(UiLayout, CornerOffsetsMoveOneCornerAndKeepTheOther) {
  RectTransform& r = AddRect(root, {.anchors = anchor::kStretch, .size = Vec2(0.0f)});
  r.SetOffsetMin({30, 40});
  r.SetOffsetMax({-10, -20});
  Settle();
  EXPECT_EQ(r.offsetMin(), Vec2(30, 40));
  EXPECT_EQ(r.offsetMax(), Vec2(-10, -20));
  EXPECT_NEAR(r.LocalToCanvas(r.rect().min).x, -540 + 30, 1e-3f);
  EXPECT_NEAR(r.LocalToCanvas(r.rect().max).y, 960 - 20, 1e-3f);
  // Moving one corner changes both size and position. With a centred pivot the size goes from
  // (-40, -60) to (-30, -40) and the position from (10, 10) to (15, 20); changing the size alone
  // would shift the lower corner too.
  r.SetOffsetMax({0, 0});
  Settle();
  EXPECT_EQ(r.offsetMin(), Vec2(30, 40)) << "the other corner stays";
}

TEST_F(UiLayout, ChildrenFollowTheirParentsRectangleRotationAndScale) {
  RectTransform& parent = AddRect(root, {.position = {100, 0}, .size = {400, 200}});
  RectTransform& child = AddRect(parent.gameObject(), {.anchors = anchor::kTopRight, .size = {20, 20}});
  Settle();
  // The parent's top-right corner is half its size from its centre: 100 + 200 across and 100 up.
  // The child's centre sits on that anchor.
  EXPECT_NEAR(child.CanvasCenter().x, 300, 1e-3f);
  EXPECT_NEAR(child.CanvasCenter().y, 100, 1e-3f);
  parent.transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn left about the pivot
  parent.transform().SetLocalScale({2, 2, 1});
  Settle();
  // (200, 100) from the parent's pivot, doubled and turned: (-200, 400).
  EXPECT_NEAR(child.CanvasCenter().x, 100 - 200, 1e-3f);
  EXPECT_NEAR(child.CanvasCenter().y, 400, 1e-3f);
}

TEST_F(UiLayout, TheScalerMatchesWidthOrHeightOnViewsOfOtherShapes) {
  struct Case {
    float match;
    Vec2 view;
    float scale;
  };
  // On a 540 x 1200 view the width asks for 540 / 1080 = 0.5 and the height for 1200 / 1920 =
  // 0.625. A match of 0 takes the first, 1 the second, and 0.5 their geometric mean, about 0.559;
  // a plain average of 0.5625 would fail the tolerance.
  const Case cases[] = {
      {0.5f, {540, 960}, 0.5f}, {0.0f, {1080, 1920}, 1.0f}, {0.0f, {540, 1200}, 0.5f},
      {1.0f, {540, 1200}, 0.625f}, {0.5f, {540, 1200}, std::sqrt(0.5f * 0.625f)},
  };
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    // Layout is called directly, so each case can bring a view size of its own.
    app.ui().Layout(c.view);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.match << " on " << c.view.x << "x" << c.view.y;
    // Going to the canvas and back has to return the same point, which catches an offset or scale
    // applied in one direction only.
    const Vec2 corner = canvas.CanvasToView(canvas.ViewToCanvas({12, 34}));
    EXPECT_NEAR(corner.x, 12, 1e-3f);
    EXPECT_NEAR(corner.y, 34, 1e-3f);
  }
}

TEST_F(UiLayout, LayoutRedoesOnlyTheRectanglesThatChanged) {
  RectTransform& panel = AddRect(root, {.size = {600, 600}});
  std::vector<RectTransform*> items;
  for (int i = 0; i < 5; ++i) items.push_back(&AddRect(panel.gameObject(), {.position = {0, i * 100.0f}}));
  Settle();
  // This frame follows a settled layout, so its count shows the cost when nothing changes. The
  // count is of the latest layout only, so it is read after each single change.
  app.Frame();
  EXPECT_EQ(app.ui().lastLayoutCount(), 0) << "nothing moved";
  items[2]->SetAnchoredPosition({5, 5});
  app.Frame();
  // Siblings don't depend on each other, so moving one leaves the other four alone.
  EXPECT_EQ(app.ui().lastLayoutCount(), 1);
  panel.SetSizeDelta({700, 600});
  app.Frame();
  EXPECT_EQ(app.ui().lastLayoutCount(), 6) << "the panel and its five children";
  items[4]->transform().SetLocalScale({2, 2, 1});
  app.Frame();
  EXPECT_EQ(app.ui().lastLayoutCount(), 1) << "a transform change counts too";
  // With false the item keeps its local values instead of its place on screen. Its own position is
  // 0, so it lands on the new parent's centre at 100.
  items[0]->transform().SetParent(&items[1]->transform(), false);
  app.Frame();
  EXPECT_EQ(app.ui().lastLayoutCount(), 1) << "and a new parent";
  EXPECT_NEAR(items[0]->CanvasCenter().y, 100, 1e-3f) << "now placed in its new parent";
}

}  // namespace
}  // namespace velto
