// Mip chains made on the processor, and the file mapping the baked font atlas is read
// through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/MappedFile.h"
#include "platform/MipChain.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MipChain, EveryLevelHalvesDownToOneByOne) {
  struct Case {
    int width, height, channels;
    std::vector<std::pair<int, int>> lower;  // the sizes of levels 1 and below
  };
  const Case cases[] = {
      {1, 1, 1, {}},
      {4, 4, 1, {{2, 2}, {1, 1}}},
      {8, 2, 4, {{4, 1}, {2, 1}, {1, 1}}},
      {5, 3, 1, {{2, 1}, {1, 1}}},  // odd sizes round down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // The buffer holds width times height times channels bytes, so 8 x 2 with 4 channels makes 64
    // bytes of 200. A flat picture has one right answer at each level, whatever the size rounding
    // does.
    const Bytes pixels(static_cast<std::size_t>(c.width * c.height * c.channels), 200);
    const auto levels = LowerMipLevels(c.width, c.height, c.channels, pixels);
    // LowerMipLevels leaves out the full-size level while MipLevelCount includes it, hence the
    // added one: 8 x 2 has the lower sizes 4 x 1, 2 x 1 and 1 x 1, so the count is 4.
    EXPECT_EQ(MipLevelCount(c.width, c.height), static_cast<int>(c.lower.size()) + 1);
    // A mismatch has to stop the test here, because the loop below indexes c.lower with positions
    // taken from levels.
    ASSERT_EQ(levels.size(), c.lower.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].size(), static_cast<std::size_t>(c.lower[i].first * c.lower[i].second * c.channels));
      for (std::uint8_t v : levels[i]) ASSERT_EQ(v, 200) << "an even picture stays even";
    }
  }
}

TEST(MipChain, RowsInUseEndAtTheLastRowWithAnything) {
  struct Case {
    const char* name;
    Bytes pixels;  // rows of 3
    std::size_t rows;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"all zero", {0, 0, 0, 0, 0, 0}, 0},
      {"the first byte", {1, 0, 0, 0, 0, 0}, 1},
      {"the last byte of a row", {0, 0, 0, 0, 0, 9, 0, 0, 0}, 2},
      {"the very last byte", {0, 0, 0, 0, 0, 0, 0, 0, 9}, 3},
  };
  // The result is the position of the last row holding a non-zero byte, plus one, not the number
  // of such rows. A 9 at index 8 lies in row 2 and gives 3, although rows 0 and 1 are zero.
  for (const Case& c : cases) EXPECT_EQ(RowsInUse(c.pixels, 3), c.rows) << c.name;
}

TEST(MappedFile, ReadsAFileWhereItLiesAndSaysWhyNot) {
  const auto dir = std::filesystem::path(test::TestDataDir("mapped-file"));
  const Bytes content = {1, 2, 3, 250};
  // The stream is a temporary that closes at the end of the statement, so the four bytes are
  // written out before MappedFile opens the path.
  std::ofstream(dir / "four.bin", std::ios::binary).write(reinterpret_cast<const char*>(content.data()), 4);
  std::ofstream(dir / "empty.bin", std::ios::binary).flush();
  struct Case {
    const char* name;
    std::filesystem::path path;
    Bytes bytes;
    bool fails;
  };
  const Case cases[] = {
      {"a file", dir / "four.bin", content, false},
      {"an empty file", dir / "empty.bin", {}, false},
      {"no such file", dir / "missing.bin", {}, true},
      {"a folder", dir, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MappedFile file(c.path.string());
    EXPECT_EQ(Bytes(file.bytes().begin(), file.bytes().end()), c.bytes);
    // An empty file and a missing one both give no bytes, so the error text is what tells them
    // apart.
    EXPECT_EQ(file.error().find("cannot be read") != std::string::npos, c.fails) << file.error();
  }
  MappedFile first((dir / "four.bin").string());
  const std::uint8_t* where = first.bytes().data();
  MappedFile moved(std::move(first));
  EXPECT_EQ(moved.bytes().data(), where) << "moving keeps the bytes where they are";
  EXPECT_TRUE(first.bytes().empty());
}

}  // namespace
}  // namespace velto
