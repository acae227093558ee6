#include "platform/PngImage.h"

#ifdef __EMSCRIPTEN__
// The web build carries no libpng; stb_image reads the same files there.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#else
#include <png.h>
#endif

#include <string>

namespace velto {

#ifdef __EMSCRIPTEN__
std::optional<PngImage> PngImage::Read(const std::string& path, std::string& why) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    why = stbi_failure_reason();
    return std::nullopt;
  }
  PngImage image{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
  stbi_image_free(pixels);
  return image;
}
#else
// Beyond any texture a driver takes: a damaged header must not ask for gigabytes (stb_image
// refuses such sizes itself).
constexpr png_uint_32 kMaxSide = 16384;

// libpng inflates the sheet in well under stb_image's time and writes straight into the
// image's own buffer.
std::optional<PngImage> PngImage::Read(const std::string& path, std::string& why) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  const auto fail = [&](const std::string& reason) -> std::optional<PngImage> {
    why = reason;
    png_image_free(&png);
    return std::nullopt;
  };
  if (!png_image_begin_read_from_file(&png, path.c_str())) return fail(png.message);
  if (png.width > kMaxSide || png.height > kMaxSide)
    return fail("it is larger than " + std::to_string(kMaxSide) + " pixels a side");
  png.format = PNG_FORMAT_RGBA;
  PngImage image{static_cast<int>(png.width), static_cast<int>(png.height),
                 std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return fail(png.message);
  return image;
}
#endif

}  // namespace velto
