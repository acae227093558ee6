// What the browser build changes in form only: the page address read as flags, and the
// shaders as an OpenGL ES driver wants them. Both are pure and tested on the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PageQuery.h"
#include "platform/ShaderDialect.h"
#include "platform/Shaders.h"

namespace velto {
namespace {

struct QueryCase {
  const char* query;
  std::vector<std::string> flags;
};

TEST(PageQuery, ReadsTheAddressAsFlags) {
  const QueryCase cases[] = {
      {"?level=5&autopilot", {"--level", "5", "--autopilot"}},
      {"level=5", {"--level", "5"}},  // without the question mark too
      {"", {}},
      {"?", {}},
      {"?&&autopilot&", {"--autopilot"}},  // empty pieces
      {"?=5&lang=zh", {"--lang", "zh"}},   // a value without a name
      {"?lang=", {"--lang", ""}},          // an empty value is the parser's to refuse
      {"?remote-config=http%3A%2F%2Fhost%2Fc.json", {"--remote-config", "http://host/c.json"}},
      {"?stage=my+stage.json", {"--stage", "my stage.json"}},
      {"?seconds=1%2", {"--seconds", "1%2"}},      // a cut escape stays as written
      {"?seconds=%zz1", {"--seconds", "%zz1"}},    // so does one that is no hex
      {"?a=b=c", {"--a", "b=c"}},                  // only the first '=' splits
      {"?level%3D5", {"--level=5"}},               // an encoded '=' is part of the name
  };
  for (const QueryCase& c : cases) EXPECT_EQ(FlagsFromQuery(c.query), c.flags) << c.query;
}

struct DialectCase {
  const char* name;
  std::string source;
  ShaderStage stage;
  std::string expected;
};

const std::string kPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

TEST(ShaderDialect, RewritesDesktopShadersForGles) {
  const DialectCase cases[] = {
      {"fragment output placed", "#version 330 core\nin vec2 vUv;\nout vec4 fragColor;\nvoid main() {}\n",
       ShaderStage::Fragment,
       kPreamble + "in vec2 vUv;\nlayout(location = 0) out vec4 fragColor;\nvoid main() {}\n"},
      {"second output keeps its place",
       "#version 330 core\n#define KEEP\nlayout(location = 1) out vec4 extra;\nout vec4 fragColor;\n",
       ShaderStage::Fragment, kPreamble + "#define KEEP\nlayout(location = 1) out vec4 extra;\nlayout(location = 0) out vec4 fragColor;\n"},
      {"vertex outputs are varyings", "#version 330 core\nout vec2 vUv;\n", ShaderStage::Vertex,
       kPreamble + "out vec2 vUv;\n"},
      {"a word that only starts like out", "#version 330 core\noutline = 1;\n", ShaderStage::Fragment,
       kPreamble + "outline = 1;\n"},
      {"no version line: untouched", "out vec4 c;\n", ShaderStage::Fragment, "out vec4 c;\n"},
      {"another version: untouched", "#version 410 core\nout vec4 c;\n", ShaderStage::Fragment,
       "#version 410 core\nout vec4 c;\n"},
  };
  for (const DialectCase& c : cases) EXPECT_EQ(ShaderForGles(c.source, c.stage), c.expected) << c.name;
}

// The game's own fragment shaders, each in the form the renderer compiles (the kept
// normals and depth switched on where it can be), come out with one output at 0.
TEST(ShaderDialect, EveryGameFragmentShaderGetsItsOutputPlaced) {
  const std::string keep = std::string(shaders::kVersion) + shaders::kKeepNormalsDepth;
  const std::pair<const char*, std::string> fragments[] = {
      {"toon keeping normals", keep + shaders::kToonFragment},
      {"unlit keeping normals", keep + shaders::kUnlitFragment},
      {"toon", std::string(shaders::kVersion) + shaders::kToonFragment},
      {"toon without haze", std::string(shaders::kVersion) + shaders::kHazeFree + shaders::kToonFragment},
      {"outline", shaders::kOutlineFragment}, {"water", shaders::kWaterFragment},
      {"sky", shaders::kSkyFragment},
      {"composite", std::string(shaders::kVersion) + shaders::kCompositeFragment},
      {"composite with outlines", std::string(shaders::kVersion) + shaders::kOutlines + shaders::kCompositeFragment},
      {"text", shaders::kTextFragment}, {"sprite", shaders::kSpriteFragment}};
  for (const auto& [name, source] : fragments) {
    const std::string rewritten = ShaderForGles(source, ShaderStage::Fragment);
    EXPECT_EQ(rewritten.rfind(kPreamble, 0), 0u) << name;
    EXPECT_NE(rewritten.find("layout(location = 0) out vec4 fragColor;"), std::string::npos) << name;
    EXPECT_EQ(rewritten.find("#version 330"), std::string::npos) << name;
  }
}

TEST(ShaderDialect, DesktopDriverGetsTheSourceAsWritten) {
  EXPECT_EQ(ShaderForDriver(shaders::kSkyFragment, ShaderStage::Fragment), shaders::kSkyFragment);
}

}  // namespace
}  // namespace velto
