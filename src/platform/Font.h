#pragma once
// Font atlas and text layout for labels.
// Rules: the display face (Comfortaa Bold, else DejaVu Sans Bold; VELTO_FONT_DIR is
// searched first) is baked once per process into one 2048 x 2048 RGBA image (room for
// the Chinese letters of the language tables, whose cells fill the em square), with a
// white disc (the source of rounded panels and plain rectangles). Glyphs (ASCII 32..126;
// anything else draws '?') are signed distance fields in alpha with the edge at 0.5, so
// one image serves every size and any outline up to kSpreadPixels wide. Rich-text
// sprites are not the font's: <sprite=N> draws sprite N of the registered UI atlas
// (ui/SpriteAtlas.h), and keeps its space when there is none. All sizes are in line
// heights. Without a font one warning is logged and letters are skipped; sprites still draw.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/RichText.h"

struct stbtt_fontinfo;

namespace velto {

// A textured rectangle: corners relative to a pen on the baseline, and its atlas corners.
struct AtlasQuad {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 uvMin{0.0f}, uvMax{0.0f};
};

struct Glyph {
  AtlasQuad quad;
  float advance = 0.0f;
};

class FontAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr float kSpreadPixels = 12.0f;  // how far outside a letter the field reaches

  // The process-wide atlas, built on first use from the first readable default font.
  static const FontAtlas& Shared();
  // VELTO_FONT_DIR, assets/fonts, then the system's Comfortaa and DejaVu folders.
  static std::vector<std::string> DefaultFontFiles();
  // An atlas of the first readable font among these files (none: sprites only).
  explicit FontAtlas(const std::vector<std::string>& fontFiles);
  // Characters beyond ASCII come from a fallback face: every character listed in the
  // text file beside it (UTF-8) is baked from it at the display face's line height.
  // The game ships a small subset face, fonts/Fallback.ttf with fonts/Fallback.txt, both
  // made at build time from the letters the language tables use.
  void AddFallback(const std::string& fontFile, const std::string& charactersFile);

  bool hasFont() const { return hasFont_; }
  const std::string& fontPath() const { return fontPath_; }
  // Null when there is no font; unknown characters give the '?' glyph.
  const Glyph* Find(char32_t codepoint) const;
  float Kerning(char32_t left, char32_t right) const;
  // The white disc, cut into nine slices for rounded panels; its centre is white.
  const AtlasQuad& disc() const { return disc_.quad; }

  float ascent() const { return ascent_; }
  float capHeight() const { return capHeight_; }
  // The distance-field value at which an outline this many line heights wide ends.
  float OutlineEdge(float widthInLines) const;

  const std::vector<std::uint8_t>& rgba() const { return rgba_; }

 private:
  bool LoadFont(const std::vector<std::string>& fontFiles);
  void BakeGlyphs(const std::vector<unsigned char>& ttf);
  Glyph BakeGlyph(const stbtt_fontinfo& font, char32_t c, float scale);
  float LineScale(const stbtt_fontinfo& font) const;
  void BakeDisc();
  Glyph Place(int width, int height, const std::vector<std::uint8_t>& rgba);

  std::vector<std::uint8_t> rgba_;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;  // shelf packer
  std::vector<Glyph> glyphs_;                // ASCII 32..126
  std::vector<float> kerning_;               // 95 x 95
  std::unordered_map<char32_t, Glyph> fallbackGlyphs_;
  Glyph disc_;
  bool hasFont_ = false;
  std::string fontPath_;
  float linePixels_ = 64.0f;
  float ascent_ = 0.8f, capHeight_ = 0.7f;
};

// One placed glyph or sprite of a laid-out text.
struct LaidGlyph {
  AtlasQuad quad;  // in line heights; first baseline at y 0, y up
  bool sprite = false;  // uv in the UI sprite atlas, not the font's
  Color color;
  bool hasColor = false;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  float width = 0.0f;  // of the widest line
  int lines = 1;
};

// Lays out rich runs; each line is shifted left by alignX times its width (0.5 centres).
// Sprites come from the registered UI atlas. With a maxWidth (in line heights) a line that
// would pass it breaks at its last space, or before a Chinese letter (never before closing
// punctuation); a word longer than the width stays whole. 0 keeps the text's own lines.
TextLayout LayoutRichText(const FontAtlas& atlas, const std::vector<RichRun>& runs, float alignX,
                          float maxWidth = 0.0f);
// A sprite as it sits in a line of text: about the capitals' height, centred on them,
// as wide as its picture's aspect makes it; no quad (only its space) when there is none.
Glyph SpriteGlyph(int index);

}  // namespace velto
