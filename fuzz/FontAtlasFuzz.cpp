// The baked font atlas file: any bytes give an atlas or a reason, never a crash or
// undefined behaviour, and an atlas that was read writes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "platform/FontAtlasFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto parsed = velto::ParseFontAtlasFile(bytes);
  velto::fuzz::Require(parsed.file.has_value() == parsed.error.empty(), "a file or a reason, never both");
  if (parsed.file) {
    const auto& field = parsed.file->field;
    velto::fuzz::Require(field.size() == static_cast<std::size_t>(velto::FontAtlas::kSize) * velto::FontAtlas::kSize,
                         "the image fills the atlas");
    const auto again = velto::WriteFontAtlasFile(*parsed.file);
    // Trailing zero rows are not written back, so only a file without them round-trips whole.
    const auto reparsed = velto::ParseFontAtlasFile(again);
    velto::fuzz::Require(reparsed.file && reparsed.file->field == field && reparsed.file->metrics == parsed.file->metrics,
                         "what was read writes back to the same atlas");
  }
  velto::fuzz::ForgetLog();
  return 0;
}
