#pragma once
// ShaderDialect: the shaders are written once, as GLSL 3.30 core with "#version 330 core"
// on their first line; a driver that speaks OpenGL ES 3.0 (WebGL 2) gets them rewritten at
// compile time. Rules of the rewrite to GLSL ES 3.00:
//  - the version line becomes "#version 300 es" followed by high-precision defaults for
//    float, int and sampler2D (ES has no default float precision in fragment shaders);
//  - in a fragment shader the one output without a location gets location 0, since ES
//    wants every output placed once a shader has two (the kept normals and depth);
//  - everything else is left as it is; a source without the version line is not touched,
//    so a fault in it shows in the driver's compile log rather than being hidden here.
#include <string>
#include <string_view>

namespace velto {

enum class ShaderStage { Vertex, Fragment };

// The source as the driver of this build wants it: unchanged on desktop OpenGL.
std::string ShaderForDriver(std::string_view source, ShaderStage stage);
// The rewrite itself, pure, for any build to test.
std::string ShaderForGles(std::string_view source, ShaderStage stage);

}  // namespace velto
