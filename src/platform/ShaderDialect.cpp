/*
 * Rewrites desktop GLSL as GLSL ES by plain text edits, without parsing it. ShaderForDriver
 * chooses at build time: Emscripten builds go through ShaderForGles, others get a copy.
 * FirstUnplacedOutput finds where a fragment shader's location goes.
 */
#include "platform/ShaderDialect.h"

namespace velto {

namespace {

constexpr std::string_view kDesktopVersion = "#version 330 core\n";
constexpr std::string_view kGlesPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n";
constexpr std::string_view kOutput = "out ";
constexpr std::string_view kFirstLocation = "layout(location = 0) ";

// Where the first line starting with "out " begins, or npos.
std::size_t FirstUnplacedOutput(const std::string& text) {
  for (std::size_t line = 0; line < text.size();) {
    // Only column 0 counts, so "layout(location = 1) out" and indented outputs are passed over.
    if (text.compare(line, kOutput.size(), kOutput) == 0) return line;
    const std::size_t next = text.find('\n', line);
    if (next == std::string::npos) break;
    line = next + 1;
  }
  return std::string::npos;
}

}  // namespace

std::string ShaderForGles(std::string_view source, ShaderStage stage) {
  // The match includes the newline, so a version line with anything after "core" also passes
  // through unchanged.
  if (!source.starts_with(kDesktopVersion)) return std::string(source);
  std::string text = std::string(kGlesPreamble) + std::string(source.substr(kDesktopVersion.size()));
  if (stage == ShaderStage::Fragment)
    if (const std::size_t at = FirstUnplacedOutput(text); at != std::string::npos) text.insert(at, kFirstLocation);
  return text;
}

std::string ShaderForDriver(std::string_view source, ShaderStage stage) {
#ifdef __EMSCRIPTEN__
  return ShaderForGles(source, stage);
#else
  (void)stage;
  return std::string(source);
#endif
}

}  // namespace velto
