#pragma once
// The OpenGL declarations the renderer compiles against: OpenGL 3.3 core through libepoxy
// on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The shaders serve both (see
// ShaderForDriver in GLResources.h).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
