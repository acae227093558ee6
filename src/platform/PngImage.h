#pragma once
// PngImage: a PNG file read into 8-bit RGBA, rows top to bottom, the one image decoder of
// the engine (the sprite sheet and the window icon both come through here).
// Rules: reading never throws; a file that is missing or not a readable PNG gives no
// image and the decoder's reason, and so does one too large for a texture (on the
// desktop more than 16384 pixels a side; stb_image sets its own bound).
// libpng decodes on the desktop, stb_image in the web build (which carries no libpng).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes

  // The image, or nothing with `why` set to the reason.
  static std::optional<PngImage> Read(const std::string& path, std::string& why);
};

}  // namespace velto
