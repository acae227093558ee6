/*
 * Packs letters and a disc into one square single-channel texture, and lays out rich text as quads
 * that point into it. Load picks the first readable face and takes the metrics from a baked file
 * with matching source stamps; failing that, it bakes at start. After a bake the pixels stay in
 * field_, but with a baked file Image maps that file on each call and bakes again if it no longer
 * fits. Baking places the disc first, then ASCII, then the fallback letters, all moving one shared
 * pen. LayoutRichText needs the metrics alone, through Find and Kerning, and leaves breaking and
 * aligning to LineBuilder.
 */
#include "platform/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/AssetDirectory.h"
#include "platform/FontAtlasFile.h"
#include "platform/Log.h"
#include "platform/MappedFile.h"
#include "platform/ui/SpriteAtlas.h"

namespace velto {

namespace {

constexpr char32_t kFirstChar = 32, kLastChar = 126;
// 126 - 32 + 1 = 95 characters, so the kerning table holds 95 x 95 pairs.
constexpr int kCharCount = kLastChar - kFirstChar + 1;
constexpr int kLinePixels = FontAtlas::kLinePixels;
constexpr int kCellGap = 2;
constexpr int kDiscCell = 96;
// The cell's half width is 48, which leaves 4 empty pixels between the disc and the cell's edge.
constexpr float kDiscArtRadius = 44.0f;
constexpr float kSpriteLines = 0.84f;  // height of a sprite in a line of text
constexpr float kSpriteGap = 0.08f;    // space after a sprite, in lines
constexpr float kCapsMiddle = 0.35f;   // about half the cap height: sprites sit centred on capitals

// ---- font files -------------------------------------------------------------------------

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  // Copies the bytes out, so the result outlives the mapping, which ends with this function.
  MappedFile file(path.string());
  return {file.bytes().begin(), file.bytes().end()};
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Empty when there is no such file: a bake records a missing source as an empty one.
std::vector<unsigned char> ReadIfFile(const std::string& path) { return IsFile(path) ? ReadFile(path) : std::vector<unsigned char>{}; }

// stb_truetype trusts its input, so a truncated or foreign file is turned away first:
// a TrueType or OpenType signature and a table directory that fits in the file.
bool HasTableDirectory(const std::vector<unsigned char>& ttf) {
  // A font collection is refused as well: its first face does not start at offset 0, where the
  // rest of the code expects it.
  if (ttf.size() < 16 || stbtt_GetFontOffsetForIndex(ttf.data(), 0) != 0) return false;
  // The table count is big-endian at bytes 4 and 5. A 12-byte header and 16 bytes per table follow
  // from the format, so a font with 10 tables needs at least 172 bytes.
  const std::size_t tables = (static_cast<std::size_t>(ttf[4]) << 8) | ttf[5];
  return ttf.size() >= 12 + 16 * tables;
}

// ---- signed distance fields --------------------------------------------------------------

// Squared distance transform of one row or column, in place (Felzenszwalb and Huttenlocher).
struct DistanceScratch {
  // Up to n parabolas can lie side by side, which takes n + 1 borders in z.
  explicit DistanceScratch(int n) : v(n), z(n + 1), d(n) {}
  std::vector<int> v;
  std::vector<float> z, d;
};

// Each pixel p stands for a parabola (x - p)^2 + f[p], and the result is the lowest of them at
// each pixel. The first loop builds that lower envelope: v lists the parabolas on it from left to
// right, and v[k] is lowest between z[k] and z[k + 1]. The second loop walks the envelope and
// reads off the heights. With f = {0, 1e20, 1e20} the first parabola wins everywhere and f becomes
// {0, 1, 4}.
void DistanceTransform1D(std::vector<float>& f, int n, DistanceScratch& s) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  int k = 0;
  s.v[0] = 0;
  s.z[0] = -kInf;
  s.z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    float cut = 0.0f;
    while (true) {
      const int p = s.v[k];
      // The place where the parabolas of p and q cross; q is greater than p, so the divisor is not
      // zero. A crossing at or before the start of the top parabola's stretch means that one is
      // nowhere lowest, so it is dropped and the one below it is tried.
      cut = ((f[q] + q * q) - (f[p] + p * p)) / (2.0f * (q - p));
      if (cut > s.z[k] || k == 0) break;
      --k;
    }
    ++k;
    s.v[k] = q;
    s.z[k] = cut;
    s.z[k + 1] = kInf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (s.z[k + 1] < q) ++k;
    const int p = s.v[k];
    // Written to d first, because later pixels may still need the old f[p] of a pixel already
    // passed.
    s.d[q] = static_cast<float>((q - p) * (q - p)) + f[p];
  }
  std::copy_n(s.d.begin(), n, f.begin());
}

