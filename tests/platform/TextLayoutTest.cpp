// Text layout and text batches: alignment, lines, superscripts, sprites, fallbacks, and
// where world labels and screen texts land.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/AssetDirectory.h"
#include "platform/Font.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/TextBatch.h"
#include "support/HeadlessApp.h"
#include "support/SpriteFixture.h"

namespace velto {
namespace {

// Tests compare glyph pointers with each other, which has meaning only within one atlas, so they
// all go through this one.
const FontAtlas& Atlas() { return FontAtlas::Shared(); }

// An alignX of 0 starts each line at the origin, 0.5 centres it there and 1 ends it there. No
// width is given, so lines break only where the text itself does.
TextLayout Layout(const std::string& markup, float alignX = 0.0f) {
  return LayoutRichText(Atlas(), ParseRichText(markup), alignX);
}

// Starts inside out, so the first vertex sets both corners. With no vertices it stays that way,
// with lo above hi.
struct Box {
  Vec3 lo{1e9f}, hi{-1e9f};
  Vec3 centre() const { return 0.5f * (lo + hi); }
};

// The first argument skips leading vertices, for instance those of a panel drawn before the
// letters.
Box Bounds(const std::vector<TextVertex>& vertices, std::size_t first = 0) {
  Box b;
  for (std::size_t i = first; i < vertices.size(); ++i) {
    b.lo = glm::min(b.lo, vertices[i].position);
    b.hi = glm::max(b.hi, vertices[i].position);
  }
  return b;
}

TEST(TextLayout, TheFontIsFound) {
  ASSERT_TRUE(Atlas().hasFont()) << "install fonts-comfortaa or set VELTO_FONT_DIR";
  // Measured in line heights, like the other layout lengths, so capitals fill more than half a
  // line and stay below the ascent.
  EXPECT_GT(Atlas().capHeight(), 0.5f);
  EXPECT_LT(Atlas().capHeight(), Atlas().ascent());
}

// The level caption and the daily reward texts are Chinese; the display face has none of
// those letters, so the shipped fallback face must supply them, and only what it lists.
TEST(TextLayout, ChineseLabelsComeFromTheFallbackFace) {
  const Glyph* unknown = Atlas().Find(U'?');
  for (char32_t c : std::u32string(U"关卡获取奖励下次")) {
    const Glyph* glyph = Atlas().Find(c);
    ASSERT_NE(glyph, nullptr);
    EXPECT_NE(glyph, unknown) << "U+" << std::hex << static_cast<unsigned>(c) << " fell back to '?'";
    EXPECT_GT(glyph->advance, 0.3f);
  }
  EXPECT_EQ(Atlas().Find(U'猫'), unknown) << "a letter the game never shows is not baked";

  // The same display faces without a usable fallback. That the letter turns into a question mark
  // here shows that it came from the fallback face above.
  FontAtlas withoutFallback(FontAtlas::DefaultFontFiles());
  withoutFallback.AddFallback("/nonexistent/Fallback.ttf", "/nonexistent/Fallback.txt");
  EXPECT_EQ(withoutFallback.Find(U'关'), withoutFallback.Find(U'?'));
}

// The atlas has room for a few hundred more letters; one listed past that would keep its
// width but draw nothing, so every letter the game lists must get its picture.
TEST(TextLayout, EveryListedFallbackLetterHasItsPictureInTheAtlas) {
  std::ifstream list(AssetDirectory() + "/fonts/Fallback.txt");
  const std::string listed((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  std::size_t letters = 0;
  for (std::size_t i = 0; i < listed.size();) {
    const auto lead = static_cast<unsigned char>(listed[i]);
    // The lead byte of a UTF-8 letter tells its length: from 0xF0 four bytes, from 0xE0 three,
    // from 0xC0 two, otherwise one.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Keeps the payload bits of the lead byte. For the bytes E5 85 B3 the length is 3 and the mask
    // 0x3F >> 2 = 0x0F, leaving 5; the two following bytes add six bits each, giving 0x145 and
    // then 0x5173. The bound on i + k guards against a list cut off in the middle of a letter.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < listed.size(); ++k) c = (c << 6) | (listed[i + k] & 0x3F);
    i += length;
    // Skips ASCII, line breaks included, since the check is about the letters beyond it.
    if (c <= U'~') continue;
    ++letters;
    const Glyph* glyph = Atlas().Find(c);
    ASSERT_NE(glyph, nullptr);
    EXPECT_NE(glyph, Atlas().Find(U'?')) << "U+" << std::hex << static_cast<unsigned>(c) << " is not in the face";
    // A letter that found no room has a quad with both texture corners equal, although it still
    // has a glyph and a width.
    EXPECT_NE(glyph->quad.uvMin, glyph->quad.uvMax) << "U+" << std::hex << static_cast<unsigned>(c) << " was left out";
  }
  // A list that is missing or empty would pass the loop without checking anything; this makes it
  // fail.
  EXPECT_GT(letters, 8u);
}

TEST(TextLayout, UnreadableFontsAreSkippedAndWithoutAnyOnlySpritesDraw) {
  const auto garbage = std::filesystem::path(test::TestDataDir("fonts")) / "Broken.ttf";
  // A TrueType signature, then a table count the file is far too short for.
  const std::string bytes = std::string("\x00\x01\x00\x00", 4) + " this is no font at all";
  std::ofstream(garbage, std::ios::binary) << bytes;
  log::ClearRecent();
  const test::ScopedSpriteAtlas sprites;
  // One path does not exist and the other file cannot be parsed, so both reasons for skipping a
  // font are met before the atlas gives up.
  const FontAtlas none({"/nonexistent/Comfortaa-Bold.ttf", garbage.string()});
  EXPECT_FALSE(none.hasFont());
  EXPECT_TRUE(log::Contains("Font file " + garbage.string() + " could not be read"));
  EXPECT_TRUE(log::Contains("No font found"));
  const TextLayout spriteOnly = LayoutRichText(none, ParseRichText("AB<sprite=19>"), 0.0f);
  // The letters A and B leave no glyphs without a font, but the sprite comes from its own atlas
  // and is still laid out.
  ASSERT_EQ(spriteOnly.glyphs.size(), 1u);
  EXPECT_TRUE(spriteOnly.glyphs[0].sprite);

  // The broken file is put first so that the constructor has to go past it to reach a usable font.
  std::vector<std::string> files{garbage.string()};
  for (const auto& f : FontAtlas::DefaultFontFiles()) files.push_back(f);
  const FontAtlas next(files);
  EXPECT_TRUE(next.hasFont());
  EXPECT_NE(next.fontPath(), garbage.string());
}

TEST(TextLayout, AlignmentShiftsEachLineByItsWidth) {
  const test::ScopedSpriteAtlas sprites;
  for (const char* text : {"Hello", "A<sprite=19>7", "wide line\nshort"}) {
    const TextLayout left = Layout(text, 0.0f), centre = Layout(text, 0.5f), right = Layout(text, 1.0f);
    ASSERT_EQ(left.glyphs.size(), right.glyphs.size()) << text;
    ASSERT_FALSE(left.glyphs.empty());
    // The last glyph sits on the last line, which is the line every shift is measured by.
    const float lastLine = right.glyphs.back().quad.min.x - left.glyphs.back().quad.min.x;
    // Right alignment moves the line by its whole width and centring by half of it, both to the
    // left, so the shifts are negative.
    EXPECT_NEAR(centre.glyphs.back().quad.min.x - left.glyphs.back().quad.min.x, 0.5f * lastLine, 1e-5f) << text;
    EXPECT_LT(lastLine, 0.0f);
    // The layout's width is that of the widest line. In the last text the final line is the
    // shorter one, so its shift is smaller than the width.
    EXPECT_LE(-lastLine, left.width + 1e-5f) << text;
  }
}

TEST(TextLayout, LinesStackDownOneLineHeightApart) {
  const TextLayout two = Layout("H\nH");
  ASSERT_EQ(two.glyphs.size(), 2u);
  EXPECT_EQ(two.lines, 2);
  // Layout y grows upwards and the unit is the line height, so the next line lies exactly 1 lower.
  EXPECT_NEAR(two.glyphs[1].quad.min.y, two.glyphs[0].quad.min.y - 1.0f, 1e-5f);
  EXPECT_NEAR(two.glyphs[1].quad.min.x, two.glyphs[0].quad.min.x, 1e-5f);
  EXPECT_NEAR(Layout("HH\nH").width, Layout("HH").width, 1e-5f) << "the widest line sets the width";
}

TEST(TextLayout, SuperscriptIsSmallerAndRaised) {
  const LaidGlyph normal = Layout("H").glyphs[0];
  const LaidGlyph sup = Layout("<sup>H</sup>").glyphs[0];
  const float normalHeight = normal.quad.max.y - normal.quad.min.y;
  EXPECT_NEAR(sup.quad.max.y - sup.quad.min.y, 0.6f * normalHeight, 1e-4f);
  // The glyph is scaled about its baseline first and then raised: a bottom edge at y ends up at
  // 0.4 + 0.6 * y. Raising before scaling would shrink the lift as well.
  EXPECT_NEAR(sup.quad.min.y, 0.4f + 0.6f * normal.quad.min.y, 1e-4f);
}

TEST(TextLayout, UnknownCharactersShowAsQuestionMarks) {
  const LaidGlyph question = Layout("?").glyphs[0];
  for (const char* text : {"\xC3\xA9", "\xE7\x8C\xAB", "\xFF"}) {  // é, a CJK letter the game never shows, a broken byte
    const TextLayout t = Layout(text);
    ASSERT_EQ(t.glyphs.size(), 1u) << text;
    // Having the same texture corner means having the same picture. The broken byte also counts as
    // one character and must not swallow the text or stop the layout.
    EXPECT_EQ(t.glyphs[0].quad.uvMin, question.quad.uvMin) << text;
  }
}

TEST(TextLayout, SpritesComeFromTheRegisteredAtlas) {
  const test::ScopedSpriteAtlas sprites;
  const TextLayout t = Layout("<sprite=19>5<sprite=21>");
  ASSERT_EQ(t.glyphs.size(), 3u);
  EXPECT_TRUE(t.glyphs[0].sprite);
  EXPECT_FALSE(t.glyphs[1].sprite);
  EXPECT_EQ(t.glyphs[0].quad.uvMin, sprites.atlas().Find(19)->uvMin);
  EXPECT_EQ(t.glyphs[2].quad.uvMax, sprites.atlas().Find(21)->uvMax);
  EXPECT_GT(t.glyphs[1].quad.min.x, t.glyphs[0].quad.min.x + 0.5f) << "the digit follows the coin";
  const auto width = [](const LaidGlyph& g) { return g.quad.max.x - g.quad.min.x; };
  const auto height = [](const LaidGlyph& g) { return g.quad.max.y - g.quad.min.y; };
  EXPECT_NEAR(width(t.glyphs[0]), height(t.glyphs[0]), 1e-5f) << "a square sprite stays square";
  // Sprite 21 of the fixture is twice as wide as it is high, and that ratio must survive scaling
  // to the text's height.
  EXPECT_NEAR(width(t.glyphs[2]), 2.0f * height(t.glyphs[2]), 1e-5f) << "a wide sprite keeps its aspect";
  EXPECT_LT(t.glyphs[0].quad.min.y, 0.1f);
  EXPECT_GT(t.glyphs[0].quad.max.y, Atlas().capHeight() - 0.1f) << "about the capitals' height";
}

TEST(TextLayout, AMissingSpriteKeepsItsSpaceAndDrawsNothing) {
  const float digitAlone = Layout("5").glyphs[0].quad.min.x;
  for (const bool withAtlas : {true, false}) {
    // Held by pointer so that the fixture exists in the first pass alone. The second pass has no
    // shared atlas at all, and both must reserve the same kind of gap.
    std::unique_ptr<test::ScopedSpriteAtlas> sprites;
    if (withAtlas) sprites = std::make_unique<test::ScopedSpriteAtlas>();
    else ui::SpriteAtlas::SetShared(nullptr);
    const TextLayout t = Layout("<sprite=7>5");  // the fixture has no sprite 7
    ASSERT_EQ(t.glyphs.size(), 1u) << "only the digit";
    // The digit's own left edge is the reference, so what is measured is the space the absent
    // sprite takes.
    EXPECT_GT(t.glyphs[0].quad.min.x, digitAlone + 0.5f) << "after the sprite's space";
  }
}

TEST(TextBatch, WorldLabelsCentreOnTheirAnchorInTheirPlane) {
  TextBatch batch(Atlas());
  TextLabel label;
  label.text = "H";
  const Vec3 anchor(1, 2, 3);
  // A label lying in a plane spanned by +Z (right) and +X (up), two units per line.
  batch.AddWorldLabel(label, anchor, Vec3(0, 0, 1), Vec3(1, 0, 0), 2.0f);
  const Box box = Bounds(batch.vertices());
  EXPECT_NEAR(box.centre().z, anchor.z, 0.05f);
  EXPECT_NEAR(box.centre().x, anchor.x, 0.05f);
  // Neither the right nor the up direction has a y part, so every vertex must keep the anchor's y
  // exactly.
  EXPECT_FLOAT_EQ(box.lo.y, anchor.y);
  EXPECT_FLOAT_EQ(box.hi.y, anchor.y);
  // The letter's height runs along +X here. At two units per line a capital measures 2 *
  // capHeight, and its quad is a little larger than the letter.
  EXPECT_GT(box.hi.x - box.lo.x, 2.0f * Atlas().capHeight()) << "sized by the line height";
}

TEST(TextBatch, ScreenTextHangsFromItsPositionAndAligns) {
  TextBatch batch(Atlas());
  ScreenText text;
  text.text = "H";
  text.position = {100, 50};
  text.pixelHeight = 40;
  text.anchorX = 1.0f;
  batch.AddScreenText(text);
  const Box box = Bounds(batch.vertices());
  // Screen rows grow downwards: the capital's middle is below the top of the line.
  EXPECT_NEAR(box.centre().y, 50 + (Atlas().ascent() - 0.5f * Atlas().capHeight()) * 40, 0.5f);
  // With anchorX at 1 the text ends at x = 100, so its centre lies half its pixel width to the
  // left.
  EXPECT_NEAR(box.centre().x, 100 - 0.5f * Layout("H").width * 40, 2.0f);
}

TEST(TextBatch, PanelIsDrawnFirstAndHoldsTheText) {
  const test::ScopedSpriteAtlas sprites;
  TextBatch batch(Atlas());
  ScreenText text;
  text.text = "<sprite=19> 1,250";
  text.position = {270, 40};
  text.pixelHeight = 30;
  text.anchorX = 0.5f;
  text.panelColor = Color::FromHex(0x000000, 0.4f);
  batch.AddScreenText(text);
  // The panel is cut into nine quads of two triangles, which makes 54 vertices. They come first so
  // that the letters are drawn over them.
  constexpr std::size_t kPanelVertices = 9 * 6;
  ASSERT_GT(batch.vertices().size(), kPanelVertices);
  const Box panel = Bounds({batch.vertices().begin(), batch.vertices().begin() + kPanelVertices});
  // An alpha of 0.4 is stored as a byte: 0.4 * 255 = 102.
  for (std::size_t i = 0; i < kPanelVertices; ++i) EXPECT_EQ(batch.vertices()[i].color[3], 102);
  const Box letters = Bounds(batch.vertices(), kPanelVertices);
  EXPECT_LT(panel.lo.x, letters.lo.x);
  EXPECT_GT(panel.hi.x, letters.hi.x);
  EXPECT_NEAR(panel.centre().x, 270, 1.0f);
}

TEST(TextBatch, ColoursAndOutlinesPerGlyph) {
  TextBatch batch(Atlas());
  TextLabel label;
  label.text = "<sprite=19>A<color=#00FF00>B";
  label.color = Color::FromHex(0xFFE14D);
  label.outlineColor = Color::FromHex(0x101020);
  label.outlineWidth = 0.15f;
  const test::ScopedSpriteAtlas sprites;
  batch.AddWorldLabel(label, Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), 1.0f);
  const auto& v = batch.vertices();
  // Three glyphs of six vertices each, so the coin starts at 0, the A at 6 and the B at 12; the
  // indices below rely on this order.
  ASSERT_EQ(v.size(), 18u);
  const auto rgb = [](const TextVertex& t) { return (t.color[0] << 16) | (t.color[1] << 8) | t.color[2]; };
  EXPECT_EQ(rgb(v[0]), 0xFFFFFF) << "the coin keeps its own colours";
  EXPECT_EQ(v[0].params.y, 2.0f) << "drawn from the UI sprite atlas";
  EXPECT_EQ(rgb(v[6]), 0xFFE14D);
  // The colour tag wins over the label's colour, and from its place in the text onwards, which is
  // why the A before it stays yellow.
  EXPECT_EQ(rgb(v[12]), 0x00FF00);
  EXPECT_EQ(v[6].outline[2], 0x20);
  EXPECT_LT(v[6].params.x, 0.4f) << "a wide outline reaches well outside the letter's edge";

  TextBatch plain(Atlas());
  label.text = "A";
  label.outlineWidth = 0.0f;
  plain.AddWorldLabel(label, Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), 1.0f);
  // With no outline the edge value is exactly 0.5; an outline lowers it, as the check on the wider
  // label shows.
  EXPECT_EQ(plain.vertices()[0].params.x, 0.5f);
  EXPECT_EQ(plain.vertices()[0].outline[2], 0x4D) << "no outline: the edge takes the letter's colour";
}


// The line a laid glyph sits on (0 first): lines are one line height apart, and a glyph's
// middle sits about a third of a line above its baseline.
int LineOf(const LaidGlyph& g) { return static_cast<int>(std::lround(0.35f - 0.5f * (g.quad.min.y + g.quad.max.y))); }

// How many glyphs each laid-out line holds.
std::vector<int> GlyphsPerLine(const TextLayout& laid) {
  // One counter per line the layout reports, so a line that received no glyph stays at zero and
  // can be found.
  std::vector<int> perLine(static_cast<std::size_t>(laid.lines), 0);
  for (const LaidGlyph& g : laid.glyphs) {
    const int line = LineOf(g);
    // A glyph whose line falls outside the reported range is left uncounted instead of writing
    // past the vector.
    if (line >= 0 && line < laid.lines) ++perLine[static_cast<std::size_t>(line)];
  }
  return perLine;
}

struct WrapCase {
  const char* name;
  std::string text;
  float maxWidth;  // in line heights
  int lines;
};

TEST(TextLayout, LinesBreakAtSpacesOrBetweenChineseLettersToStayWithinTheWidth) {
  // The limits are fractions of widths measured with the loaded font, so the cases do not depend
  // on one face's exact letter widths.
  const float sentence = Layout("Reward earned! Close to collect").width;
  const float chinese = Layout("已获得奖励关闭即可领取").width;
  for (const WrapCase& c : {
           WrapCase{"no width keeps the line", "Reward earned! Close to collect", 0.0f, 1},
           WrapCase{"wide enough", "Reward earned! Close to collect", sentence + 0.1f, 1},
           WrapCase{"two lines", "Reward earned! Close to collect", 0.6f * sentence, 2},
           WrapCase{"own breaks stay", "Reward earned!\nClose to collect", 0.0f, 2},
           WrapCase{"a word longer than the width stays whole", "Unbreakable", 1.0f, 1},
           WrapCase{"Chinese between letters", "已获得奖励关闭即可领取", 0.55f * chinese, 2},
       }) {
    SCOPED_TRACE(c.name);
    const TextLayout laid = LayoutRichText(Atlas(), ParseRichText(c.text), 0.0f, c.maxWidth);
    EXPECT_EQ(laid.lines, c.lines);
    // Single lines are left out because a word without a break may be wider than the limit, as
    // "Unbreakable" is at a width of 1.
    if (c.maxWidth > 0.0f && c.lines > 1) {
      EXPECT_LE(laid.width, c.maxWidth);
    }
    // Catches a break placed before the first word or after the last one, which would give the
    // right total with an empty line in it.
    for (int count : GlyphsPerLine(laid)) EXPECT_GT(count, 0) << "an empty line";
  }
}

// Wrapping moves whole words: the glyphs are those of the unwrapped text, none lost or
// doubled, and every line is aligned on its own width.
TEST(TextLayout, AWrappedTextKeepsEveryGlyphAndCentresEachLine) {
  const std::string text = "Win 2 levels as M or higher";
  const TextLayout whole = Layout(text);
  // At 0.6 of its full width the text needs two lines, and they differ in length, so aligning both
  // by one common width would leave one off centre.
  const TextLayout wrapped = LayoutRichText(Atlas(), ParseRichText(text), 0.5f, 0.6f * whole.width);
  ASSERT_EQ(wrapped.lines, 2);
  EXPECT_EQ(wrapped.glyphs.size(), whole.glyphs.size());
  for (int line = 0; line < 2; ++line) {
    float lo = 1e9f, hi = -1e9f;
    for (const LaidGlyph& g : wrapped.glyphs)
      if (LineOf(g) == line) {
        lo = std::min(lo, g.quad.min.x);
        hi = std::max(hi, g.quad.max.x);
      }
    // A line centred on the origin runs from -w/2 to w/2, so its ends add up to about zero. The
    // tolerance covers the margins of the outer letters.
    EXPECT_NEAR(lo + hi, 0.0f, 0.15f) << "line " << line << " is centred";
  }
}

// Closing punctuation stays with the letter before it, whatever the width asks.
TEST(TextLayout, AChineseFullStopNeverStartsALine) {
  const std::string text = "合并。避开";  // every letter draws a glyph: glyph 2 is the stop
  // Sweeps from about one letter per line to the whole text on one, so that the break would fall
  // just before the stop at some widths. Steps of 0.25 are exact in a float, so 5.0 is included.
  for (float width = 1.0f; width <= 5.0f; width += 0.25f) {
    SCOPED_TRACE(width);
    const TextLayout laid = LayoutRichText(Atlas(), ParseRichText(text), 0.0f, width);
    // The indices below stand for letters only while each of the five characters has its own
    // glyph.
    ASSERT_EQ(laid.glyphs.size(), 5u);
    EXPECT_EQ(LineOf(laid.glyphs[2]), LineOf(laid.glyphs[1]));
  }
}

}  // namespace
}  // namespace velto
