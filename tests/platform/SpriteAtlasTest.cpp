// The sprite table reader: what a damaged table does, and lookups by index and name.
#include <gtest/gtest.h>
// The test writes its own small sheet; the engine keeps its writer to itself.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>


#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/ui/SpriteAtlas.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using ui::SpriteAtlas;

// The indices are neither sorted nor consecutive, so a lookup by position in the list would give
// wrong sprites. Only the panel has a border.
const char* kGood = R"({"width": 64, "height": 32, "sprites": [
  {"index": 19, "name": "coin", "x": 0, "y": 0, "w": 16, "h": 16},
  {"index": 2, "name": "panel", "x": 16, "y": 0, "w": 32, "h": 32, "border": [8, 8, 8, 8]}]})";

TEST(SpriteTable, ReadsSpritesWithTheirUvAndCorners) {
  std::string error;
  const auto sprites = SpriteAtlas::ParseTable(kGood, 64, 32, error);
  // The table is dereferenced on the next line, so a refusal must end the test here and show its
  // reason.
  ASSERT_TRUE(sprites) << error;
  SpriteAtlas atlas(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255), *sprites);
  const ui::Sprite* coin = atlas.Find(19);
  ASSERT_NE(coin, nullptr);
  // The coin covers columns 0 to 16 and rows 0 to 16 of a 64 by 32 sheet. Rows count from the top,
  // and uvMin takes the bottom edge: (0/64, 16/32) = (0, 0.5), while uvMax is (16/64, 0/32) =
  // (0.25, 0).
  EXPECT_EQ(coin->uvMin, Vec2(0.0f, 0.5f)) << "its bottom row is half way down the sheet";
  EXPECT_EQ(coin->uvMax, Vec2(0.25f, 0.0f));
  EXPECT_FALSE(coin->sliced());
  EXPECT_TRUE(atlas.Find(2)->sliced());
  // The answer is the index written in the table, not the place in the list, which would be 1 for
  // the panel. An unknown name gives -1.
  EXPECT_EQ(atlas.IndexOf("panel"), 2);
  EXPECT_EQ(atlas.IndexOf("nothing"), -1);
}

TEST(SpriteTable, DamagedTablesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    const char* json;
    const char* reason;
  };
  // Each table is checked against a 64 by 32 sheet. In the row outside the sheet, x 60 plus width
  // 16 ends at 76, past 64. The index 1e9 is a whole number, yet it is refused with the same
  // reason as a text index.
  const Case cases[] = {
      {"not JSON", "{sprites", "not a JSON object"},
      {"a list", "[]", "not a JSON object"},
      {"the wrong size", R"({"width": 32, "height": 32, "sprites": []})", "do not match"},
      {"no list", R"({"width": 64, "height": 32})", "no \"sprites\""},
      {"outside the sheet", R"({"width": 64, "height": 32, "sprites": [{"index": 1, "x": 60, "y": 0, "w": 16, "h": 8}]})",
       "inside the sheet"},
      {"a text index", R"({"width": 64, "height": 32, "sprites": [{"index": "1", "x": 0, "y": 0, "w": 1, "h": 1}]})",
       "whole numbers"},
      {"a huge index", R"({"width": 64, "height": 32, "sprites": [{"index": 1e9, "x": 0, "y": 0, "w": 1, "h": 1}]})",
       "whole numbers"},
      {"a negative size", R"({"width": 64, "height": 32, "sprites": [{"index": 1, "x": 0, "y": 0, "w": -4, "h": 1}]})",
       "inside the sheet"},
      {"twice the same", R"({"width": 64, "height": 32, "sprites": [{"index": 1, "x": 0, "y": 0, "w": 1, "h": 1},
        {"index": 1, "x": 2, "y": 0, "w": 1, "h": 1}]})", "listed twice"},
      {"a bad border", R"({"width": 64, "height": 32, "sprites": [{"index": 1, "x": 0, "y": 0, "w": 4, "h": 4,
        "border": [1, 2]}]})", "four numbers"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SpriteAtlas::ParseTable(c.json, 64, 32, error)) << c.what;
    // Looks for a fragment, so the rest of the message may change, but a table refused for a
    // different reason still fails.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SpriteTable, MissingOrDamagedFilesGiveNoAtlasAndAWarning) {
  const auto dir = std::filesystem::path(test::TestDataDir("sprite-atlas"));
  std::ofstream(dir / "table.json") << kGood;
  // This file exists but cannot be decoded, unlike missing.png. The table is good in both calls,
  // so the picture alone decides. Each temporary stream closes at the end of its statement, so the
  // files are complete before Load reads them.
  std::ofstream(dir / "sheet.png") << "not a picture";
  log::ClearRecent();
  EXPECT_EQ(SpriteAtlas::Load((dir / "missing.png").string(), (dir / "table.json").string()), nullptr);
  EXPECT_TRUE(log::Contains("missing.png could not be read"));
  EXPECT_EQ(SpriteAtlas::Load((dir / "sheet.png").string(), (dir / "table.json").string()), nullptr);
  EXPECT_TRUE(log::Contains("sheet.png could not be read"));
}

