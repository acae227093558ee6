// The font atlas baked at build time: the game reads it only when it was baked from the
// faces the game finds, and reads the same atlas a start would bake; a damaged, foreign
// or stale file is named in one warning and the start bakes its own.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "platform/Font.h"
#include "platform/FontAtlasFile.h"
#include "platform/Log.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the header's fields sit (see the format in FontAtlasFile.h).
constexpr std::size_t kVersionAt = 8, kSizeAt = 12, kFaceHashAt = 32, kHasFontAt = 72, kAscentAt = 76,
                      kDiscUvAt = 100, kGlyphCountAt = 120;

// What a start without the file bakes; made once, it is slow.
const FontAtlas& RuntimeBake() {
  static const FontAtlas atlas = FontAtlas::Bake(FontSources::Default());
  return atlas;
}

const Bytes& GoodFile() {
  static const Bytes bytes =
      WriteFontAtlasFile({RuntimeBake().sources(), RuntimeBake().metrics(), RuntimeBake().Field()});
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where the image's row count sits: after the glyphs, the kerning and the fallback letters.
std::size_t RowsAt() {
  constexpr std::size_t kGlyphBytes = 9 * 4, kAscii = 95;
  return kGlyphCountAt + 4 + kAscii * kGlyphBytes + 4 + kAscii * kAscii * 4 + 4 +
         RuntimeBake().metrics().fallback.size() * (4 + kGlyphBytes);
}

// Where the half-size level's row count sits: after the field's stored rows.
std::size_t HalfLevelRowsAt() {
  const Bytes& bytes = GoodFile();
  std::uint32_t rows = 0;
  for (int i = 0; i < 4; ++i) rows |= static_cast<std::uint32_t>(bytes[RowsAt() + i]) << (8 * i);
  return RowsAt() + 4 + static_cast<std::size_t>(rows) * FontAtlas::kSize;
}

// The chain a start without the file makes from its own bake, each level whole.
std::vector<Bytes> MadeChain() {
  const Bytes field = RuntimeBake().Field();
  std::vector<Bytes> chain = LowerMipLevels(FontAtlas::kSize, FontAtlas::kSize, 1, field);
  chain.insert(chain.begin(), field);
  return chain;
}

void ExpectChain(const std::vector<MipRows>& levels, const std::vector<Bytes>& chain) {
  ASSERT_EQ(levels.size(), chain.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].width, FontAtlas::kSize >> i) << "level " << i;
    EXPECT_EQ(levels[i].height, FontAtlas::kSize >> i) << "level " << i;
    EXPECT_TRUE(WholeLevel(levels[i]) == chain[i]) << "level " << i << " differs";
  }
}

void ExpectSameAtlas(const FontAtlas& a, const FontAtlas& b) {
  EXPECT_TRUE(a.metrics() == b.metrics()) << "glyph quads, advances, kerning, ascent, cap height or disc differ";
  EXPECT_EQ(a.sources(), b.sources());
  EXPECT_TRUE(a.Field() == b.Field()) << "the images differ";
}

const std::string& NextVersionReason() {
  static const std::string reason = "has format version " + std::to_string(kFontAtlasFileVersion + 1) + ", not " +
                                    std::to_string(kFontAtlasFileVersion);
  return reason;
}

int WarningsWith(const std::string& fragment) {
  int n = 0;
  for (const auto& line : log::Recent()) n += line.level == log::Level::Warning && line.text.find(fragment) != std::string::npos;
  return n;
}

TEST(FontAtlasFile, TheBuildsFileIsWhatAStartWouldBake) {
  ASSERT_TRUE(RuntimeBake().hasFont()) << "install fonts-comfortaa or set VELTO_FONT_DIR";
  log::ClearRecent();
  const FontAtlas loaded = FontAtlas::Load(FontSources::Default(), FontAtlas::BakedFilePath());
  EXPECT_EQ(WarningsWith("Font atlas"), 0) << "the build's own file was turned away";
  ExpectSameAtlas(loaded, RuntimeBake());
  EXPECT_GT(loaded.metrics().fallback.size(), 100u) << "the Chinese letters are in the file";
  EXPECT_EQ(loaded.fontPath(), RuntimeBake().fontPath());
}

