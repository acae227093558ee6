#pragma once
// Label: rich text on the UI (the markup of RichText.h: <sprite=N>, <sup>, <voffset>,
// <color>), drawn from the font atlas and the sprite atlas in the canvas's one list.
// Rules: fontSize is the line height in reference pixels. The text block is aligned
// inside the rectangle horizontally (left, centre, right) and vertically (top, middle on
// the capitals, bottom). With autoShrink a text wider or taller than the rectangle is drawn
// smaller until it fits (never below minFontSize); it never grows. With wrap, a text that
// would have to shrink may instead break one more line (where LayoutRichText says, the
// lines made about even) when that keeps it larger: a long sentence stays readable in any
// language. Sprites keep their
// colours; letters take `color` unless a colour tag says otherwise. Labels ignore input
// unless asked.
#include <string>

#include "platform/Font.h"
#include "platform/ui/Graphic.h"

namespace velto::ui {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

class Label final : public Graphic {
 public:
  Label() { inputFilter = InputFilter::Ignore; }

  std::string text;
  float fontSize = 64.0f;
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  Color outlineColor = Color::FromHex(0x1E2440);
  float outlineWidth = 0.0f;  // in line heights; 0 draws no outline
  bool autoShrink = true;
  bool wrap = false;
  float minFontSize = 20.0f;

  // The line height the label draws with now (fontSize, or less when shrunk).
  float DrawnFontSize() const;
  // The laid-out text in line heights, wrapped as drawn (cached until the text changes).
  const TextLayout& layout() const;

  void Fill(DrawList& list, const DrawContext& context) const override;

 private:
  struct Cached {
    std::string text;
    float alignX = 0.0f, wrapWidth = 0.0f;
    TextLayout layout;
    bool valid = false;
  };
  // The size and wrapping width chosen for a text in a rectangle, kept until either changes.
  struct Fit {
    std::string text;
    Vec2 room{-1.0f};
    float fontSize = 0.0f, smallest = 0.0f, size = 0.0f, wrapWidth = 0.0f;
  };
  // The width in line heights the lines break at as drawn (0: no wrapping).
  float WrapWidth() const;
  // Laid out again only when the text, the alignment or the wrapping width changes.
  const TextLayout& Laid(Cached& cache, float alignX, float wrapWidth) const;
  const TextLayout& AlignedLayout(float alignX) const;
  mutable Cached layout_, aligned_, unwrapped_;
  mutable Fit fit_;
};

}  // namespace velto::ui
