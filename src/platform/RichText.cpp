/*
 * Turns label markup into a flat list of runs, each holding either text or one sprite plus the
 * scale, raise and colour in force there. Parse walks the string once: ApplyTag updates the
 * current style or adds a sprite, and AppendText adds other characters under that style. PlainText
 * goes through the same parse, so both agree on what counts as a tag.
 */
#include "platform/RichText.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace velto {

namespace {

constexpr float kSupScale = 0.6f;
constexpr float kSupRaise = 0.4f;

struct Style {
  int supDepth = 0;
  std::vector<float> voffsets;  // in line heights, innermost last
  std::vector<Color> colors;

  // Nested levels multiply: depth 2 gives 0.6 * 0.6 = 0.36.
  float Scale() const {
    float s = 1.0f;
    for (int i = 0; i < supDepth; ++i) s *= kSupScale;
    return s;
  }
  // Each superscript level raises by a step shrunk to its parent's scale, so depth 2 gives 0.4 +
  // 0.24 = 0.64. Open voffsets add up on top, unscaled.
  float Raise() const {
    float r = 0.0f, s = 1.0f;
    for (int i = 0; i < supDepth; ++i, s *= kSupScale) r += kSupRaise * s;
    for (const float v : voffsets) r += v;
    return r;
  }
};

// The whole string must be the number: empty, overflowing or trailing input such as "3x" gives
// nullopt.
std::optional<int> ParseInt(std::string_view s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// "25" means 25 em/100, "0.3em" means 0.3 em; one em is taken as one line.
std::optional<float> ParseOffset(std::string_view s) {
  float scale = 0.01f;
  if (s.ends_with("em")) {
    s.remove_suffix(2);
    scale = 1.0f;
  }
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // A bare "em" is empty by now and is refused like any other malformed number.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value * scale;
}

std::optional<Color> ParseHexColor(std::string_view s) {
  if (!s.starts_with('#') || (s.size() != 7 && s.size() != 9)) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (s.size() == 7) return Color::FromHex(value);
  // The low byte is alpha: "#FF000080" gives colour FF0000 and alpha 128/255, about 0.5.
  return Color::FromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
}

template <typename T>
void PopIfAny(std::vector<T>& stack) {
  if (!stack.empty()) stack.pop_back();
}

class Parser {
 public:
  std::vector<RichRun> Parse(const std::string& markup) {
    std::size_t i = 0;
    while (i < markup.size()) {
      // After a refused tag only the '<' becomes text and scanning goes on at the next character.
      // In "a < b <sup>x" the first '<' pairs with the far '>' and fails, yet <sup> is still
      // found.
      const std::size_t close = markup[i] == '<' ? markup.find('>', i) : std::string::npos;
      if (close != std::string::npos && ApplyTag(std::string_view(markup).substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
      AppendText(markup[i]);
      ++i;
    }
    return std::move(runs_);
  }

 private:
  // False for anything that is not one of our tags: the caller then keeps it as text.
  bool ApplyTag(std::string_view tag) {
    if (tag == "sup") {
      ++style_.supDepth;
    } else if (tag == "/sup") {
      // Clamped so that a stray closing tag can't cancel a later <sup>.
      style_.supDepth = std::max(0, style_.supDepth - 1);
    } else if (tag == "/voffset") {
      PopIfAny(style_.voffsets);
    } else if (tag == "/color") {
      PopIfAny(style_.colors);
    } else if (tag.starts_with("sprite=")) {
      const auto index = ParseInt(tag.substr(7));
      if (!index) return false;
      AppendSprite(*index);
    } else if (tag.starts_with("voffset=")) {
      const auto offset = ParseOffset(tag.substr(8));
      if (!offset) return false;
      style_.voffsets.push_back(*offset);
    } else if (tag.starts_with("color=")) {
      const auto color = ParseHexColor(tag.substr(6));
      if (!color) return false;
      style_.colors.push_back(*color);
    } else {
      return false;
    }
    return true;
  }

  // Only the innermost colour applies, whereas open voffsets are summed.
  RichRun StyledRun() const {
    RichRun run;
    run.scale = style_.Scale();
    run.raise = style_.Raise();
    if (!style_.colors.empty()) {
      run.color = style_.colors.back();
      run.hasColor = true;
    }
    return run;
  }

  // Exact float comparison is enough here, because the same open tags go through the same
  // arithmetic.
  static bool SameStyle(const RichRun& a, const RichRun& b) {
    return a.scale == b.scale && a.raise == b.raise && a.hasColor == b.hasColor && a.color == b.color;
  }

  void AppendText(char c) {
    RichRun run = StyledRun();
    // The sprite check keeps text out of a sprite's run. Bytes of a UTF-8 character stay together,
    // since no tag can start between them.
    if (!runs_.empty() && runs_.back().sprite < 0 && SameStyle(runs_.back(), run)) {
      runs_.back().text += c;
      return;
    }
    run.text = std::string(1, c);
    runs_.push_back(std::move(run));
  }

  void AppendSprite(int index) {
    RichRun run = StyledRun();
    run.sprite = index;
    runs_.push_back(std::move(run));
  }

  Style style_;
  std::vector<RichRun> runs_;
};

}  // namespace

std::vector<RichRun> ParseRichText(const std::string& markup) { return Parser().Parse(markup); }

std::string PlainText(const std::string& markup) {
  std::string out;
  for (const RichRun& run : ParseRichText(markup)) out += run.sprite >= 0 ? std::string(" ") : run.text;
  return out;
}

}  // namespace velto
