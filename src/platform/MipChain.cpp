/*
 * Builds the chain by repeated halving: LowerMipLevels feeds each HalfSize result into the next
 * call, and ChainRows pairs those buffers with their sizes without copying pixels. The functions
 * halve sizes by the same rule, so counts, buffers and sizes line up.
 */
#include "platform/MipChain.h"

#include <algorithm>

namespace velto {

// 5 x 2 goes to 2 x 1, then 1 x 1: 3 levels.
int MipLevelCount(int width, int height) {
  int levels = 1;
  for (; width > 1 || height > 1; ++levels) {
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
  }
  return levels;
}

std::vector<std::uint8_t> HalfSize(int width, int height, int channels, std::span<const std::uint8_t> pixels) {
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * channels);
  // At height 1 the clamp makes row 1 read row 0 again instead of running past the pixels.
  const auto row = [&](int y) { return pixels.data() + static_cast<std::size_t>(std::min(y, height - 1)) * rowBytes; };
  for (int y = 0; y < h; ++y) {
    const std::uint8_t *top = row(2 * y), *bottom = row(2 * y + 1);
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * w * channels;
    for (int x = 0; x < w; ++x) {
      const int left = 2 * x * channels, right = std::min(2 * x + 1, width - 1) * channels;
      // The + 2 rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 / 4 gives 2 where 7 / 4 would give
      // 1.
      for (int c = 0; c < channels; ++c)
        dst[x * channels + c] =
            static_cast<std::uint8_t>((top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c] + 2) / 4);
    }
  }
  return out;
}

std::vector<std::vector<std::uint8_t>> LowerMipLevels(int width, int height, int channels,
                                                      std::span<const std::uint8_t> pixels) {
  std::vector<std::vector<std::uint8_t>> levels;
  for (std::span<const std::uint8_t> above = pixels; width > 1 || height > 1;) {
    levels.push_back(HalfSize(width, height, channels, above));
    // Stays valid as `levels` grows, since moving the inner vectors keeps their buffers.
    above = levels.back();
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
  }
  return levels;
}

// Finds the last nonzero byte from the end and rounds up to whole rows: at 4 bytes a row, a last
// one at index 5 gives (6 + 3) / 4 = 2. All zeros give 0.
std::size_t RowsInUse(std::span<const std::uint8_t> pixels, std::size_t rowBytes) {
  const auto last = std::find_if(pixels.rbegin(), pixels.rend(), [](std::uint8_t v) { return v != 0; });
  const auto used = static_cast<std::size_t>(pixels.rend() - last);
  return rowBytes == 0 ? 0 : (used + rowBytes - 1) / rowBytes;
}

// Sizes follow from position alone, so `lower` must start at level 1 and skip none.
std::vector<MipRows> ChainRows(int width, int height, int channels, std::span<const std::uint8_t> picture,
                               std::span<const std::vector<std::uint8_t>> lower) {
  std::vector<MipRows> levels{{width, height, channels, picture}};
  for (const auto& level : lower) {
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
    levels.push_back({width, height, channels, level});
  }
  return levels;
}

}  // namespace velto