// Squared distance from each pixel to the nearest pixel where `target` holds.
std::vector<float> SquaredDistanceTo(const std::vector<bool>& target, int w, int h) {
  DistanceScratch scratch(std::max(w, h));
  std::vector<float> grid(target.size()), line(std::max(w, h));
  // The far value is large but finite: two infinite heights would subtract to NaN in
  // DistanceTransform1D. With no target pixel at all, the distances simply stay huge.
  for (std::size_t i = 0; i < target.size(); ++i) grid[i] = target[i] ? 0.0f : 1e20f;
  // The columns give each pixel its squared vertical distance, and the row pass adds the squared
  // horizontal one. A target 3 across and 4 down ends up as 9 + 16 = 25.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) line[y] = grid[y * w + x];
    DistanceTransform1D(line, h, scratch);
    for (int y = 0; y < h; ++y) grid[y * w + x] = line[y];
  }
  for (int y = 0; y < h; ++y) {
    std::copy_n(grid.begin() + y * w, w, line.begin());
    DistanceTransform1D(line, w, scratch);
    std::copy_n(line.begin(), w, grid.begin() + y * w);
  }
  return grid;
}

// Coverage (0..255) to distance-field values: 0.5 on the edge, falling to 0 kSpreadPixels out.
std::vector<std::uint8_t> CoverageToField(const std::vector<std::uint8_t>& coverage, int w, int h) {
  std::vector<bool> inside(coverage.size()), outside(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    inside[i] = coverage[i] >= 128;
    outside[i] = !inside[i];
  }
  const auto toInside = SquaredDistanceTo(inside, w, h);
  const auto toOutside = SquaredDistanceTo(outside, w, h);
  std::vector<std::uint8_t> field(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    // Edge pixels know their distance from coverage; the rest from the transforms.
    const float c = coverage[i] / 255.0f;
    // The transforms measure between pixel centres, while the edge runs between pixels, hence the
    // half pixel. Two neighbours on either side of an edge are 1 apart and get d = 0.5 outside and
    // -0.5 inside.
    float d = inside[i] ? 0.5f - std::sqrt(toOutside[i]) : std::sqrt(toInside[i]) - 0.5f;
    // A partly covered pixel is cut by the edge itself, so its coverage is finer than a
    // whole-pixel distance: 0.75 covered gives d = -0.25, a quarter pixel inside.
    if (c > 0.0f && c < 1.0f) d = 0.5f - c;
    // On the edge d = 0 gives 0.5, stored as 128; kSpreadPixels outside gives 0 and as far inside
    // gives 1. OutlineEdge uses the same slope, so the two must change together.
    const float value = std::clamp(0.5f - d * (0.5f / FontAtlas::kSpreadPixels), 0.0f, 1.0f);
    field[i] = static_cast<std::uint8_t>(std::lround(value * 255.0f));
  }
  return field;
}

// Atlas pixels per font unit: one line is kLinePixels.
float LineScale(const stbtt_fontinfo& font) {
  // The descent is negative below the baseline, so subtracting it adds to the height: 800, -200
  // and a gap of 0 make a line of 1000 font units.
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  return static_cast<float>(kLinePixels) / static_cast<float>(ascent - descent + gap);
}

// ---- sprite art --------------------------------------------------------------------------

using Shape = std::function<float(Vec2)>;  // signed distance in pixels, negative inside

