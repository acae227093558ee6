/*
 * Builds one unindexed triangle list from labels, screen texts and panels. AddWorldLabel and
 * AddScreenText lay out a string in line heights, then give AddText a frame that maps those units
 * to world space or pixels. AddText and AddPanel both end in AddQuad, which appends six vertices
 * per quad to the shared list, so call order is list order until Clear empties it.
 */
#include "platform/TextBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/Render.h"
#include "platform/RichText.h"

namespace velto {

namespace {

constexpr float kPanelPadX = 0.45f;  // panel padding around screen text, in line heights
constexpr float kPanelPadY = 0.12f;
// How much of the disc sprite's cell its art fills (radius 44 of 48, plus the soft edge).
constexpr float kDiscArtFraction = 45.0f / 48.0f;

void ToBytes(const Color& c, std::uint8_t out[4]) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  // Clamped before the cast, as a channel above 1 would wrap in eight bits; 0.5 gives 127.5,
  // rounded to 128.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255.0f));
}

Color WithAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

}  // namespace

void TextBatch::AddQuad(const Vec3 corners[4], const AtlasQuad& uv, const std::uint8_t color[4],
                        const std::uint8_t outline[4], Vec2 params) {
  // corners: min-min, max-min, max-max, min-max, matching the atlas corners.
  const Vec2 uvs[4] = {uv.uvMin, {uv.uvMax.x, uv.uvMin.y}, uv.uvMax, {uv.uvMin.x, uv.uvMax.y}};
  for (const int i : {0, 1, 2, 0, 2, 3}) {
    TextVertex v{corners[i], uvs[i], {}, {}, params};
    std::copy_n(color, 4, v.color);
    std::copy_n(outline, 4, v.outline);
    vertices_.push_back(v);
  }
}

void TextBatch::AddText(const TextLayout& layout, const TextFrame& frame, const TextStyle& style) {
  const bool outlined = style.outlineWidth > 0.0f;
  // 0.5 is the letter's own edge in the text shader, so without an outline both thresholds
  // coincide.
  const float edge = outlined ? atlas_.OutlineEdge(style.outlineWidth) : 0.5f;
  for (const LaidGlyph& g : layout.glyphs) {
    Color fill = g.hasColor ? WithAlpha(g.color, style.color.a) : style.color;
    if (g.sprite && !g.hasColor) fill = Color{1, 1, 1, style.color.a};
    std::uint8_t color[4], outline[4];
    ToBytes(fill, color);
    // The shader blends from this colour to the fill at a letter's edge, so without an outline it
    // must equal the fill or a fringe would show.
    ToBytes(outlined ? style.outlineColor : fill, outline);
    auto at = [&](float x, float y) { return frame.origin + frame.right * x + frame.up * y; };
    const Vec3 corners[4] = {at(g.quad.min.x, g.quad.min.y), at(g.quad.max.x, g.quad.min.y),
                             at(g.quad.max.x, g.quad.max.y), at(g.quad.min.x, g.quad.max.y)};
    AddQuad(corners, g.quad, color, outline, g.sprite ? Vec2(0.5f, 2.0f) : Vec2(edge, 0.0f));
  }
}

void TextBatch::AddPanel(Vec2 min, Vec2 max, float radius, Color color) {
  // Keeps opposite corners from overlapping: a 100 by 20 panel asking for radius 14 gets 10.
  radius = std::min({radius, 0.5f * (max.x - min.x), 0.5f * (max.y - min.y)});
  const AtlasQuad& disc = atlas_.disc();
  const Vec2 centre = 0.5f * (disc.uvMin + disc.uvMax);
  const Vec2 half = 0.5f * (disc.uvMax - disc.uvMin) * kDiscArtFraction;
  // Nine slices: the corners are quarters of the disc, the rest stretches its middle.
  // The disc's top is at uvMax.y; screen rows run downwards.
  const float xs[4] = {min.x, min.x + radius, max.x - radius, max.x};
  const float ys[4] = {min.y, min.y + radius, max.y - radius, max.y};
  // The repeated centre makes the middle slices sample one point along this axis, however far they
  // stretch.
  const float us[4] = {centre.x - half.x, centre.x, centre.x, centre.x + half.x};
  const float vs[4] = {centre.y + half.y, centre.y, centre.y, centre.y - half.y};
  std::uint8_t bytes[4];
  ToBytes(color, bytes);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Vec3 corners[4] = {
          {xs[col], ys[row], 0}, {xs[col + 1], ys[row], 0}, {xs[col + 1], ys[row + 1], 0}, {xs[col], ys[row + 1], 0}};
      const AtlasQuad uv{{}, {}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}};
      AddQuad(corners, uv, bytes, bytes, {0.5f, 1.0f});
    }
  }
}

void TextBatch::AddWorldLabel(const TextLabel& label, const Vec3& anchor, const Vec3& right, const Vec3& up,
                              float lineHeight) {
  const TextLayout layout = LayoutRichText(atlas_, ParseRichText(label.text), 0.5f);
  // Centre on the capitals of the block: the first baseline is at 0, the last lines-1 below.
  const float middle = 0.5f * (atlas_.capHeight() - static_cast<float>(layout.lines - 1));
  TextFrame frame{anchor - up * (middle * lineHeight), right * lineHeight, up * lineHeight};
  AddText(layout, frame, {label.color, label.outlineColor, label.outlineWidth});
}

void TextBatch::AddScreenText(const ScreenText& text) {
  const TextLayout layout = LayoutRichText(atlas_, ParseRichText(text.text), text.anchorX);
  const float h = text.pixelHeight;
  // The panel goes in before its letters so that list order puts it behind them.
  if (text.panelColor.a > 0.0f) {
    const float left = text.position.x - text.anchorX * layout.width * h;
    const Vec2 min(left - kPanelPadX * h, text.position.y - kPanelPadY * h);
    const Vec2 max(left + (layout.width + kPanelPadX) * h, text.position.y + (layout.lines + kPanelPadY) * h);
    // For one line this is half the panel's height of 1.24h, so wide panels get half-circle ends;
    // more lines keep the same radius.
    AddPanel(min, max, (0.5f + kPanelPadY) * h, text.panelColor);
  }
  // Layout y grows upwards and pixels downwards, hence the negative up vector; adding the ascent
  // puts the first baseline below the text's top.
  const TextFrame frame{Vec3(text.position.x, text.position.y + atlas_.ascent() * h, 0.0f), Vec3(h, 0, 0),
                        Vec3(0, -h, 0)};
  AddText(layout, frame, {text.color, text.outlineColor, text.outlineWidth});
}

}  // namespace velto
