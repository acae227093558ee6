#pragma once
// Mip chains made on the processor (the driver's mipmap generation compiles a blit shader
// on a software rasterizer, the dearest step of a boot). Rules: each level is half the one
// above on each axis (at least 1), each texel the rounded average of the 2 x 2 above it, an
// odd last row or column averaged with itself; the chain ends at 1 x 1. A level may be held
// as its top rows alone, every row below them 0, so a picture empty below its content is
// stored and uploaded short.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velto {

// One level: `width` x `height` texels of `channels` bytes, of which `rows` holds the top
// rows (a whole number of them); the rest are 0.
struct MipRows {
  int width = 0, height = 0, channels = 1;
  std::span<const std::uint8_t> rows;

  std::size_t rowBytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(channels); }
  int rowCount() const { return rowBytes() == 0 ? 0 : static_cast<int>(rows.size() / rowBytes()); }
};

// How many levels a chain from width x height down to 1 x 1 has.
int MipLevelCount(int width, int height);
std::vector<std::uint8_t> HalfSize(int width, int height, int channels, std::span<const std::uint8_t> pixels);
// Levels 1 and below of a whole picture (level 0 is the picture itself).
std::vector<std::vector<std::uint8_t>> LowerMipLevels(int width, int height, int channels,
                                                      std::span<const std::uint8_t> pixels);
// The chain as levels over `picture` (level 0) and `lower` (its levels below, as
// LowerMipLevels makes them), which must outlive the levels.
std::vector<MipRows> ChainRows(int width, int height, int channels, std::span<const std::uint8_t> picture,
                               std::span<const std::vector<std::uint8_t>> lower);
// The rows down to the last one with anything in it.
std::size_t RowsInUse(std::span<const std::uint8_t> pixels, std::size_t rowBytes);

}  // namespace velto
