#pragma once
// Rich text: the small markup the game's labels use.
// Tags: <sprite=N> (sprite N of the registered UI atlas, see ui/SpriteAtlas.h),
// <sup>..</sup> (smaller, raised), <voffset=N>..</voffset>
// (raised by N em/100 when N has no unit, N em with "em"; one em counts as one line),
// <color=#RRGGBB>..</color> (or #RRGGBBAA). Tags left open run to the end; a closing tag
// with nothing open is dropped. Unknown or malformed tags are shown as typed, so a label
// never loses text.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace velto {

struct RichRun {
  std::string text;    // UTF-8, empty for a sprite
  int sprite = -1;     // sprite index, or -1
  float scale = 1.0f;  // relative glyph size
  float raise = 0.0f;  // raise in line heights
  Color color;
  bool hasColor = false;
};

std::vector<RichRun> ParseRichText(const std::string& markup);
// The text without tags, sprites as one space each (for logs and measuring).
std::string PlainText(const std::string& markup);

}  // namespace velto
