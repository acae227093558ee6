#pragma once
// Font atlas and text layout for labels.
// Rules: the display face (Comfortaa Bold, else DejaVu Sans Bold; VELTO_FONT_DIR is
// searched first) is baked into one 2048 x 2048 one-channel image (room for the Chinese
// letters of the language tables, whose cells fill the em square), with a white disc (the
// source of rounded panels and plain rectangles; its coverage is the channel, its colour
// white). Glyphs (ASCII 32..126; anything else draws '?') are signed distance fields with
// the edge at 0.5, so one image serves every size and any outline up to kSpreadPixels wide.
// The game's atlas is baked at build time into fonts/font-atlas.bin (platform/FontAtlasFile.h)
// and read at start when it was baked from the very faces this start would bake from;
// otherwise one line says why and the start bakes it, to the same result. Rich-text
// sprites are not the font's: <sprite=N> draws sprite N of the registered UI atlas
// (ui/SpriteAtlas.h), and keeps its space when there is none. All sizes are in line
// heights. Without a font one warning is logged and letters are skipped; sprites still draw.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/MipChain.h"
#include "platform/RichText.h"

struct stbtt_fontinfo;

namespace velto {

class MappedFile;

// A textured rectangle: corners relative to a pen on the baseline, and its atlas corners.
struct AtlasQuad {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 uvMin{0.0f}, uvMax{0.0f};
  bool operator==(const AtlasQuad&) const = default;
};

struct Glyph {
  AtlasQuad quad;
  float advance = 0.0f;
  bool operator==(const Glyph&) const = default;
};

// What a bake gives besides its picture; two bakes of the same faces give equal metrics.
struct FontMetrics {
  bool hasFont = false;
  float ascent = 0.8f, capHeight = 0.7f;
  Glyph disc;
  std::vector<Glyph> glyphs;   // ASCII 32..126
  std::vector<float> kerning;  // 95 x 95
  std::unordered_map<char32_t, Glyph> fallback;
  bool operator==(const FontMetrics&) const = default;
};

// Size and content hash of one file a bake read (a missing file reads as empty).
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileStamp&) const = default;
};
struct FontSourceStamps {
  FileStamp face, fallbackFace, fallbackLetters;
  bool operator==(const FontSourceStamps&) const = default;
};

// The files an atlas is baked from: the display face is the first readable of `faces`.
struct FontSources {
  std::vector<std::string> faces;
  std::string fallbackFace, fallbackLetters;
  // The game's: the default faces, and the fallback in the data folder's fonts/.
  static FontSources Default();
};

// The atlas's picture with its mip chain, for the renderer's one upload: read where it
// lies in the baked file, or made here from a bake.
class FontAtlasImage {
 public:
  // kSize x kSize first, down to 1 x 1; each level's top rows, the rest 0.
  const std::vector<MipRows>& levels() const { return levels_; }

 private:
  friend class FontAtlas;
  std::shared_ptr<const MappedFile> file_;
  std::vector<std::vector<std::uint8_t>> made_;
  std::vector<MipRows> levels_;
};

class FontAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kLinePixels = 64;         // the baked size: one line is this many atlas pixels
  static constexpr float kSpreadPixels = 12.0f;  // how far outside a letter the field reaches

  // The process-wide atlas: Load(FontSources::Default(), BakedFilePath()), on first use.
  static const FontAtlas& Shared();
  // The atlas the build bakes for the game: fonts/font-atlas.bin in the data folder.
  static std::string BakedFilePath();
  // VELTO_FONT_DIR, assets/fonts, then the system's Comfortaa and DejaVu folders.
  static std::vector<std::string> DefaultFontFiles();
  // The atlas in `bakedFile` when it was baked from exactly `sources` (same bytes); else
  // one warning naming the file and why, and the atlas baked here, equal to the file's.
  static FontAtlas Load(const FontSources& sources, const std::string& bakedFile);
  // The display face and its fallback baked here.
  static FontAtlas Bake(const FontSources& sources);
  // An atlas of the first readable font among these files (none: sprites only).
  explicit FontAtlas(const std::vector<std::string>& fontFiles);
  // Characters beyond ASCII come from a fallback face: every character listed in the
  // text file beside it (UTF-8) is baked from it at the display face's line height.
  // The game ships a small subset face, fonts/Fallback.ttf with fonts/Fallback.txt, both
  // made at build time from the letters the language tables use.
  void AddFallback(const std::string& fontFile, const std::string& charactersFile);

  bool hasFont() const { return metrics_.hasFont; }
  const std::string& fontPath() const { return fontPath_; }
  // Null when there is no font; unknown characters give the '?' glyph.
  const Glyph* Find(char32_t codepoint) const;
  float Kerning(char32_t left, char32_t right) const;
  // The white disc, cut into nine slices for rounded panels; its centre is white.
  const AtlasQuad& disc() const { return metrics_.disc.quad; }

  float ascent() const { return metrics_.ascent; }
  float capHeight() const { return metrics_.capHeight; }
  // The distance-field value at which an outline this many line heights wide ends.
  float OutlineEdge(float widthInLines) const;

  const FontMetrics& metrics() const { return metrics_; }
  const FontSourceStamps& sources() const { return stamps_; }
  // The image, one channel, kSize x kSize, top row first. An atlas read from its file
  // does not hold it (only the renderer needs it, once): it reads the file again.
  std::vector<std::uint8_t> Field() const;
  // The image and its mip chain, the same way: a file that changed since the start, or
  // went away, is named in one warning and the image baked again.
  FontAtlasImage Image() const;

 private:
  struct FaceFile {
    std::string path;
    std::vector<unsigned char> bytes;
  };
  static std::optional<FaceFile> FirstReadableFace(const std::vector<std::string>& fontFiles);
  static FontAtlas BakeFrom(const std::optional<FaceFile>& face, const FontSources& sources);
  // The chain of a field baked here.
  static FontAtlasImage ImageMadeFrom(std::vector<std::uint8_t> field);
  FontAtlas() = default;
  explicit FontAtlas(const std::optional<FaceFile>& face);
  void BakeGlyphs(const std::vector<unsigned char>& ttf);
  Glyph BakeGlyph(const stbtt_fontinfo& font, char32_t c, float scale);
  void BakeDisc();
  Glyph Place(int width, int height, const std::vector<std::uint8_t>& field);

  FontMetrics metrics_;
  FontSourceStamps stamps_;
  std::vector<std::uint8_t> field_;  // empty when read from a file
  std::string bakedFile_;            // the file it was read from, with the sources it names
  FontSources sources_;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;  // shelf packer
  std::string fontPath_;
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