// A square RGBA image painted layer over layer with anti-aliased shapes.
class SpriteCanvas {
 public:
  explicit SpriteCanvas(Color background)
      : px_(kDiscCell * kDiscCell, {background.r, background.g, background.b, 0}) {}

  void Paint(const Shape& shape, Color c) {
    for (int y = 0; y < kDiscCell; ++y) {
      for (int x = 0; x < kDiscCell; ++x) {
        // Shapes are measured from the cell's middle with y up, at pixel centres: the top-left
        // pixel is (-47.5, 47.5).
        const Vec2 p(x + 0.5f - kDiscCell * 0.5f, kDiscCell * 0.5f - (y + 0.5f));
        // The edge fades over one pixel: a distance of -0.5 is full coverage, 0 is half and 0.5 is
        // none.
        const float a = std::clamp(0.5f - shape(p), 0.0f, 1.0f) * c.a;
        if (a <= 0.0f) continue;
        Vec4& dst = px_[static_cast<std::size_t>(y * kDiscCell + x)];
        // Colours are stored without their alpha multiplied in, so the blend divides by the new
        // alpha. Skipping uncovered pixels above keeps that divisor above zero.
        const float outA = a + dst.a * (1.0f - a);
        const Vec3 rgb = (Vec3(c.r, c.g, c.b) * a + Vec3(dst) * dst.a * (1.0f - a)) / outA;
        dst = Vec4(rgb, outA);
      }
    }
  }

  // The coverage alone: the atlas's art is white, so its colour is known.
  std::vector<std::uint8_t> Alpha() const {
    std::vector<std::uint8_t> out;
    out.reserve(px_.size());
    for (const Vec4& p : px_) out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255)));
    return out;
  }

 private:
  std::vector<Vec4> px_;
};

