#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/RichText.h"
#include "platform/TextBatch.h"

namespace velto::ui {

namespace {

float AlignX(TextAlign align) {
  switch (align) {
    case TextAlign::Left:
      return 0.0f;
    case TextAlign::Right:
      return 1.0f;
    case TextAlign::Center:
      break;
  }
  return 0.5f;
}

}  // namespace

const TextLayout& Label::layout() const {
  if (!laidOut_ || laidText_ != text) {
    layout_ = LayoutRichText(FontAtlas::Shared(), ParseRichText(text), 0.0f);
    laidText_ = text;
    laidOut_ = true;
  }
  return layout_;
}

const TextLayout& Label::AlignedLayout(float alignX) const {
  if (alignedFor_ != alignX || alignedText_ != text) {
    aligned_ = LayoutRichText(FontAtlas::Shared(), ParseRichText(text), alignX);
    alignedText_ = text;
    alignedFor_ = alignX;
  }
  return aligned_;
}

float Label::DrawnFontSize() const {
  const RectTransform* rect = rectTransform();
  if (!autoShrink || !rect) return fontSize;
  const TextLayout& laid = layout();
  const Vec2 room = rect->rect().size();
  float size = fontSize;
  if (laid.width > 0.0f) size = std::min(size, room.x / laid.width);
  size = std::min(size, room.y / static_cast<float>(std::max(laid.lines, 1)));
  return std::max(size, std::min(minFontSize, fontSize));
}

void Label::Fill(DrawList& list, const DrawContext& context) const {
  if (text.empty()) return;
  const FontAtlas& font = FontAtlas::Shared();
  const float alignX = AlignX(align);
  const TextLayout& laid = AlignedLayout(alignX);
  const float h = DrawnFontSize();
  const Rect r = context.rect.rect();
  const float lines = static_cast<float>(laid.lines);
  float baseline = 0.0f;  // of the first line, in the rectangle's space
  switch (verticalAlign) {
    case VerticalAlign::Top:
      baseline = r.max.y - font.ascent() * h;
      break;
    case VerticalAlign::Middle:
      baseline = r.center().y - 0.5f * (font.capHeight() - (lines - 1.0f)) * h;
      break;
    case VerticalAlign::Bottom:
      baseline = r.min.y + (1.0f - font.ascent() + lines - 1.0f) * h;
      break;
  }
  const Vec2 origin(glm::mix(r.min.x, r.max.x, alignX), baseline);
  const Vec2 at = context.ToView(origin);
  const Vec2 right = context.ToView(origin + Vec2(h, 0.0f)) - at;
  const Vec2 up = context.ToView(origin + Vec2(0.0f, h)) - at;
  TextBatch batch(font);
  const TextFrame frame{Vec3(at, 0.0f), Vec3(right, 0.0f), Vec3(up, 0.0f)};
  const Color shaded = context.Shade(color, tint());
  Color outline = outlineColor;
  outline.a *= shaded.a;
  batch.AddText(laid, frame, {shaded, outline, outlineWidth});
  list.Append(batch.vertices());
}

}  // namespace velto::ui
