// What widgets put in their canvas's draw list: image fills and nine slices, plain
// rectangles, labels, alphas of canvas groups, and clip commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Font.h"
#include "platform/RichText.h"
#include "platform/ui/RectMask.h"
#include "support/SpriteFixture.h"
#include "support/UiFixture.h"

namespace velto {
namespace {

using namespace velto::ui;

class UiDraw : public test::UiTest {
 protected:
  test::ScopedSpriteAtlas sprites;

  // The corners of the vertices one graphic adds, in reference pixels about the view centre
  // (y up), so expectations read like the layout's numbers.
  struct Box {
    // The corners start inverted, so the first vertex replaces both. A box built from no vertices
    // stays inverted, with min above max, so check that there are vertices before reading it.
    Vec2 min{1e9f}, max{-1e9f};
  };
  Box Bounds(const std::vector<TextVertex>& v) const {
    Box b;
    for (const TextVertex& t : v) {
      const Vec2 p = canvas.ViewToCanvas(Vec2(t.position));
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
    return b;
  }
  // Settles the layout first, because Fill reads the rectangle as it was last laid out. Fill is
  // called directly on a fresh list, so the vertices belong to this graphic alone; effects of
  // parent groups and masks need BuildDrawLists instead, as the later tests do.
  std::vector<TextVertex> Drawn(Graphic& g) {
    Settle();
    DrawList list;
    g.Fill(list, {*g.rectTransform(), canvas, 1.0f});
    return list.vertices();
  }
  // Area of the triangles (two per quad), in reference pixels.
  float Area(const std::vector<TextVertex>& v) const {
    // Sums unsigned areas, so overlapping triangles count twice and a gap lowers the total,
    // whichever way each triangle winds. Bounds alone would miss both.
    float area = 0.0f;
    // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty list from
    // wrapping round to a huge limit.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
      const Vec2 a = canvas.ViewToCanvas(Vec2(v[i].position)), b = canvas.ViewToCanvas(Vec2(v[i + 1].position)),
                 c = canvas.ViewToCanvas(Vec2(v[i + 2].position));
      area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
  }
};

struct FillCase {
  const char* what;
  FillMethod method;
  // What the number means depends on the method: for Horizontal 0 is the left and 1 the right, for
  // Vertical 0 is the bottom, for Radial360 0 is the top and 2 the bottom, and for Radial180 0 is
  // the bottom.
  int origin;
  bool clockwise;
  float amount;
  Vec2 min, max;  // what shows of a 200 x 200 image at the centre
};

TEST_F(UiDraw, FillsShowTheirShareFromTheirOrigin) {
  // Each amount leaves an axis-aligned rectangle, so bounds and area together pin the shape. 30 %
  // from the bottom of a 200-high image ends at -100 + 60 = -40. The half pie turns about the
  // middle of the bottom edge; half of its 180 degrees, clockwise from the left, covers the left
  // half.
  const FillCase cases[] = {
      {"left quarter", FillMethod::Horizontal, 0, true, 0.25f, {-100, -100}, {-50, 100}},
      {"right half", FillMethod::Horizontal, 1, true, 0.5f, {0, -100}, {100, 100}},
      {"bottom 30 %", FillMethod::Vertical, 0, true, 0.3f, {-100, -100}, {100, -40}},
      {"clockwise from the top, a quarter", FillMethod::Radial360, 0, true, 0.25f, {0, 0}, {100, 100}},
      {"clockwise from the top, a half", FillMethod::Radial360, 0, true, 0.5f, {0, -100}, {100, 100}},
      {"anticlockwise from the top, a half", FillMethod::Radial360, 0, false, 0.5f, {-100, -100}, {0, 100}},
      {"clockwise from the bottom, a quarter", FillMethod::Radial360, 2, true, 0.25f, {-100, -100}, {0, 0}},
      {"half pie over the bottom, half way", FillMethod::Radial180, 0, true, 0.5f, {-100, -100}, {0, 100}},
  };
  for (const FillCase& c : cases) {
    Image& image = AddImage(root, {.place = {.size = {200, 200}}, .type = ImageType::Filled, .fillMethod = c.method,
                                   .fillOrigin = c.origin, .fillAmount = c.amount});
    image.fillClockwise = c.clockwise;
    const auto v = Drawn(image);
    ASSERT_FALSE(v.empty()) << c.what;
    const Box b = Bounds(v);
    EXPECT_NEAR(b.min.x, c.min.x, 0.5f) << c.what;
    EXPECT_NEAR(b.min.y, c.min.y, 0.5f) << c.what;
    EXPECT_NEAR(b.max.x, c.max.x, 0.5f) << c.what;
    EXPECT_NEAR(b.max.y, c.max.y, 0.5f) << c.what;
    // The expected area is that of the expected box: for the left quarter 50 x 200 = 10000.
    // Matching bounds with a different area would mean that triangles overlap or leave a hole.
    EXPECT_NEAR(Area(v), (c.max.x - c.min.x) * (c.max.y - c.min.y), 1.0f) << c.what << ": no overlap, no gap";
    app.scene().Destroy(image.gameObject());
  }
}

TEST_F(UiDraw, FillAmountsOutOfRangeAreClamped) {
  Image& image = AddImage(root, {.place = {.size = {200, 200}}, .type = ImageType::Filled,
                                 .fillMethod = FillMethod::Radial360});
  // NaN is in the list because every ordered comparison with it is false, so a clamp made of plain
  // comparisons can let it through. Here it has to end as 0, like the negative amount.
  for (const float amount : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    image.SetFillAmount(amount);
    EXPECT_EQ(image.fillAmount(), 0.0f);
    // An amount of 0 adds no vertices at all, rather than triangles without area.
    EXPECT_TRUE(Drawn(image).empty()) << amount;
  }
  image.SetFillAmount(7.0f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
  // A full turn ends at the angle where it began; it has to cover the whole 200 x 200 square and
  // not collapse to nothing.
  EXPECT_NEAR(Area(Drawn(image)), 200.0f * 200.0f, 1.0f);
}

TEST_F(UiDraw, NineSlicesKeepTheirCornersAndShrinkThemToFit) {
  // Sprite 9 of the fixture has 4-pixel corners; scaled by 10 they are 40 reference pixels.
  Image& wide = AddImage(root, {.place = {.size = {300, 100}}, .sprite = 9, .type = ImageType::Sliced});
  wide.borderScale = 10.0f;
  auto v = Drawn(wide);
  // Nine patches of two triangles each. This is an ASSERT because the next lines read the first
  // six vertices.
  ASSERT_EQ(v.size(), 9u * 6u);
  // The first six vertices are a patch on the left edge. The rectangle runs from -150 to 150, so a
  // corner 40 wide ends at -110.
  EXPECT_NEAR(Bounds({v.begin(), v.begin() + 6}).max.x - (-150.0f), 40.0f, 1e-3f) << "a corner keeps its size";
  EXPECT_EQ(v[0].params.y, 2.0f) << "from the sprite atlas";
  // Two corners of 40 need 80 but only 60 is there, so each gets 30 and the left one, starting at
  // -30, ends at 0.
  wide.rectTransform()->SetSizeDelta({60, 100});
  v = Drawn(wide);
  EXPECT_NEAR(Bounds({v.begin(), v.begin() + 6}).max.x - (-30.0f), 30.0f, 1e-3f) << "corners share a narrow rectangle";
  // A sliced bar filled by half keeps its rounded left end and is cut on the right.
  wide.type = ImageType::Filled;
  wide.SetFillAmount(0.5f);
  wide.rectTransform()->SetSizeDelta({300, 100});
  // Half of 300 is 150, counted from the left edge at -150, which puts the cut at 0.
  EXPECT_NEAR(Bounds(Drawn(wide)).max.x, 0.0f, 1e-3f);
}

TEST_F(UiDraw, PlainAndMissingSpritesDrawWhiteRectanglesOfTheirColour) {
  for (const int sprite : {-1, 7}) {  // none asked, and one the atlas lacks
    Image& image = AddImage(root, {.place = {.size = {50, 50}}, .sprite = sprite, .color = Color::FromHex(0x3366FF)});
    const auto v = Drawn(image);
    // One quad in both cases: a sprite number the atlas lacks falls back to the plain rectangle
    // instead of drawing nothing.
    ASSERT_EQ(v.size(), 6u) << sprite;
    EXPECT_EQ(v[0].params.y, 1.0f) << "the font atlas's white disc centre";
    // Two different corners with the same texture coordinate sample one point, so the vertex
    // colour alone decides what shows.
    EXPECT_EQ(v[0].uv, v[2].uv) << "one white texel";
    EXPECT_EQ(v[0].color[2], 0xFF);
  }
}

TEST_F(UiDraw, CanvasGroupAlphaAndPressTintReachTheVertices) {
  GameObject& screen = AddRect(root, {}).gameObject();
  AddCanvasGroup(screen, 0.5f);
  GameObject& inner = AddRect(screen, {}).gameObject();
  AddCanvasGroup(inner, 0.5f);
  Image& image = AddImage(inner, {.color = Color{1, 1, 1, 0.8f}});
  image.SetTint({0.5f, 1, 1, 1});
  Settle();
  // The alpha of the groups above a graphic is gathered here, which is why this test doesn't use
  // Drawn.
  app.ui().BuildDrawLists();
  // A reference into the canvas's own list, so its contents belong to this build only. The check
  // after the next build asks the canvas again.
  const auto& v = canvas.drawList().vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].color[3], 51) << "0.8 x 0.5 x 0.5 of 255";
  // Half of 255 is 127.5, so the byte is rounded and not cut off to 127.
  EXPECT_EQ(v[0].color[0], 128) << "the tint multiplies in";
  // A single zero on the way up makes the whole product zero, whatever the inner group and the
  // image hold. The image is then left out, not added with an alpha of 0.
  AddCanvasGroup(screen, 0.0f);
  Settle();
  app.ui().BuildDrawLists();
  EXPECT_TRUE(canvas.drawList().vertices().empty()) << "a screen faded out costs nothing";
}

TEST_F(UiDraw, OneCanvasIsOneCommandUntilAMaskClips) {
  // Sprites and plain shapes alternate, so a draw list that began a new command at each change of
  // kind would end up with about 40.
  for (int i = 0; i < 40; ++i) AddImage(root, {.place = {.position = {0, i * 10.0f}}, .sprite = i % 2 ? 19 : -1});
  AddLabel(root, {.text = "<sprite=19> 1,250 and more"});
  Settle();
  app.ui().BuildDrawLists();
  EXPECT_EQ(canvas.drawList().commands().size(), 1u) << "sprites, plain shapes and text in one call";
  // With one quad for each image and each visible mark of the label (a sprite, five in the number,
  // seven letters) the count is 53.
  EXPECT_GT(canvas.drawList().quadCount(), 50);

  GameObject& window = AddRect(root, {.size = {200, 200}}).gameObject();
  window.AddComponent<RectMask>();
  AddImage(window, {});
  AddImage(root, {});  // after the masked part: back to no clip
  Settle();
  app.ui().BuildDrawLists();
  const auto& commands = canvas.drawList().commands();
  // One command for everything before the window, one for the masked image and one for what
  // follows it. The size has to be right before commands 1 and 2 are read.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_TRUE(commands[1].clip.enabled);
  // Clip rectangles are in view pixels: 200 reference pixels at half scale are 100.
  EXPECT_NEAR(commands[1].clip.max.x - commands[1].clip.min.x, 100.0f, 1e-3f) << "200 reference pixels wide";
  EXPECT_FALSE(commands[2].clip.enabled);
}

struct AlignCase {
  TextAlign align;
  VerticalAlign vertical;
  Vec2 expectedSide;  // -1, 0 or 1 per axis: where the text block sits in its rectangle
};

TEST_F(UiDraw, LabelsAlignInsideTheirRectangleAndShrinkToFit) {
  const AlignCase cases[] = {{TextAlign::Left, VerticalAlign::Top, {-1, 1}},
                             {TextAlign::Center, VerticalAlign::Middle, {0, 0}},
                             {TextAlign::Right, VerticalAlign::Bottom, {1, -1}}};
  for (const AlignCase& c : cases) {
    Label& label = AddLabel(root, {.place = {.size = {600, 300}}, .text = "HH", .fontSize = 80, .align = c.align,
                                   .verticalAlign = c.vertical});
    const Box b = Bounds(Drawn(label));
    const Vec2 middle = 0.5f * (b.min + b.max);
    for (int axis = 0; axis < 2; ++axis) {
      const float room = axis == 0 ? 300.0f : 150.0f;  // from the centre to the edge
      // A centred block may be off by 12, as glyph shapes don't fill their line evenly. Otherwise
      // the block's middle must lie within 120 of its edge: past 180 of 300 across, or past 30 of
      // 150 upwards.
      if (c.expectedSide[axis] == 0.0f)
        EXPECT_NEAR(middle[axis], 0.0f, 12.0f) << axis;
      else
        EXPECT_GT(middle[axis] * c.expectedSide[axis], room - 120.0f) << axis;
      EXPECT_LE(std::abs(b.min[axis]), room + 16.0f) << "inside, its soft edge aside";
    }
    app.scene().Destroy(label.gameObject());
  }
  Label& longLine = AddLabel(root, {.place = {.size = {300, 100}}, .text = "Longer than fits", .fontSize = 80});
  Settle();
  EXPECT_LT(longLine.DrawnFontSize(), 80.0f);
  const Box b = Bounds(Drawn(longLine));
  EXPECT_LE(b.max.x - b.min.x, 300.0f + 16.0f) << "shrunk to the rectangle's width";
  longLine.autoShrink = false;
  // Read without another Settle, so the size has to follow the flag at once.
  EXPECT_EQ(longLine.DrawnFontSize(), 80.0f);
}


struct WrapLabelCase {
  const char* name;
  std::string text;
  Vec2 room;
  float fontSize;
  bool wrap;
  int lines;        // as drawn
  bool fullSize;    // drawn at its font size, not shrunk
};

// A sentence too long for its plate breaks into two even lines at its full size; without
// wrap it shrinks, and a text with lines of its own breaks one more line at most.
TEST_F(UiDraw, AWrappingLabelBreaksALongSentenceEvenlyBeforeItShrinks) {
  // 110 high holds two lines of 48 (96) but not three (144). The text with two lines of its own
  // has room for four lines of 50, yet it stops at three and shrinks. The Chinese text has no
  // spaces to break at: eleven characters of about one em are 528 wide, and split six and five the
  // longer line is 288 of 300.
  for (const WrapLabelCase& c : {
           WrapLabelCase{"the video card's notice", "Reward earned! Close to collect", {680, 110}, 48, true, 2, true},
           WrapLabelCase{"the same without wrap", "Reward earned! Close to collect", {680, 110}, 48, false, 1, false},
           WrapLabelCase{"a short text", "Tap to start", {680, 110}, 48, true, 1, true},
           WrapLabelCase{"two lines of its own", "Big letters score more coins.\nMind the spikes and the water!",
                         {620, 200}, 50, true, 3, false},
           WrapLabelCase{"Chinese", "碰到同字母的球就能合并", {300, 110}, 48, true, 2, true},
       }) {
    SCOPED_TRACE(c.name);
    Label& label = AddLabel(root, {.place = {.size = c.room}, .text = c.text, .fontSize = c.fontSize, .wrap = c.wrap});
    const Box b = Bounds(Drawn(label));
    const float size = label.DrawnFontSize();
    EXPECT_EQ(label.layout().lines, c.lines);
    EXPECT_EQ(size == c.fontSize, c.fullSize) << size;
    // The layout's width is in units of the font size, so it is multiplied by the drawn size to
    // compare with the rectangle.
    EXPECT_LE(label.layout().width * size, c.room.x);
    EXPECT_LE(static_cast<float>(label.layout().lines) * size, c.room.y);
    EXPECT_LE(b.max.x - b.min.x, c.room.x + 16.0f) << "drawn inside its rectangle, its soft edge aside";
    if (c.wrap && c.lines == 2 && c.fullSize) {
      // The width of the whole text on one line, in the same units. Half of it is the ideal line,
      // and the extra 1 below allows for a break that can't fall exactly in the middle.
      const float whole = LayoutRichText(FontAtlas::Shared(), ParseRichText(c.text), 0.0f).width;
      EXPECT_LE(label.layout().width, 0.5f * whole + 1.0f) << "the lines are about even, not a long one over a word";
    }
    app.scene().Destroy(label.gameObject());
  }
}

}  // namespace
}  // namespace velto