Shape Disc(Vec2 centre, float radius) {
  return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

std::vector<std::uint8_t> PaintDisc() {
  SpriteCanvas c(Color::FromHex(0xFFFFFF));
  c.Paint(Disc({0, 0}, kDiscArtRadius), Color::FromHex(0xFFFFFF));
  return c.Alpha();
}

// ---- UTF-8 -------------------------------------------------------------------------------

// Decodes one code point at i and advances i; malformed bytes decode as U+FFFD.
char32_t NextCodepoint(const std::string& s, std::size_t& i) {
  // Needs i below s.size(). At least this byte is consumed whatever it holds, so a loop over
  // broken text still ends.
  const auto lead = static_cast<unsigned char>(s[i++]);
  const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // i stays on the offending byte, so a valid character right after a cut-off one is still
    // decoded.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

// ---- the atlas ---------------------------------------------------------------------------

FontSources FontSources::Default() {
  const auto fonts = std::filesystem::path(AssetDirectory()) / "fonts";
  return {FontAtlas::DefaultFontFiles(), (fonts / "Fallback.ttf").string(), (fonts / "Fallback.txt").string()};
}

const FontAtlas& FontAtlas::Shared() {
  // Loaded on the first call and kept from then on, so a later change to the font folders or files
  // does not alter these metrics.
  static const FontAtlas atlas = Load(FontSources::Default(), BakedFilePath());
  return atlas;
}

std::string FontAtlas::BakedFilePath() {
  return (std::filesystem::path(AssetDirectory()) / "fonts" / "font-atlas.bin").string();
}

std::vector<std::string> FontAtlas::DefaultFontFiles() {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("VELTO_FONT_DIR")) dirs.emplace_back(env);
  dirs.emplace_back(std::filesystem::path(AssetDirectory()) / "fonts");
  dirs.emplace_back("/usr/share/fonts/truetype/comfortaa");
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  std::vector<std::string> files;
  // The folder outranks the face: DejaVu in an earlier folder is tried before Comfortaa in a later
  // one. Paths are listed unchecked, since FirstReadableFace skips those that are missing.
  for (const auto& dir : dirs)
    for (const char* face : {"Comfortaa-Bold.ttf", "DejaVuSans-Bold.ttf"}) files.push_back((dir / face).string());
  return files;
}

namespace {

// The view points into the mapping, so whoever keeps its levels must keep `bytes` too, as Image
// does. `error` is filled for the caller's log line when there is no view.
struct BakedFile {
  std::shared_ptr<const MappedFile> bytes;
  std::optional<FontAtlasFileView> view;  // read in place from `bytes`
  std::string error;                      // why there is no view
};

// The baked file, when it is sound and was baked from `wanted`; otherwise why not.
BakedFile MapBakedFile(const std::string& path, const FontSourceStamps& wanted) {
  std::error_code ec;
  if (!IsFile(path)) return {nullptr, std::nullopt, "is missing"};
  if (std::filesystem::file_size(path, ec) > kMaxFontAtlasFileBytes) return {nullptr, std::nullopt, "is too large"};
  auto bytes = std::make_shared<const MappedFile>(path);
  if (!bytes->error().empty()) return {nullptr, std::nullopt, bytes->error()};
  auto parsed = ParseFontAtlasFileInPlace(bytes->bytes());
  if (parsed.file && parsed.file->sources != wanted) return {nullptr, std::nullopt, "was baked from other font files"};
  return {std::move(bytes), std::move(parsed.file), std::move(parsed.error)};
}

}  // namespace

FontAtlas FontAtlas::Load(const FontSources& sources, const std::string& bakedFile) {
  const auto face = FirstReadableFace(sources.faces);
  // Without a face the baked file is not consulted; this bake logs the missing font and places the
  // disc alone.
  if (!face) return BakeFrom(face, sources);
  const FontSourceStamps wanted{StampOf(face->bytes), StampOf(ReadIfFile(sources.fallbackFace)),
                                StampOf(ReadIfFile(sources.fallbackLetters))};
  auto baked = MapBakedFile(bakedFile, wanted);
  if (!baked.view) {
    log::Warning("Font atlas " + bakedFile + " " + baked.error + "; baking the font at start instead");
    return BakeFrom(face, sources);
  }
  // The metrics alone are taken over, and the mapping ends with this function. A non-empty
  // bakedFile_ is what sends Field and Image back to the file, with stamps_ to check it and
  // sources_ to bake from if it has gone.
  FontAtlas atlas;
  atlas.metrics_ = std::move(baked.view->metrics);
  atlas.stamps_ = wanted;
  atlas.bakedFile_ = bakedFile;
  atlas.sources_ = sources;
  atlas.fontPath_ = face->path;
  return atlas;
}

FontAtlas FontAtlas::Bake(const FontSources& sources) { return BakeFrom(FirstReadableFace(sources.faces), sources); }

FontAtlas FontAtlas::BakeFrom(const std::optional<FaceFile>& face, const FontSources& sources) {
  FontAtlas atlas(face);
  // Must follow the constructor, which sets hasFont: without it AddFallback records its stamps but
  // bakes nothing.
  atlas.AddFallback(sources.fallbackFace, sources.fallbackLetters);
  atlas.sources_ = sources;
  return atlas;
}

std::vector<std::uint8_t> FontAtlas::Field() const {
  if (bakedFile_.empty()) return field_;
  // The temporary image lives until the end of this statement, so its pixels are still there while
  // WholeLevel reads them.
  return WholeLevel(Image().levels().front());
}

FontAtlasImage FontAtlas::Image() const {
  if (bakedFile_.empty()) return ImageMadeFrom(field_);
  BakedFile baked = MapBakedFile(bakedFile_, stamps_);
  // Matching stamps are not enough: a file baked anew from the same fonts may place its glyphs
  // elsewhere, and the texture coordinates already in metrics_ would then hit the wrong pixels.
  if (baked.view && baked.view->metrics == metrics_) {
    FontAtlasImage image;
    image.file_ = std::move(baked.bytes);
    image.levels_ = std::move(baked.view->levels);
    return image;
  }
  const std::string why = baked.view ? "changed since the start" : baked.error;
  log::Warning("Font atlas " + bakedFile_ + " " + why + "; baking its image again");
  return ImageMadeFrom(Bake(sources_).field_);
}

FontAtlasImage FontAtlas::ImageMadeFrom(std::vector<std::uint8_t> field) {
  FontAtlasImage image;
  // The lower levels are made while `field` still holds the pixels; it then moves to the front, so
  // made_ runs from full size downwards.
  image.made_ = LowerMipLevels(FontAtlas::kSize, FontAtlas::kSize, 1, field);
  image.made_.insert(image.made_.begin(), std::move(field));
  image.levels_ = ChainRows(kSize, kSize, 1, image.made_.front(), std::span(image.made_).subspan(1));
  return image;
}

FontAtlas::FontAtlas(const std::vector<std::string>& fontFiles) : FontAtlas(FirstReadableFace(fontFiles)) {}

FontAtlas::FontAtlas(const std::optional<FaceFile>& face)
    : stamps_{StampOf({}), StampOf({}), StampOf({})}, field_(static_cast<std::size_t>(kSize) * kSize, 0) {
  // Placed before the check for a face, so the disc is there even when no font is.
  BakeDisc();
  if (!face) {
    log::Warning(
        "No font found (looked for Comfortaa-Bold.ttf and DejaVuSans-Bold.ttf in VELTO_FONT_DIR, "
        "assets/fonts and /usr/share/fonts/truetype); text labels will show no letters. "
        "Install fonts-comfortaa or set VELTO_FONT_DIR.");
    return;
  }
  BakeGlyphs(face->bytes);
  fontPath_ = face->path;
  stamps_.face = StampOf(face->bytes);
  metrics_.hasFont = true;
}

std::optional<FontAtlas::FaceFile> FontAtlas::FirstReadableFace(const std::vector<std::string>& fontFiles) {
  for (const auto& path : fontFiles) {
    if (!IsFile(path)) continue;
    auto ttf = ReadFile(path);
    // Serves as a test and is then dropped; BakeGlyphs sets up its own font info from the returned
    // bytes.
    stbtt_fontinfo probe;
    if (!HasTableDirectory(ttf) || !stbtt_InitFont(&probe, ttf.data(), 0)) {
      log::Warning("Font file " + path + " could not be read; trying the next one");
      continue;
    }
    return FaceFile{path, std::move(ttf)};
  }
  return std::nullopt;
}

void FontAtlas::AddFallback(const std::string& fontFile, const std::string& charactersFile) {
  const auto ttf = ReadIfFile(fontFile);
  const auto listed = ReadIfFile(charactersFile);
  // Stamped before the early returns, so the stamps name the files even when nothing is baked from
  // them, as Load's wanted stamps do.
  stamps_.fallbackFace = StampOf(ttf);
  stamps_.fallbackLetters = StampOf(listed);
  if (!metrics_.hasFont || !IsFile(fontFile)) return;
  stbtt_fontinfo font;
  if (!HasTableDirectory(ttf) || !stbtt_InitFont(&font, ttf.data(), 0)) {
    log::Warning("Fallback font " + fontFile + " could not be read; characters beyond ASCII show as '?'");
    return;
  }
  const std::string characters(listed.begin(), listed.end());
  // Scaled by the fallback's own line height, so a line of either font is kLinePixels tall.
  const float scale = LineScale(font);
  for (std::size_t i = 0; i < characters.size();) {
    const char32_t c = NextCodepoint(characters, i);
    // ASCII belongs to the main face, and this also passes over line breaks in the list. A
    // character listed twice is baked once.
    if (c <= kLastChar || metrics_.fallback.count(c)) continue;
    if (stbtt_FindGlyphIndex(&font, static_cast<int>(c)) == 0) {
      log::Warning("Fallback font " + fontFile + " lacks a listed character; it shows as '?'");
      continue;
    }
    metrics_.fallback.emplace(c, BakeGlyph(font, c, scale));
  }
}

void FontAtlas::BakeGlyphs(const std::vector<unsigned char>& ttf) {
  stbtt_fontinfo font;
  stbtt_InitFont(&font, ttf.data(), 0);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const float scale = LineScale(font);
  const float toLines = 1.0f / kLinePixels;
  metrics_.ascent = ascent * scale * toLines;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&font, 'H', &x0, &y0, &x1, &y1);
  // This box is in font units with y up, so y1 is how far the top of the H stands above the
  // baseline.
  metrics_.capHeight = y1 * scale * toLines;

  metrics_.glyphs.resize(kCharCount);
  for (char32_t c = kFirstChar; c <= kLastChar; ++c) metrics_.glyphs[c - kFirstChar] = BakeGlyph(font, c, scale);
  metrics_.kerning.assign(kCharCount * kCharCount, 0.0f);
  // With neither kerning table each pair would come back as zero, which the table already holds.
  if (!font.kern && !font.gpos) return;
  for (int a = 0; a < kCharCount; ++a)
    for (int b = 0; b < kCharCount; ++b)
      metrics_.kerning[static_cast<std::size_t>(a * kCharCount + b)] =
          stbtt_GetCodepointKernAdvance(&font, a + kFirstChar, b + kFirstChar) * scale * toLines;
}

