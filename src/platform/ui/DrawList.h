#pragma once
// DrawList: the vertices of one canvas's UI for one frame, in the one vertex format of
// text (glyphs, sprites, nine-slice panels and fill bars alike), in view pixels with y
// down. Widgets append quads; the renderer only draws the list, one call per command.
// Rules: a new command starts only when the clip changes. Quads outside the clip are
// kept (the renderer clips); quads fully transparent are dropped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/TextBatch.h"

namespace velto::ui {

// What a vertex samples: letters of the font (distance field), colour art of the font
// atlas (its rounded-panel disc), or the UI sprite atlas.
enum class QuadSource : int { FontGlyph = 0, FontImage = 1, SpriteAtlas = 2 };

struct ClipRect {
  bool enabled = false;
  Vec2 min{0.0f}, max{0.0f};  // view pixels
  bool operator==(const ClipRect&) const = default;
};

struct DrawCommand {
  ClipRect clip;
  std::size_t firstVertex = 0;
  std::size_t vertexCount = 0;
};

class DrawList {
 public:
  void Clear();
  // A quad; corners in view pixels (any convex order round the quad), uv corners matching.
  void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color, QuadSource source);
  // Vertices made elsewhere (text batches), copied as they are.
  void Append(const std::vector<TextVertex>& vertices);
  void PushClip(const ClipRect& clip);
  void PopClip();

  const std::vector<TextVertex>& vertices() const { return vertices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  int quadCount() const { return static_cast<int>(vertices_.size() / 6); }

 private:
  void Reach();  // makes the last command the one of the current clip
  std::vector<TextVertex> vertices_;
  std::vector<DrawCommand> commands_;
  std::vector<ClipRect> clips_;
};

}  // namespace velto::ui
