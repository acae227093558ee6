// The image reader: files of every channel count come out as RGBA, rows top first, and
// a damaged or missing file gives no image and a reason instead of a crash or a huge
// allocation.
#include <gtest/gtest.h>
// The test writes its own small files; the engine keeps its writer to itself.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/PngImage.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

fs::path Folder() { return test::TestDataDir("png-image"); }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The PNG chunk checksum, to forge a header that libpng accepts as undamaged.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

struct ChannelCase {
  int channels;
  std::vector<std::uint8_t> pixels;  // 2 × 2 in the file's own channels
  std::vector<std::uint8_t> rgba;    // as the reader gives them
};

TEST(PngImage, EveryChannelCountReadsAsRgbaWithTheTopRowFirst) {
  const ChannelCase cases[] = {
      {1, {0, 85, 170, 255}, {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
      {2, {10, 0, 20, 64, 30, 128, 40, 255}, {10, 10, 10, 0, 20, 20, 20, 64, 30, 30, 30, 128, 40, 40, 40, 255}},
      {3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3}, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 255}},
      {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const ChannelCase& c : cases) {
    const fs::path file = Folder() / ("channels" + std::to_string(c.channels) + ".png");
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, c.channels, c.pixels.data(), 2 * c.channels));
    std::string why;
    const auto image = PngImage::Read(file.string(), why);
    ASSERT_TRUE(image) << c.channels << " channels: " << why;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba, c.rgba) << c.channels << " channels";
  }
}

TEST(PngImage, DamagedFilesGiveNoImageAndSayWhy) {
  const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
  const fs::path good = Folder() / "good.png";
  ASSERT_TRUE(stbi_write_png(good.c_str(), 16, 16, 4, pixels.data(), 16 * 4));
  const std::string bytes = ReadAll(good);
  // The header's size is at bytes 16 to 24, its checksum after it over "IHDR" and the fields.
  std::string huge = bytes;
  PutBigEndian(huge, 16, 100000);
  PutBigEndian(huge, 20, 100000);
  PutBigEndian(huge, 29, Crc32(huge.substr(12, 17)));
  const struct {
    const char* name;
    std::string content;  // empty: no file at all
    const char* reason;   // a part of it, where the reason matters
  } cases[] = {
      {"missing.png", "", ""},
      {"text.png", "not a picture", ""},
      {"cut.png", bytes.substr(0, bytes.size() / 2), ""},
      {"signature-only.png", bytes.substr(0, 8), ""},
      // Refused from its header, before 40 GB are asked for.
      {"huge.png", huge, "larger than"},
  };
  for (const auto& c : cases) {
    const fs::path file = Folder() / c.name;
    fs::remove(file);
    if (!c.content.empty()) WriteAll(file, c.content);
    std::string why;
    EXPECT_FALSE(PngImage::Read(file.string(), why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name << " gave no reason";
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace velto