TEST(FontAtlasFile, WritingAndParsingKeepEveryBit) {
  const auto parsed = ParseFontAtlasFile(GoodFile());
  ASSERT_TRUE(parsed.file) << parsed.error;
  EXPECT_TRUE(parsed.file->metrics == RuntimeBake().metrics());
  EXPECT_EQ(parsed.file->sources, RuntimeBake().sources());
  EXPECT_TRUE(parsed.file->field == RuntimeBake().Field());
  EXPECT_LT(GoodFile().size(), static_cast<std::size_t>(FontAtlas::kSize) * FontAtlas::kSize)
      << "the empty rows below the letters are left out";
}

TEST(FontAtlasFile, DamagedFilesAreTurnedAwayWithTheirReason) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "is truncated"},
      {"cut in the metrics", [](Bytes& b) { b.resize(200); }, "is truncated"},
      {"cut in the image", [](Bytes& b) { b.resize(b.size() - 1000); }, "is truncated"},
      {"a byte too many", [](Bytes& b) { b.push_back(0); }, "has bytes after its image"},
      {"another magic", [](Bytes& b) { b[0] = 'X'; }, "is not a font atlas file"},
      {"the next version", [](Bytes& b) { PutU32(b, kVersionAt, kFontAtlasFileVersion + 1); }, NextVersionReason().c_str()},
      {"another atlas size", [](Bytes& b) { PutU32(b, kSizeAt, 1024); }, "was baked at another size"},
      {"a flag neither 0 nor 1", [](Bytes& b) { PutU32(b, kHasFontAt, 7); }, "has a damaged header"},
      {"an ascent not a number",
       [](Bytes& b) { PutU32(b, kAscentAt, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN())); },
       "not finite"},
      {"a uv past the atlas", [](Bytes& b) { PutU32(b, kDiscUvAt, std::bit_cast<std::uint32_t>(2.0f)); },
       "outside the atlas"},
      {"a glyph short", [](Bytes& b) { PutU32(b, kGlyphCountAt, 94); }, "has a wrong count of glyphs"},
      {"more rows than the atlas", [](Bytes& b) { PutU32(b, RowsAt(), FontAtlas::kSize + 1); }, "more rows than the atlas"},
      {"a mip level taller than itself", [](Bytes& b) { PutU32(b, HalfLevelRowsAt(), FontAtlas::kSize / 2 + 1); },
       "more rows than the atlas"},
      {"the mip chain cut short", [](Bytes& b) { b.resize(b.size() - 5); }, "is truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = GoodFile();
    c.damage(bytes);
    const auto parsed = ParseFontAtlasFile(bytes);
    EXPECT_FALSE(parsed.file);
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
  }
}

// A start uploads the mip levels as the file holds them, so they must be the very chain a
// start would make from its own bake, whichever way the image came.
TEST(FontAtlasFile, TheStoredMipChainIsTheFieldsOwn) {
  const std::vector<Bytes> chain = MadeChain();
  const auto parsed = ParseFontAtlasFileInPlace(GoodFile());
  ASSERT_TRUE(parsed.file) << parsed.error;
  ExpectChain(parsed.file->levels, chain);
  EXPECT_LT(parsed.file->levels[1].rowCount(), FontAtlas::kSize / 2) << "the half level is stored short too";
  log::ClearRecent();
  const FontAtlas loaded = FontAtlas::Load(FontSources::Default(), FontAtlas::BakedFilePath());
  ExpectChain(loaded.Image().levels(), chain);
  ExpectChain(RuntimeBake().Image().levels(), chain);
  EXPECT_EQ(WarningsWith("Font atlas"), 0);
}