// One letter as a distance field, with room round it for the field to fade out.
Glyph FontAtlas::BakeGlyph(const stbtt_fontinfo& font, char32_t c, float scale) {
  const float toLines = 1.0f / kLinePixels;
  const int pad = static_cast<int>(kSpreadPixels);
  int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointHMetrics(&font, static_cast<int>(c), &advance, &bearing);
  stbtt_GetCodepointBitmapBox(&font, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
  Glyph g;
  // A space has an empty box: it takes no room in the atlas and gets just its advance below.
  if (x1 > x0 && y1 > y0) {
    const int w = x1 - x0 + 2 * pad, h = y1 - y0 + 2 * pad;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w * h), 0);
    // Drawn `pad` rows down and `pad` columns in, with the padded width as the stride, so the
    // letter sits in the middle of its empty border.
    stbtt_MakeCodepointBitmap(&font, coverage.data() + pad * w + pad, x1 - x0, y1 - y0, w, scale, scale,
                              static_cast<int>(c));
    g = Place(w, h, CoverageToField(coverage, w, h));
    // The bitmap box has y down from the baseline and the quad has y up, so the two swap and
    // change sign: a box from -40 to 10 becomes -10 to 40, widened by the padding.
    g.quad.min = Vec2(x0 - pad, -y1 - pad) * toLines;
    g.quad.max = Vec2(x1 + pad, -y0 + pad) * toLines;
  }
  // Set after Place, whose result replaces the whole glyph.
  g.advance = advance * scale * toLines;
  return g;
}

