/*
 * Collects triangles in one vertex array, split into commands that each cover a contiguous run
 * under one clip. Both append paths call Reach before adding vertices, so the last command already
 * has the current clip when its count grows.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace velto::ui {

namespace {

void ToBytes(const Color& c, std::uint8_t out[4]) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void DrawList::Clear() {
  vertices_.clear();
  commands_.clear();
  clips_.clear();
}

void DrawList::Reach() {
  // Only the innermost clip counts, as it was pushed; it is not intersected with those beneath it.
  // An empty stack means no clipping.
  const ClipRect clip = clips_.empty() ? ClipRect{} : clips_.back();
  if (commands_.empty() || commands_.back().clip != clip) {
    if (!commands_.empty() && commands_.back().vertexCount == 0)
      commands_.back().clip = clip;  // nothing drawn under the old clip: reuse the command
    else
      commands_.push_back({clip, vertices_.size(), 0});
  }
}

void DrawList::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color, QuadSource source) {
  if (color.a <= 0.0f) return;
  Reach();
  TextVertex v{};
  ToBytes(color, v.color);
  std::copy_n(v.color, 4, v.outline);
  v.params = Vec2(0.5f, static_cast<float>(source));
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  for (const int i : {0, 1, 2, 0, 2, 3}) {
    v.position = Vec3(corners[i], 0.0f);
    v.uv = uvs[i];
    vertices_.push_back(v);
  }
  commands_.back().vertexCount += 6;
}

void DrawList::Append(const std::vector<TextVertex>& vertices) {
  if (vertices.empty()) return;
  Reach();
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  commands_.back().vertexCount += vertices.size();
}

void DrawList::PushClip(const ClipRect& clip) { clips_.push_back(clip); }

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace velto::ui
