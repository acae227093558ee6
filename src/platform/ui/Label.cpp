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

// The wrapped layout is tried at sizes this much apart on its way down, this many times
// at most (down to an eighth of the font size).
constexpr float kWrapStep = 0.95f;
constexpr int kWrapTries = 40;
// Steps of the search for the narrowest width that keeps a wrapped text's line count.
constexpr int kBalanceSteps = 8;

TextLayout LayOut(const std::string& text, float alignX, float wrapWidth) {
  return LayoutRichText(FontAtlas::Shared(), ParseRichText(text), alignX, wrapWidth);
}

bool Fits(const TextLayout& laid, float size, Vec2 room) {
  return laid.width * size <= room.x && static_cast<float>(laid.lines) * size <= room.y;
}

// The narrowest wrapping width that still needs no more lines: the lines come out about
// even instead of a long one over a lone word.
float BalancedWidth(const std::string& text, float width, int lines) {
  float narrow = 0.5f * width, wide = width;
  for (int step = 0; step < kBalanceSteps; ++step) {
    const float middle = 0.5f * (narrow + wide);
    (LayOut(text, 0.0f, middle).lines <= lines ? wide : narrow) = middle;
  }
  return wide;
}

}  // namespace

float Label::WrapWidth() const {
  const RectTransform* rect = rectTransform();
  if (!wrap || !rect) return 0.0f;
  if (!autoShrink) return rect->rect().size().x / fontSize;
  DrawnFontSize();
  return fit_.wrapWidth;
}

const TextLayout& Label::Laid(Cached& cache, float alignX, float wrapWidth) const {
  if (!cache.valid || cache.text != text || cache.alignX != alignX || cache.wrapWidth != wrapWidth) {
    cache.layout = LayOut(text, alignX, wrapWidth);
    cache.text = text;
    cache.alignX = alignX;
    cache.wrapWidth = wrapWidth;
    cache.valid = true;
  }
  return cache.layout;
}

const TextLayout& Label::layout() const { return Laid(layout_, 0.0f, WrapWidth()); }

const TextLayout& Label::AlignedLayout(float alignX) const { return Laid(aligned_, alignX, WrapWidth()); }

float Label::DrawnFontSize() const {
  const RectTransform* rect = rectTransform();
  if (!autoShrink || !rect) return fontSize;
  const Vec2 room = rect->rect().size();
  const float smallest = std::min(minFontSize, fontSize);
  if (wrap && fit_.text == text && fit_.room == room && fit_.fontSize == fontSize && fit_.smallest == smallest)
    return fit_.size;
  const TextLayout& own = Laid(unwrapped_, 0.0f, 0.0f);
  float shrunk = fontSize;
  if (own.width > 0.0f) shrunk = std::min(shrunk, room.x / own.width);
  shrunk = std::max(std::min(shrunk, room.y / static_cast<float>(std::max(own.lines, 1))), smallest);
  if (!wrap) return shrunk;
  // A break is worth it only while it keeps the text larger than shrinking its own lines
  // would, and it adds one line at most: more pieces read worse than a smaller size.
  fit_ = {text, room, fontSize, smallest, shrunk, 0.0f};
  float size = fontSize;
  for (int tries = 0; tries < kWrapTries && size > shrunk; ++tries, size *= kWrapStep) {
    const TextLayout laid = LayOut(text, 0.0f, room.x / size);
    if (laid.lines <= own.lines + 1 && Fits(laid, size, room)) {
      fit_.size = size;
      fit_.wrapWidth = BalancedWidth(text, room.x / size, laid.lines);
      break;
    }
  }
  return fit_.size;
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