// This cell holds plain coverage, not a distance field like the letters, so its edge is about one
// pixel wide.
void FontAtlas::BakeDisc() { metrics_.disc = Place(kDiscCell, kDiscCell, PaintDisc()); }

// Fills the atlas in rows from left to right. A cell that does not fit in the row starts a new one
// below the tallest cell so far, and space left behind is not used again. A 96-pixel cell at x = 0
// leaves the pen at 98.
Glyph FontAtlas::Place(int width, int height, const std::vector<std::uint8_t>& field) {
  if (penX_ + width > kSize) {
    penX_ = 0;
    penY_ += rowHeight_ + kCellGap;
    rowHeight_ = 0;
  }
  Glyph g;
  if (penY_ + height > kSize) {
    log::Warning("Font atlas is full; a glyph is left out");
    return g;
  }
  for (int y = 0; y < height; ++y)
    std::copy_n(field.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                field_.begin() + static_cast<std::ptrdiff_t>(penY_ + y) * kSize + penX_);
  const float s = 1.0f / kSize;
  // Rows are stored top first while a quad's min is its bottom corner, so uvMin takes the cell's
  // last row and uvMax its first.
  g.quad.uvMin = {penX_ * s, (penY_ + height) * s};
  g.quad.uvMax = {(penX_ + width) * s, penY_ * s};
  penX_ += width + kCellGap;
  rowHeight_ = std::max(rowHeight_, height);
  return g;
}

