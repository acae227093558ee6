/*
 * Turns an image into quads. Fill picks the art, fits the rectangle, then takes one of four paths:
 * a whole quad, nine cells, a linear cut or a pie fan. Each path describes its shape in the
 * rectangle's local space and hands it to an Emitter, which derives the uv from the position
 * inside a cell and converts corners to view pixels. Cutting a shape therefore cuts its art to
 * match instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Font.h"
#include "platform/ui/SpriteAtlas.h"

namespace velto::ui {

namespace {

// What the image samples: a sprite's uv box, or one white texel of the font atlas.
struct Art {
  const Sprite* sprite = nullptr;
  Vec2 uvMin{0.0f}, uvMax{0.0f};
  QuadSource source = QuadSource::FontImage;
};

Art ArtOf(int index) {
  Art art;
  // A negative index, an absent atlas and an index the atlas does not find all end in the plain
  // white fill below.
  const SpriteAtlas* atlas = index >= 0 ? SpriteAtlas::Shared() : nullptr;
  if (atlas) art.sprite = atlas->Find(index);
  if (art.sprite) {
    art.uvMin = art.sprite->uvMin;
    art.uvMax = art.sprite->uvMax;
    art.source = QuadSource::SpriteAtlas;
  } else {
    const AtlasQuad& disc = FontAtlas::Shared().disc();
    // Equal min and max make every interpolated uv the same point, so the art is a flat colour.
    art.uvMin = art.uvMax = 0.5f * (disc.uvMin + disc.uvMax);  // the disc's centre is white
  }
  return art;
}

// A rectangle of the image and the matching box of the art.
struct Cell {
  Rect rect;
  Vec2 uvMin, uvMax;
};

Vec2 UvAt(const Cell& cell, Vec2 p) {
  const Vec2 size = cell.rect.size();
  // A cell without extent on an axis would divide by zero; it samples the low edge instead.
  const Vec2 f((size.x != 0.0f ? (p.x - cell.rect.min.x) / size.x : 0.0f),
               (size.y != 0.0f ? (p.y - cell.rect.min.y) / size.y : 0.0f));
  return glm::mix(cell.uvMin, cell.uvMax, f);
}

class Emitter {
 public:
  Emitter(DrawList& list, const DrawContext& context, Color color, QuadSource source)
      : list_(list), context_(context), color_(color), source_(source) {}

  // The part of a cell inside `clip` (local space), its uv cut to match.
  void Quad(const Cell& cell, const Rect& clip) {
    const Rect r{glm::max(cell.rect.min, clip.min), glm::min(cell.rect.max, clip.max)};
    // Cells wholly outside the clip, and nine-slice cells with no width or height, add no
    // vertices.
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) return;
    const Vec2 local[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    Vec2 corners[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
      corners[i] = context_.ToView(local[i]);
      uvs[i] = UvAt(cell, local[i]);
    }
    list_.AddQuad(corners, uvs, color_, source_);
  }

  void Triangle(const Cell& cell, Vec2 a, Vec2 b, Vec2 c) {
    // The list takes only quads, so the last corner is doubled: the quad's second triangle
    // collapses to no area and the first is the one seen.
    const Vec2 local[4] = {a, b, c, c};
    Vec2 corners[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
      corners[i] = context_.ToView(local[i]);
      uvs[i] = UvAt(cell, local[i]);
    }
    list_.AddQuad(corners, uvs, color_, source_);
  }

 private:
  DrawList& list_;
  const DrawContext& context_;
  Color color_;
  QuadSource source_;
};

// The nine cells of a sliced sprite over a rectangle; corners shrink to fit.
std::vector<Cell> NineSlice(const Rect& r, const Art& art, float borderScale) {
  const Vec4 b = art.sprite->border;
  Vec2 low(b.x, b.y), high(b.z, b.w);
  low *= borderScale;
  high *= borderScale;
  const Vec2 size = r.size();
  for (int axis = 0; axis < 2; ++axis) {
    const float total = low[axis] + high[axis];
    // Borders too large for the rectangle shrink in proportion until they just meet: 30 and 30 on
    // a width of 40 become 20 and 20, leaving the middle cell empty.
    if (total > size[axis] && total > 0.0f) {
      low[axis] *= size[axis] / total;
      high[axis] *= size[axis] / total;
    }
  }
  // The uv cuts use the sprite's own border, not the scaled or shrunk one, so resizing a corner
  // never changes which part of the art it shows.
  const Vec2 uvPerPixel = (art.uvMax - art.uvMin) / art.sprite->size;
  const float xs[4] = {r.min.x, r.min.x + low.x, r.max.x - high.x, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + low.y, r.max.y - high.y, r.max.y};
  const float us[4] = {art.uvMin.x, art.uvMin.x + b.x * uvPerPixel.x, art.uvMax.x - b.z * uvPerPixel.x, art.uvMax.x};
  const float vs[4] = {art.uvMin.y, art.uvMin.y + b.y * uvPerPixel.y, art.uvMax.y - b.w * uvPerPixel.y, art.uvMax.y};
  std::vector<Cell> cells;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      cells.push_back({{{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}});
  return cells;
}

Rect FitAspect(const Rect& r, const Art& art) {
  if (!art.sprite || art.sprite->size.x <= 0 || art.sprite->size.y <= 0) return r;
  const Vec2 size = r.size();
  // The tighter axis decides: a 50 x 50 sprite in a 200 x 100 rectangle gets scale 2 and covers
  // 100 x 100.
  const float scale = std::min(size.x / art.sprite->size.x, size.y / art.sprite->size.y);
  const Vec2 half = 0.5f * art.sprite->size * scale;
  return {r.center() - half, r.center() + half};
}

// The part of the rectangle a horizontal or vertical fill shows.
Rect LinearFill(const Rect& r, FillMethod method, int origin, float amount) {
  Rect shown = r;
  const int axis = method == FillMethod::Horizontal ? 0 : 1;
  // A quarter of a span from 0 to 100 shows 75 to 100 for origin 1, and 0 to 25 for any other
  // origin.
  const float extent = r.size()[axis] * amount;
  if (origin == 1)
    shown.min[axis] = r.max[axis] - extent;
  else
    shown.max[axis] = r.min[axis] + extent;
  return shown;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where a ray from inside the rectangle leaves it.
Vec2 Boundary(const Rect& r, Vec2 from, Vec2 dir) {
  // The nearest edge ahead on either axis ends the ray. Components close to zero are skipped,
  // since dividing by them would give a huge or undefined distance.
  float t = 1e30f;
  for (int axis = 0; axis < 2; ++axis) {
    if (dir[axis] > 1e-6f) t = std::min(t, (r.max[axis] - from[axis]) / dir[axis]);
    if (dir[axis] < -1e-6f) t = std::min(t, (r.min[axis] - from[axis]) / dir[axis]);
  }
  return from + dir * t;
}

// The outline of a pie cut of the rectangle: from `start`, turning `sweep` radians.
std::vector<Vec2> PieOutline(const Rect& r, Vec2 centre, Vec2 start, float sweep, bool clockwise) {
  const float sign = clockwise ? 1.0f : -1.0f;
  auto turned = [&](float a) {
    const float c = std::cos(a), s = std::sin(a) * sign;
    // A positive angle turns clockwise with y up when sign is 1: up (0, 1) turned by 90 degrees
    // gives (1, 0).
    return Vec2(start.x * c + start.y * s, -start.x * s + start.y * c);
  };
  auto angleOf = [&](Vec2 v) {
    // The inverse of turned: the angle from start to v in the turning direction, wrapped from
    // atan2's signed range to 0 up to a full turn so that it compares with sweep.
    float a = std::atan2(sign * Cross(v, start), glm::dot(start, v));
    if (a < 0.0f) a += glm::two_pi<float>();
    return a;
  };
  std::vector<std::pair<float, Vec2>> corners;
  for (const Vec2 c : {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)}) {
    const Vec2 v = c - centre;
    // A corner lying on the centre has no direction to measure.
    if (glm::dot(v, v) < 1e-8f) continue;
    const float a = angleOf(v);
    // Corners strictly inside the sweep become outline points; the two ends come from Boundary, so
    // one at the very start would be doubled.
    if (a > 1e-5f && a < sweep) corners.emplace_back(a, c);
  }
  // The corners were gathered in rectangle order; the fan needs them in turning order.
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Vec2> outline{Boundary(r, centre, turned(0.0f))};
  for (const auto& [angle, corner] : corners) outline.push_back(corner);
  outline.push_back(Boundary(r, centre, turned(sweep)));
  return outline;
}

const Vec2 kQuarterTurns[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // clockwise from up

}  // namespace

// NaN is replaced before the clamp, which would let it through.
void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  const SpriteAtlas* atlas = SpriteAtlas::Shared();
  const Sprite* s = atlas && sprite >= 0 ? atlas->Find(sprite) : nullptr;
  if (RectTransform* rect = rectTransform(); rect && s) rect->SetSizeDelta(s->size);
}

void Image::Fill(DrawList& list, const DrawContext& context) const {
  const Art art = ArtOf(sprite);
  Emitter emit(list, context, context.Shade(color, tint()), art.source);
  const Rect full = preserveAspect ? FitAspect(context.rect.rect(), art) : context.rect.rect();
  const Cell whole{full, art.uvMin, art.uvMax};
  const bool sliced = art.sprite && art.sprite->sliced();
  const bool linear = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical;

  if (type == ImageType::Simple || (type == ImageType::Sliced && !sliced)) {
    emit.Quad(whole, full);
  } else if (type == ImageType::Sliced || (linear && sliced)) {
    // The cells are laid out over the full rectangle and only then cut, so the corners keep their
    // shape at every fill amount.
    const Rect shown = type == ImageType::Filled ? LinearFill(full, fillMethod, fillOrigin, fillAmount_) : full;
    for (const Cell& cell : NineSlice(full, art, borderScale)) emit.Quad(cell, shown);
  } else if (linear) {
    emit.Quad(whole, LinearFill(full, fillMethod, fillOrigin, fillAmount_));
  } else if (fillAmount_ > 0.0f) {
    // Wraps any origin into 0..3, negative ones included: -1 becomes 3.
    const int origin = ((fillOrigin % 4) + 4) % 4;
    const bool half = fillMethod == FillMethod::Radial180;
    // A half pie turns about the middle of an edge (bottom, left, top, right) starting
    // from the edge's own direction; a full pie about the centre, from its origin side.
    const Vec2 side = kQuarterTurns[(origin + 2) % 4];
    // For origin 0 the side is down, so the centre is the middle of the bottom edge and start
    // points left; a clockwise half turn passes over the top to the right.
    const Vec2 centre = half ? full.center() + side * 0.5f * full.size() : full.center();
    const Vec2 start = half ? kQuarterTurns[(origin + 3) % 4] : kQuarterTurns[origin];
    const float sweep = fillAmount_ * (half ? glm::pi<float>() : glm::two_pi<float>());
    const std::vector<Vec2> outline = PieOutline(full, centre, start, sweep, fillClockwise);
    // A fan about the centre, one triangle for each pair of neighbouring outline points. A
    // clockwise quarter from the top of a square has three points, top middle, top right corner
    // and right middle, hence two triangles.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) emit.Triangle(whole, centre, outline[i], outline[i + 1]);
  }
}

}  // namespace velto::ui
