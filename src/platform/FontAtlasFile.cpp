/*
 * Turns a baked font atlas, its source stamps, glyph metrics and image with mip chain, into one
 * flat run of bytes and back. Writer and Reader share one order: magic, version, sizes, stamps,
 * metrics, then the image levels from largest to smallest. Reading goes through a single Reader
 * that remembers its first fault, so the Read functions run in sequence and the result is judged
 * once at the end. A change to the order or width of a field must be made on both sides together
 * with a new kFontAtlasFileVersion, or files written earlier would be read with the wrong layout.
 */
#include "platform/FontAtlasFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Checksum.h"

namespace velto {

namespace {

// Exactly eight characters with no closing zero, so sizeof gives the number of bytes written and
// compared.
constexpr char kMagic[8] = {'V', 'E', 'L', 'T', 'O', 'F', 'N', 'T'};
constexpr std::uint32_t kAsciiGlyphs = 95;

// A float's bits and back (memcpy: the web build's library has no std::bit_cast).
std::uint32_t BitsOf(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
float FloatOf(std::uint32_t bits) {
  float v = 0.0f;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Appends fields with no padding or alignment. Floats go out as their exact bits, so metrics read
// back compare equal to those written.
class Writer {
 public:
  void U32(std::uint32_t v) { Bytes(v, 4); }
  void U64(std::uint64_t v) { Bytes(v, 8); }
  void F32(float v) { U32(BitsOf(v)); }
  void Stamp(const FileStamp& s) {
    U64(s.size);
    U64(s.hash);
  }
  void Put(const Glyph& g) {
    for (const Vec2& v : {g.quad.min, g.quad.max, g.quad.uvMin, g.quad.uvMax}) {
      F32(v.x);
      F32(v.y);
    }
    F32(g.advance);
  }
  void Raw(const std::uint8_t* data, std::size_t n) { out.insert(out.end(), data, data + n); }
  std::vector<std::uint8_t> out;

 private:
  void Bytes(std::uint64_t v, int n) {
    // Lowest byte first whatever the machine's own order: 2048 as four bytes is 0, 8, 0, 0.
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
};

// Reads forward; the first fault is kept and every later read yields zeros.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void Fail(const std::string& why) {
    if (ok()) error_ = why;
  }
  std::size_t left() const { return bytes_.size() - at_; }

  std::span<const std::uint8_t> Take(std::size_t n) {
    // at_ never passes the end, so left() cannot wrap, and comparing it with n avoids an addition
    // that could overflow. After a fault this branch is taken even for n = 0, and Fail keeps the
    // earlier reason.
    if (!ok() || left() < n) {
      Fail("is truncated");
      return {};
    }
    const auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }
  std::uint64_t Unsigned(int n) {
    const auto part = Take(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    // Widened before the shift, because moving a promoted int by 32 bits or more is undefined.
    // After a fault part is empty and v stays 0.
    for (std::size_t i = 0; i < part.size(); ++i) v |= static_cast<std::uint64_t>(part[i]) << (8 * i);
    return v;
  }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  float F32() {
    const float v = FloatOf(U32());
    // A NaN is unequal to itself, so one let through would make two identical sets of metrics
    // compare as different.
    if (!std::isfinite(v)) Fail("holds a number that is not finite");
    return v;
  }
  FileStamp Stamp() {
    FileStamp s;
    s.size = Unsigned(8);
    s.hash = Unsigned(8);
    return s;
  }
  // x then y: arguments of one call are read in no set order, so each is its own statement.
  Vec2 Point() {
    const float x = F32();
    const float y = F32();
    return {x, y};
  }
  Vec2 Uv() {
    const Vec2 v = Point();
    if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) Fail("places a glyph outside the atlas");
    return v;
  }
  Glyph GlyphRecord() {
    Glyph g;
    g.quad.min = Point();
    g.quad.max = Point();
    g.quad.uvMin = Uv();
    g.quad.uvMax = Uv();
    g.advance = F32();
    return g;
  }
  // A list's length, which must be `expected`.
  std::uint32_t Count(std::uint32_t expected, const char* what) {
    if (U32() != expected) Fail(std::string("has a wrong count of ") + what);
    // Zero after any fault, so the caller's resize leaves an empty list and its reading loop does
    // not run.
    return ok() ? expected : 0;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::string error_;
};

void ReadHeader(Reader& in, FontSourceStamps& sources) {
  const auto magic = in.Take(sizeof kMagic);
  if (in.ok() && !std::equal(magic.begin(), magic.end(), kMagic)) return in.Fail("is not a font atlas file");
  if (const auto version = in.U32(); in.ok() && version != kFontAtlasFileVersion)
    return in.Fail("has format version " + std::to_string(version) + ", not " + std::to_string(kFontAtlasFileVersion));
  // Declarators in one declaration are evaluated left to right, so these three reads follow the
  // file's order.
  const std::uint32_t size = in.U32(), line = in.U32(), spread = in.U32();
  if (in.ok() && (size != FontAtlas::kSize || line != FontAtlas::kLinePixels ||
                  spread != static_cast<std::uint32_t>(FontAtlas::kSpreadPixels)))
    return in.Fail("was baked at another size");
  sources.face = in.Stamp();
  sources.fallbackFace = in.Stamp();
  sources.fallbackLetters = in.Stamp();
}

void ReadMetrics(Reader& in, FontMetrics& m) {
  const std::uint32_t hasFont = in.U32();
  if (hasFont > 1) in.Fail("has a damaged header");
  m.hasFont = hasFont == 1;
  m.ascent = in.F32();
  m.capHeight = in.F32();
  m.disc = in.GlyphRecord();
  // With a font the lists must hold 95 glyphs and 95 x 95 = 9025 kerning pairs; without one both
  // must be empty.
  const std::uint32_t ascii = m.hasFont ? kAsciiGlyphs : 0;
  m.glyphs.resize(in.Count(ascii, "glyphs"));
  for (Glyph& g : m.glyphs) g = in.GlyphRecord();
  m.kerning.resize(in.Count(ascii * ascii, "kerning pairs"));
  for (float& k : m.kerning) k = in.F32();
  const std::uint32_t fallback = in.U32();
  if (fallback > kMaxFallbackLetters || (!m.hasFont && fallback > 0)) in.Fail("has a wrong count of fallback letters");
  // Letters must rise strictly from above the last ASCII glyph, so 127 is the lowest accepted.
  // This also rules out duplicates, which emplace would silently drop.
  char32_t previous = 126;
  for (std::uint32_t i = 0; i < fallback && in.ok(); ++i) {
    const auto c = static_cast<char32_t>(in.U32());
    if (c <= previous || c > 0x10FFFF) in.Fail("lists fallback letters out of order");
    m.fallback.emplace(c, in.GlyphRecord());
    previous = c;
  }
}

// Each level's top rows; the chain's sizes follow from the atlas size alone.
void ReadLevels(Reader& in, std::vector<MipRows>& levels) {
  int side = FontAtlas::kSize;
  for (int level = 0; level < MipLevelCount(FontAtlas::kSize, FontAtlas::kSize) && in.ok(); ++level, side /= 2) {
    const std::uint32_t rows = in.U32();
    if (rows > static_cast<std::uint32_t>(side)) return in.Fail("has more rows than the atlas");
    // One byte per pixel: 300 rows of the 1024 level take 307200 bytes. Zero rows is valid and
    // gives an empty span. The span points into the input and nothing is copied.
    const auto pixels = in.Take(static_cast<std::size_t>(rows) * static_cast<std::size_t>(side));
    levels.push_back({side, side, 1, pixels});
  }
  if (in.ok() && in.left() > 0) in.Fail("has bytes after its image");
}

// Stores the row count, then only those rows. The reader needs no stored width, since it halves
// the side in the same steps.
void PutLevel(Writer& out, int side, std::span<const std::uint8_t> pixels) {
  const std::size_t rows = RowsInUse(pixels, static_cast<std::size_t>(side));
  out.U32(static_cast<std::uint32_t>(rows));
  out.Raw(pixels.data(), rows * static_cast<std::size_t>(side));
}

}  // namespace

FileStamp StampOf(std::span<const std::uint8_t> bytes) {
  return {bytes.size(), Fnv1a64({reinterpret_cast<const char*>(bytes.data()), bytes.size()})};
}

std::vector<std::uint8_t> WriteFontAtlasFile(const FontAtlasFile& file) {
  Writer out;
  out.Raw(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
  out.U32(kFontAtlasFileVersion);
  out.U32(FontAtlas::kSize);
  out.U32(FontAtlas::kLinePixels);
  out.U32(static_cast<std::uint32_t>(FontAtlas::kSpreadPixels));
  for (const FileStamp& s : {file.sources.face, file.sources.fallbackFace, file.sources.fallbackLetters}) out.Stamp(s);
  const FontMetrics& m = file.metrics;
  out.U32(m.hasFont ? 1 : 0);
  out.F32(m.ascent);
  out.F32(m.capHeight);
  out.Put(m.disc);
  out.U32(static_cast<std::uint32_t>(m.glyphs.size()));
  for (const Glyph& g : m.glyphs) out.Put(g);
  out.U32(static_cast<std::uint32_t>(m.kerning.size()));
  for (const float k : m.kerning) out.F32(k);
  std::vector<char32_t> letters;
  for (const auto& [c, glyph] : m.fallback) letters.push_back(c);
  // An unordered_map has no set iteration order. Sorting makes equal metrics give equal bytes, and
  // ReadMetrics refuses letters that do not ascend.
  std::sort(letters.begin(), letters.end());
  out.U32(static_cast<std::uint32_t>(letters.size()));
  for (const char32_t c : letters) {
    out.U32(static_cast<std::uint32_t>(c));
    out.Put(m.fallback.at(c));
  }
  PutLevel(out, FontAtlas::kSize, file.field);
  int side = FontAtlas::kSize;
  // The side is halved before each call, so the first lower level is written as 1024 wide.
  for (const auto& level : LowerMipLevels(side, side, 1, file.field)) PutLevel(out, side /= 2, level);
  // A member of a local is not moved implicitly on return; without std::move the whole image would
  // be copied.
  return std::move(out.out);
}

// The levels of the result point into `bytes`, which must outlive them; the metrics and stamps are
// its own. On a fault the partly filled view is dropped and only the reason returned, worded to
// follow a file's name.
FontAtlasFileViewResult ParseFontAtlasFileInPlace(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxFontAtlasFileBytes) return {std::nullopt, "is too large"};
  Reader in(bytes);
  FontAtlasFileView file;
  ReadHeader(in, file.sources);
  ReadMetrics(in, file.metrics);
  ReadLevels(in, file.levels);
  if (!in.ok()) return {std::nullopt, in.error()};
  return {std::move(file), ""};
}

FontAtlasFileResult ParseFontAtlasFile(std::span<const std::uint8_t> bytes) {
  auto view = ParseFontAtlasFileInPlace(bytes);
  if (!view.file) return {std::nullopt, std::move(view.error)};
  // The largest level comes first and is copied out at full height, so this result, unlike the
  // view, does not depend on `bytes`.
  return {FontAtlasFile{view.file->sources, std::move(view.file->metrics), WholeLevel(view.file->levels.front())}, ""};
}

std::vector<std::uint8_t> WholeLevel(const MipRows& level) {
  // Starts as zeros at full size, so the rows left out of the file come back as 0. The copy fits
  // because ReadLevels refuses more rows than the level's side.
  std::vector<std::uint8_t> pixels(level.rowBytes() * static_cast<std::size_t>(level.height), 0);
  std::copy(level.rows.begin(), level.rows.end(), pixels.begin());
  return pixels;
}

}  // namespace velto