const Glyph* FontAtlas::Find(char32_t codepoint) const {
  if (!metrics_.hasFont) return nullptr;
  if (codepoint > kLastChar)
    if (const auto found = metrics_.fallback.find(codepoint); found != metrics_.fallback.end()) return &found->second;
  // Control characters and letters that the fallback lacks end up here as well, so once a font is
  // loaded the result is not null.
  if (codepoint < kFirstChar || codepoint > kLastChar) codepoint = '?';
  return &metrics_.glyphs[codepoint - kFirstChar];
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
  const auto inRange = [](char32_t c) { return c >= kFirstChar && c <= kLastChar; };
  if (!metrics_.hasFont || !inRange(left) || !inRange(right)) return 0.0f;
  // One row per left character: 'A' then 'V' is 33 * 95 + 54 = 3189. LayoutRichText passes 0 as
  // the left character at the start of a run or line, which the range check turns into no kerning.
  return metrics_.kerning[static_cast<std::size_t>((left - kFirstChar) * kCharCount + (right - kFirstChar))];
}

float FontAtlas::OutlineEdge(float widthInLines) const {
  const float pixels = widthInLines * kLinePixels;
  // A width of 0 gives the letter's own edge at 0.5, and half of kSpreadPixels gives 0.25. The
  // lower clamp stays above 0, the value of all pixels beyond the spread, which would otherwise
  // count as outline.
  return std::clamp(0.5f - pixels * (0.5f / kSpreadPixels), 0.02f, 0.5f);
}

// ---- layout ------------------------------------------------------------------------------

Glyph SpriteGlyph(int index) {
  const ui::SpriteAtlas* sprites = ui::SpriteAtlas::Shared();
  const ui::Sprite* sprite = sprites ? sprites->Find(index) : nullptr;
  Glyph g;
  // An unknown sprite still takes the room of a square one, 0.84 + 0.08 = 0.92 lines.
  g.advance = kSpriteLines + kSpriteGap;
  if (!sprite || sprite->size.y <= 0.0f) return g;
  const float width = kSpriteLines * sprite->size.x / sprite->size.y;
  // Centred on 0.35, a sprite reaches from -0.07 to 0.77 lines above the baseline.
  g.quad.min = {0.0f, kCapsMiddle - 0.5f * kSpriteLines};
  g.quad.max = {width, kCapsMiddle + 0.5f * kSpriteLines};
  g.quad.uvMin = sprite->uvMin;
  g.quad.uvMax = sprite->uvMax;
  g.advance = width + kSpriteGap;
  return g;
}

namespace {

// Where a line may break: after a space, or before a CJK letter that is not closing
// punctuation (those stay with the letter before them).
bool IsWideLetter(char32_t c) { return c >= 0x2E80; }
bool OpensNoLine(char32_t c) {
  switch (c) {
    case U'\u3001': case U'\u3002': case U'\uFF01': case U'\uFF09': case U'\uFF0C':
    case U'\uFF1A': case U'\uFF1B': case U'\uFF1F': case U'\u300D': case U'\u300F':
      return true;
    default:
      return false;
  }
}

// Sets glyphs along a pen and shifts a line sideways once it is finished, when its width is known.
// Glyphs from lineStart_ on are not aligned yet. For each item the caller marks a break before it,
// then wraps, then adds it, so that a wrap can still move what follows the last break.
class LineBuilder {
 public:
  LineBuilder(TextLayout& out, float alignX, float maxWidth) : out_(out), alignX_(alignX), maxWidth_(maxWidth) {}

  void Add(const Glyph& g, float scale, float raise, const RichRun& run, bool sprite) {
    if (g.quad.max.x > g.quad.min.x) {
      LaidGlyph laid{g.quad, sprite, run.color, run.hasColor};
      // Each line lies one unit below the one before it.
      const Vec2 origin(pen_, raise - static_cast<float>(out_.lines - 1));
      laid.quad.min = origin + g.quad.min * scale;
      laid.quad.max = origin + g.quad.max * scale;
      out_.glyphs.push_back(laid);
    }
    pen_ += g.advance * scale;
  }
  void Advance(float by) { pen_ += by; }

