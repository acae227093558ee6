#pragma once
// The font atlas baked at build time (<data>/fonts/font-atlas.bin), so a start reads the
// distance fields instead of computing them. Little-endian, in this order:
//   "VELTOFNT"                      8 bytes
//   u32 format version              kFontAtlasFileVersion
//   u32 atlas size, u32 line pixels, u32 spread pixels   the bake's own constants
//   3 x {u64 size, u64 FNV-1a 64}   the display face, the fallback face, the fallback
//                                   letter list it was baked from (a missing file: 0, hash of nothing)
//   u32 has font (0 or 1), f32 ascent, f32 cap height
//   glyph disc                      a glyph: f32 x 9 (quad min, max, uv min, uv max, advance)
//   u32 n, glyph x n                ASCII 32..126: 95 with a font, 0 without
//   u32 n, f32 x n                  kerning, 95 x 95 with a font, 0 without
//   u32 n, {u32 code point, glyph} x n   fallback letters, code points rising, beyond ASCII
//   the field and its mip chain, size x size down to 1 x 1 (platform/MipChain.h), each
//   level as u32 rows, u8 x rows * its width   its top rows, one channel; the rows below are 0
// Rules: parsing is a pure function over the bytes. Any fault (short or long data, another
// magic or version, other bake constants, a count out of range, a float not finite, a uv
// outside 0..1, code points not rising) makes the whole file unusable, with one reason;
// the caller logs it and bakes at runtime. Whether the faces match is the caller's test.
// The mip levels are stored so a start uploads them as they lie in the file instead of
// averaging four megabytes at every start; they are the field's own chain as the writer
// made it, and are not checked against it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Font.h"
#include "platform/MipChain.h"

namespace velto {

inline constexpr std::uint32_t kFontAtlasFileVersion = 2;
// The field and its chain are at most 4/3 x size x size bytes; the metrics of every Chinese
// letter add little.
inline constexpr std::size_t kMaxFontAtlasFileBytes = 8u << 20;
inline constexpr std::uint32_t kMaxFallbackLetters = 1u << 16;

// The size and FNV-1a 64 hash of a source file's bytes.
FileStamp StampOf(std::span<const std::uint8_t> bytes);

struct FontAtlasFile {
  FontSourceStamps sources;
  FontMetrics metrics;
  std::vector<std::uint8_t> field;  // FontAtlas::kSize squared, one channel
};

// The same file read in place: the levels' rows are spans of the parsed bytes.
struct FontAtlasFileView {
  FontSourceStamps sources;
  FontMetrics metrics;
  std::vector<MipRows> levels;  // size x size first, down to 1 x 1
};

template <typename File>
struct FontAtlasParse {
  std::optional<File> file;
  std::string error;  // why there is no file, as a phrase: "is truncated"
};
using FontAtlasFileResult = FontAtlasParse<FontAtlasFile>;
using FontAtlasFileViewResult = FontAtlasParse<FontAtlasFileView>;

// The mip chain is made here from the field.
std::vector<std::uint8_t> WriteFontAtlasFile(const FontAtlasFile& file);
FontAtlasFileResult ParseFontAtlasFile(std::span<const std::uint8_t> bytes);
// Nothing is copied: the result's levels live as long as `bytes`.
FontAtlasFileViewResult ParseFontAtlasFileInPlace(std::span<const std::uint8_t> bytes);
// A level's whole picture, the rows below its stored ones 0.
std::vector<std::uint8_t> WholeLevel(const MipRows& level);

}  // namespace velto