// The start goes on with the atlas it bakes itself, and one line says which file and why.
TEST(FontAtlasFile, AStartThatCannotUseTheFileBakesTheSameAtlas) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;  // none: the file is missing
    const char* reason;
  };
  const Case cases[] = {
      {"missing", nullptr, "is missing"},
      {"truncated", [](Bytes& b) { b.resize(b.size() / 2); }, "is truncated"},
      {"of another version", [](Bytes& b) { PutU32(b, kVersionAt, 0); }, "has format version 0"},
      {"baked from another face", [](Bytes& b) { b[kFaceHashAt] ^= 1; }, "was baked from other font files"},
  };
  const auto dir = std::filesystem::path(test::TestDataDir("font-atlas-fallback"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "font-atlas.bin";
    std::filesystem::remove(path);
    if (c.damage) {
      Bytes bytes = GoodFile();
      c.damage(bytes);
      WriteBytes(path, bytes);
    }
    log::ClearRecent();
    const FontAtlas loaded = FontAtlas::Load(FontSources::Default(), path.string());
    EXPECT_EQ(WarningsWith("Font atlas"), 1);
    EXPECT_EQ(WarningsWith("Font atlas " + path.string() + " " + c.reason), 1);
    EXPECT_TRUE(log::Contains("baking the font at start instead"));
    ExpectSameAtlas(loaded, RuntimeBake());
  }
}

TEST(FontAtlasFile, AFileOfOneFaceIsNotReadForAnother) {
  const auto dir = std::filesystem::path(test::TestDataDir("font-atlas-other-face"));
  WriteBytes(dir / "font-atlas.bin", GoodFile());
  FontSources dejaVu = FontSources::Default();
  dejaVu.faces = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  ASSERT_NE(RuntimeBake().fontPath(), dejaVu.faces[0]) << "the game's face is Comfortaa here";
  log::ClearRecent();
  const FontAtlas loaded = FontAtlas::Load(dejaVu, (dir / "font-atlas.bin").string());
  EXPECT_TRUE(log::Contains("was baked from other font files"));
  EXPECT_EQ(loaded.fontPath(), dejaVu.faces[0]);
  ExpectSameAtlas(loaded, FontAtlas::Bake(dejaVu));
}

// The image is read again when the renderer asks for it; a file gone by then is baked.
TEST(FontAtlasFile, TheImageOfAFileThatWentAwayIsBakedAgain) {
  const auto dir = std::filesystem::path(test::TestDataDir("font-atlas-gone"));
  WriteBytes(dir / "font-atlas.bin", GoodFile());
  const FontAtlas loaded = FontAtlas::Load(FontSources::Default(), (dir / "font-atlas.bin").string());
  EXPECT_TRUE(loaded.Field() == RuntimeBake().Field());
  std::filesystem::remove(dir / "font-atlas.bin");
  log::ClearRecent();
  EXPECT_TRUE(loaded.Field() == RuntimeBake().Field());
  EXPECT_EQ(WarningsWith("is missing; baking its image again"), 1);
}

// The renderer reads the image once more after the start; a file rewritten meanwhile from
// other metrics is not mixed with the start's, and the image is baked again.
TEST(FontAtlasFile, AnImageThatChangedSinceTheStartIsBakedAgain) {
  const auto dir = std::filesystem::path(test::TestDataDir("font-atlas-changed"));
  WriteBytes(dir / "font-atlas.bin", GoodFile());
  const FontAtlas loaded = FontAtlas::Load(FontSources::Default(), (dir / "font-atlas.bin").string());
  Bytes changed = GoodFile();
  PutU32(changed, kAscentAt, std::bit_cast<std::uint32_t>(0.5f));
  WriteBytes(dir / "font-atlas.bin", changed);
  log::ClearRecent();
  ExpectChain(loaded.Image().levels(), MadeChain());
  EXPECT_EQ(WarningsWith("changed since the start; baking its image again"), 1);
}

}  // namespace
}  // namespace velto
