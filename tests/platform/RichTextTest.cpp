// Rich-text markup: the tags the game's labels use, and text that only looks like a tag.
#include <gtest/gtest.h>

#include "platform/RichText.h"

namespace velto {
namespace {

// A compact picture of the runs: text or [sprite], with size, raise and colour when set.
std::string Describe(const std::vector<RichRun>& runs) {
  std::string out;
  for (const RichRun& r : runs) {
    out += "(";
    out += r.sprite >= 0 ? "[" + std::to_string(r.sprite) + "]" : r.text;
    if (r.scale != 1.0f) out += " x" + std::to_string(r.scale).substr(0, 4);
    if (r.raise != 0.0f) out += " ^" + std::to_string(r.raise).substr(0, 4);
    if (r.hasColor)
      out += " #" + std::to_string(static_cast<int>(r.color.r * 255 + 0.5f)) + "," +
             std::to_string(static_cast<int>(r.color.g * 255 + 0.5f)) + "," +
             std::to_string(static_cast<int>(r.color.b * 255 + 0.5f));
    out += ")";
  }
  return out;
}

struct Case {
  const char* markup;
  const char* runs;
  const char* plain;
};

class RichTextCases : public testing::TestWithParam<Case> {};

TEST_P(RichTextCases, ParsesToRunsAndPlainText) {
  const Case& c = GetParam();
  EXPECT_EQ(Describe(ParseRichText(c.markup)), c.runs) << c.markup;
  EXPECT_EQ(PlainText(c.markup), c.plain) << c.markup;
}

INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextCases,
    testing::Values(Case{"", "", ""}, Case{"Level 3", "(Level 3)", "Level 3"},
                    Case{"<sprite=19> +100", "([19])( +100)", "  +100"},
                    // A prestige letter: the star and the number are small and raised together.
                    Case{"A<sup><sprite=0>3</sup>", "(A)([0] x0.60 ^0.40)(3 x0.60 ^0.40)", "A 3"},
                    // Left open, the tag runs to the end of the text.
                    Case{"D<sup><sprite=0>2", "(D)([0] x0.60 ^0.40)(2 x0.60 ^0.40)", "D 2"},
                    Case{"Z<sup><voffset=25><sprite=21>1", "(Z)([21] x0.60 ^0.65)(1 x0.60 ^0.65)", "Z 1"},
                    Case{"<voffset=0.5em>up</voffset>down", "(up ^0.50)(down)", "updown"},
                    Case{"<color=#FF8000>hot</color> cold", "(hot #255,128,0)( cold)", "hot cold"},
                    Case{"<color=#00FF00><color=#0000FF>b</color>g</color>", "(b #0,0,255)(g #0,255,0)", "bg"},
                    // Anything that is not one of our tags stays in the text as typed.
                    Case{"<b>bold</b>", "(<b>bold</b>)", "<b>bold</b>"}, Case{"1 < 2", "(1 < 2)", "1 < 2"},
                    Case{"a <sprite=19", "(a <sprite=19)", "a <sprite=19"},
                    Case{"<sprite=coin>", "(<sprite=coin>)", "<sprite=coin>"},
                    Case{"<color=red>x", "(<color=red>x)", "<color=red>x"},
                    Case{"<voffset=high>x", "(<voffset=high>x)", "<voffset=high>x"},
                    // A closing tag with nothing open changes nothing.
                    Case{"x</sup></color>y", "(xy)", "xy"}));

}  // namespace
}  // namespace velto