  float pen() const { return pen_; }
  // The line may end here, `width` wide; the text after it would start the next line.
  void MarkBreak(float width) {
    // A break at the very start would leave an empty line behind.
    if (width <= 0.0f) return;
    breakAt_ = Break{out_.glyphs.size(), width, pen_};
  }
  // Before something `advance` wide: when it would pass the width, the line breaks at its
  // last break and what follows moves down a line. A line without a break stays long.
  void WrapBefore(float advance) {
    // A maximum width of 0 or less turns wrapping off.
    if (maxWidth_ <= 0.0f || pen_ + advance <= maxWidth_ || !breakAt_) return;
    const Break at = *breakAt_;
    for (std::size_t i = at.glyph; i < out_.glyphs.size(); ++i) {
      // With a limit of 10 and a word starting at 5 and reaching 9, a further letter 2 wide would
      // end at 11: the word moves 5 left and one line down, and the pen goes from 9 to 4.
      out_.glyphs[i].quad.min -= Vec2(at.nextPen, 1.0f);
      out_.glyphs[i].quad.max -= Vec2(at.nextPen, 1.0f);
    }
    // Must run before lineStart_ moves on: it shifts the finished line alone, and the glyphs just
    // moved down are aligned when their own line ends.
    AlignLine(at.glyph, at.width);
    lineStart_ = at.glyph;
    pen_ -= at.nextPen;
    ++out_.lines;
    breakAt_.reset();
  }

  void EndLine() {
    // The width here is the full pen position, so trailing spaces count, unlike at a wrap.
    AlignLine(out_.glyphs.size(), pen_);
    lineStart_ = out_.glyphs.size();
    pen_ = 0.0f;
    breakAt_.reset();
  }
  void NewLine() {
    EndLine();
    ++out_.lines;
  }

 private:
  struct Break {
    std::size_t glyph;  // the first glyph of the next line
    float width;        // of the line that ends there, without its trailing space
    float nextPen;      // where the next line's text starts on this one
  };
  void AlignLine(std::size_t end, float width) {
    for (std::size_t i = lineStart_; i < end; ++i) {
      out_.glyphs[i].quad.min.x -= alignX_ * width;
      out_.glyphs[i].quad.max.x -= alignX_ * width;
    }
    out_.width = std::max(out_.width, width);
  }

  TextLayout& out_;
  float alignX_;
  float maxWidth_;
  float pen_ = 0.0f;
  std::size_t lineStart_ = 0;
  std::optional<Break> breakAt_;
};

}  // namespace

TextLayout LayoutRichText(const FontAtlas& atlas, const std::vector<RichRun>& runs, float alignX, float maxWidth) {
  TextLayout layout;
  LineBuilder line(layout, alignX, maxWidth);
  for (const RichRun& run : runs) {
    if (run.sprite >= 0) {
      const Glyph sprite = SpriteGlyph(run.sprite);
      line.WrapBefore(sprite.advance * run.scale);
      line.Add(sprite, run.scale, run.raise, run, true);
      continue;
    }
    // Starts afresh with each run, so there is no kerning between letters of different runs.
    char32_t previous = 0;
    for (std::size_t i = 0; i < run.text.size();) {
      const char32_t c = NextCodepoint(run.text, i);
      if (c == '\n') {
        line.NewLine();
        previous = 0;
        continue;
      }
      const Glyph* g = atlas.Find(c);
      if (!g) continue;
      const float kerning = atlas.Kerning(previous, c) * run.scale;
      const float lineWidth = line.pen();
      // Marked before the wrap below, so the line can break right in front of this very letter.
      if (IsWideLetter(c) && !OpensNoLine(c)) line.MarkBreak(lineWidth);
      // A space never causes a wrap; it may hang over the limit, and the next word wraps instead.
      if (c != ' ') line.WrapBefore(kerning + g->advance * run.scale);
      line.Advance(kerning);
      line.Add(*g, run.scale, run.raise, run, false);
      if (c == ' ') line.MarkBreak(lineWidth);
      previous = c;
    }
  }
  // The last line has no newline to close it, so it is aligned and measured here.
  line.EndLine();
  return layout;
}

}  // namespace velto
