#pragma once
// Label: rich text on the UI (the markup of RichText.h: <sprite=N>, <sup>, <voffset>,
// <color>), drawn from the font atlas and the sprite atlas in the canvas's one list.
// Rules: fontSize is the line height in reference pixels. The text block is aligned
// inside the rectangle horizontally (left, centre, right) and vertically (top, middle on
// the capitals, bottom). With autoShrink a text wider or taller than the rectangle is drawn
// smaller until it fits (never below minFontSize); it never grows. Sprites keep their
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
  float minFontSize = 20.0f;

  // The line height the label draws with now (fontSize, or less when shrunk).
  float DrawnFontSize() const;
  // The laid-out text in line heights (cached until the text changes).
  const TextLayout& layout() const;

  void Fill(DrawList& list, const DrawContext& context) const override;

 private:
  // Laid out again only when the text or the alignment changes.
  const TextLayout& AlignedLayout(float alignX) const;
  mutable std::string laidText_, alignedText_;
  mutable TextLayout layout_, aligned_;
  mutable float alignedFor_ = -1.0f;
  mutable bool laidOut_ = false;
};

}  // namespace velto::ui
