#pragma once
// Text batches: every glyph, sprite and backing panel of a frame's labels in one vertex
// list, so all world labels draw in one call and all screen texts in another.
// Rules: world labels are centred on their anchor (horizontally on the widest line,
// vertically on the capitals); screen texts hang from their position (its y is the top of
// the first line) and align by anchorX. Sprites keep their own colours unless a colour
// tag tints them; letters take the label colour unless a colour tag says otherwise.
#include <cstdint>
#include <vector>

#include "platform/Font.h"
#include "platform/Math.h"

namespace velto {

class TextLabel;
class ScreenText;

struct TextVertex {
  Vec3 position;
  Vec2 uv;
  std::uint8_t color[4];
  std::uint8_t outline[4];
  Vec2 params;  // x: distance-field value where the outline ends; y: 0 letter, 1 font-atlas art, 2 UI sprite
};

// Where a laid-out text goes: its layout origin and the vectors of one line height to
// the right and up (world units for labels, pixels with y down for the screen).
struct TextFrame {
  Vec3 origin{0.0f};
  Vec3 right{1.0f, 0.0f, 0.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
};

struct TextStyle {
  Color color;
  Color outlineColor;
  float outlineWidth = 0.0f;  // in line heights
};

class TextBatch {
 public:
  explicit TextBatch(const FontAtlas& atlas) : atlas_(atlas) {}

  void Clear() { vertices_.clear(); }
  void AddText(const TextLayout& layout, const TextFrame& frame, const TextStyle& style);
  // A rounded rectangle in screen pixels (y down), corners of the given radius.
  void AddPanel(Vec2 min, Vec2 max, float radius, Color color);

  // A world label at its anchor, its line spanning `right` and `up` (unit vectors).
  void AddWorldLabel(const TextLabel& label, const Vec3& anchor, const Vec3& right, const Vec3& up, float lineHeight);
  void AddScreenText(const ScreenText& text);

  const std::vector<TextVertex>& vertices() const { return vertices_; }
  const FontAtlas& atlas() const { return atlas_; }

 private:
  void AddQuad(const Vec3 corners[4], const AtlasQuad& uv, const std::uint8_t color[4], const std::uint8_t outline[4],
               Vec2 params);

  const FontAtlas& atlas_;
  std::vector<TextVertex> vertices_;
};

}  // namespace velto