TEST(SpriteTable, AnUnknownIndexWarnsOnceAndFindsNothing) {
  std::string error;
  SpriteAtlas atlas(64, 32, std::vector<std::uint8_t>(64 * 32 * 4), *SpriteAtlas::ParseTable(kGood, 64, 32, error));
  log::ClearRecent();
  // Index 5 is asked for twice to test the single warning; 100000 and -3 lie far outside the table
  // on either side and must give null too.
  for (const int index : {5, 5, 100000, -3}) EXPECT_EQ(atlas.Find(index), nullptr) << index;
  const auto& lines = log::Recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const log::Line& l) { return l.text.find("no sprite 5") != std::string::npos; }),
            1);
}

// A quad of one of these sprites can hide what lies under it only when no texel linear
// filtering reads, the ring round the sprite included, lets anything through.
TEST(SpriteSheet, KnowsWhichBoxesSampleOnlyOpaqueTexels) {
  const char* table = R"({"width": 12, "height": 4, "sprites": [
    {"index": 1, "name": "solid", "x": 0, "y": 0, "w": 3, "h": 3},
    {"index": 2, "name": "clear ring", "x": 5, "y": 1, "w": 2, "h": 2},
    {"index": 3, "name": "almost", "x": 9, "y": 1, "w": 2, "h": 2}]})";
  std::vector<std::uint8_t> pixels(12 * 4 * 4, 255);
  // Gives the alpha byte of a texel: 12 texels to a row, four bytes each, alpha last. For (7, 0)
  // that is byte 7 * 4 + 3 = 31.
  const auto alphaAt = [&](int x, int y) -> std::uint8_t& { return pixels[(y * 12 + x) * 4 + 3]; };
  // The sprite covers columns 5 to 6 and rows 1 to 2, so its ring reaches columns 4 to 7 and rows
  // 0 to 3, and this texel is the ring's corner.
  alphaAt(7, 0) = 0;    // beside "clear ring", outside it
  // One step below 255, to show that nearly opaque does not count as opaque.
  alphaAt(10, 2) = 254;  // inside "almost"
  std::string error;
  const SpriteAtlas atlas(12, 4, pixels, *SpriteAtlas::ParseTable(table, 12, 4, error));
  const auto uvOf = [&](int index) { return std::pair{atlas.Find(index)->uvMin, atlas.Find(index)->uvMax}; };
  struct Case {
    const char* name;
    Vec2 a, b;
    bool opaque;
  };
  const auto [solidMin, solidMax] = uvOf(1);
  // Used as both corners, this makes a box of no size, which still has to find the sprite it lies
  // in.
  const Vec2 solidMid = 0.5f * (solidMin + solidMax);
  // In the row that reaches past the sprite, 0.1 of 12 columns moves the edge from 3 to 4.2. The
  // texels there are opaque too, but the box is no longer inside one sprite, so the answer is
  // false.
  const Case cases[] = {
      {"the whole of a solid sprite at the sheet's corner", solidMin, solidMax, true},
      {"corners in the other order", solidMax, solidMin, true},
      {"a point inside it", solidMid, solidMid, true},
      {"reaching past it", solidMin, solidMax + Vec2(0.1f, 0.0f), false},
      {"a sprite with a clear texel in its ring", uvOf(2).first, uvOf(2).second, false},
      {"a sprite one texel short of opaque", uvOf(3).first, uvOf(3).second, false},
  };
  for (const Case& c : cases) EXPECT_EQ(atlas.OpaqueWithin(c.a, c.b), c.opaque) << c.name;

  const SpriteAtlas noPixels(12, 4, {}, *SpriteAtlas::ParseTable(table, 12, 4, error));
  EXPECT_FALSE(noPixels.OpaqueWithin(solidMin, solidMax)) << "nothing is known opaque without its pixels";
}

// Once the renderer holds the sheet its pixels are let go; asking again reads them back
// from the file, and a file gone by then gives none and a warning instead of a crash.
TEST(SpriteSheet, PixelsOfAFileSheetAreLetGoAndReadBackOnDemand) {
  const auto dir = std::filesystem::path(test::TestDataDir("sprite-sheet-release"));
  std::vector<std::uint8_t> pixels(64 * 32 * 4);
  // A varied pattern, so that shifted rows or swapped channels would not compare equal. PNG is
  // lossless, which is why the bytes can be compared exactly later.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(stbi_write_png((dir / "sheet.png").c_str(), 64, 32, 4, pixels.data(), 64 * 4));
  std::ofstream(dir / "table.json") << kGood;
  const auto atlas = SpriteAtlas::Load((dir / "sheet.png").string(), (dir / "table.json").string());
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->rgba(), pixels);
  atlas->ReleasePixels();
  EXPECT_FALSE(atlas->holdsPixels());
  EXPECT_EQ(atlas->rgba(), pixels) << "read back from the file";

  // The read just above brought the pixels back, so they have to be released again; otherwise the
  // next request would be answered from memory and not notice the removed file.
  atlas->ReleasePixels();
  std::filesystem::remove(dir / "sheet.png");
  log::ClearRecent();
  EXPECT_TRUE(atlas->rgba().empty());
  EXPECT_TRUE(log::Contains("sheet.png could not be read again"));
  EXPECT_NE(atlas->Find(19), nullptr) << "the sprites stay";

  std::string error;
  SpriteAtlas inMemory(64, 32, pixels, *SpriteAtlas::ParseTable(kGood, 64, 32, error));
  // Here the release must do nothing, because no file stands behind this sheet.
  inMemory.ReleasePixels();
  EXPECT_EQ(inMemory.rgba(), pixels) << "a sheet made in memory cannot be read again, so it keeps its pixels";
}

}  // namespace
}  // namespace velto
