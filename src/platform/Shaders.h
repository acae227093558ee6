#pragma once
// GLSL sources of the GL renderer. Written for GLSL 3.30 core and kept to what GLSL ES
// 3.00 also has (a port only swaps the version line and adds precision qualifiers).
// Meshes are instanced: the model matrix and the material travel per instance.
namespace velto::shaders {

// Per-instance inputs and the normal transform shared by the mesh and outline shaders.
#define VELTO_INSTANCE_INPUTS                   \
  "layout(location = 0) in vec3 aPosition;\n"    \
  "layout(location = 1) in vec3 aNormal;\n"      \
  "layout(location = 2) in vec2 aUv;\n"          \
  "layout(location = 3) in vec4 aModel0;\n"      \
  "layout(location = 4) in vec4 aModel1;\n"      \
  "layout(location = 5) in vec4 aModel2;\n"      \
  "layout(location = 6) in vec4 aModel3;\n"      \
  "layout(location = 7) in vec4 aColor;\n"       \
  "layout(location = 8) in vec4 aShade;\n"       \
  "layout(location = 9) in vec4 aOutlineColor;\n" \
  "layout(location = 10) in vec4 aParams;\n"     \
  "uniform mat4 uViewProj;\n"                    \
  "uniform mat4 uView;\n"                        \
  "uniform vec3 uCameraPos;\n"                   \
  "uniform vec2 uFog;\n"                         \
  "mat4 Model() { return mat4(aModel0, aModel1, aModel2, aModel3); }\n" \
  "vec3 WorldNormal(mat3 m) {\n"                 \
  "  vec3 invScale2 = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));\n" \
  "  return normalize(m * (aNormal * invScale2));\n" \
  "}\n"                                          \
  "float FogAt(vec3 world) {\n"                  \
  "  float f = clamp((length(uCameraPos - world) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);\n" \
  "  return f * f * 0.9;\n"                      \
  "}\n"                                          \
  "float ViewDepth(vec3 world) { return -(uView * vec4(world, 1.0)).z; }\n"

// The second output of opaque meshes when the camera keeps normals and depth: the view
// normal's x and y, and the view depth over the far plane in two 8-bit halves.
#define VELTO_NORMALS_DEPTH_OUTPUT                           \
  "#ifdef KEEP_NORMALS_DEPTH\n"                              \
  "in vec3 vViewNormal;\n"                                   \
  "in float vDepth;\n"                                       \
  "layout(location = 1) out vec4 normalsDepth;\n"            \
  "uniform float uFar;\n"                                    \
  "void KeepNormalsDepth() {\n"                              \
  "  float d = clamp(vDepth / uFar, 0.0, 1.0) * 255.0;\n"    \
  "  normalsDepth = vec4(normalize(vViewNormal).xy * 0.5 + 0.5, floor(d) / 255.0, fract(d));\n" \
  "}\n"                                                      \
  "#else\n"                                                  \
  "void KeepNormalsDepth() {}\n"                             \
  "#endif\n"

// Reading it back: view depth in world units, and the view normal.
#define VELTO_NORMALS_DEPTH_INPUT                              \
  "uniform sampler2D uNormalsDepth;\n"                         \
  "uniform float uFar;\n"                                      \
  "float DecodeDepth(vec4 t) { return (t.b * 255.0 + t.a) / 255.0 * uFar; }\n" \
  "vec3 DecodeNormal(vec4 t) {\n"                              \
  "  vec2 xy = t.rg * 2.0 - 1.0;\n"                            \
  "  return vec3(xy, sqrt(max(0.0, 1.0 - dot(xy, xy))));\n"    \
  "}\n"

// The toon and unlit programs come in two forms: with KEEP_NORMALS_DEPTH defined (after
// the version line) they also write the normals-and-depth image; frames that do not read
// it back use the plain form, as every extra varying costs on llvmpipe.
// The plain toon program has one more form, with HAZE_FREE defined, for meshes wholly
// nearer than where the haze begins: there the haze adds exactly nothing, and leaving out
// its varying and its mix saves a few percent of a frame on llvmpipe.
inline constexpr const char* kVersion = "#version 330 core\n";
inline constexpr const char* kKeepNormalsDepth = "#define KEEP_NORMALS_DEPTH\n";
inline constexpr const char* kHazeFree = "#define HAZE_FREE\n";

// Toon and unlit meshes: lighting terms, fog and material travel per vertex, so each
// pixel only picks its band (on llvmpipe every per-pixel operation shows).
inline constexpr const char* kToonVertex = VELTO_INSTANCE_INPUTS R"(
uniform vec3 uLightDir;
out float vLight;
out float vFacing;
out float vUp;
#ifndef HAZE_FREE
out float vFog;
#endif
#ifdef KEEP_NORMALS_DEPTH
out vec3 vViewNormal;
out float vDepth;
#endif
flat out vec4 vColor;
flat out vec4 vShade;
flat out float vRim;
void main() {
  mat4 model = Model();
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = WorldNormal(mat3(model));
#ifdef KEEP_NORMALS_DEPTH
  vViewNormal = mat3(uView) * n;
  vDepth = ViewDepth(world.xyz);
#endif
  vLight = dot(n, uLightDir);
  vFacing = dot(n, normalize(uCameraPos - world.xyz));
  vUp = n.y;
#ifndef HAZE_FREE
  vFog = FogAt(world.xyz);
#endif
  vColor = aColor;
  vShade = aShade;
  vRim = aParams.x;
  gl_Position = uViewProj * world;
}
)";

// Water: the surface rises and falls in waves of the material's crest height (params z),
// and the pattern is drawn in world space, lightened towards the plane's edges.
inline constexpr const char* kWaterVertex = "#version 330 core\n" VELTO_INSTANCE_INPUTS R"(
uniform float uTime;
out vec3 vWorld;
out vec2 vUv;
out float vFog;
out float vDepth;
flat out vec4 vColor;
void main() {
  vec4 world = Model() * vec4(aPosition, 1.0);
  vec2 p = world.xz;
  world.y += aParams.z * (0.65 * sin(p.x * 0.9 + uTime * 1.7) * sin(p.y * 0.7 - uTime * 1.1) +
                          0.35 * sin(p.x * 2.3 - p.y * 1.9 + uTime * 2.6));
  vDepth = ViewDepth(world.xyz);
  vWorld = world.xyz;
  vUv = aUv;
  vFog = FogAt(world.xyz);
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Inverted hulls: the mesh pushed out along its normals, drawn with front faces culled.
inline constexpr const char* kOutlineVertex = "#version 330 core\n" VELTO_INSTANCE_INPUTS R"(
uniform vec3 uHorizon;
flat out vec4 vColor;
void main() {
  mat4 model = Model();
  vec3 world = (model * vec4(aPosition, 1.0)).xyz + WorldNormal(mat3(model)) * aParams.y;
  vColor = vec4(mix(aOutlineColor.rgb, uHorizon, FogAt(world)), 1.0);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// A ball's outline: seen from anywhere it is the ring round its silhouette, so a ring
// facing the camera draws it in a few dozen triangles where the inverted hull needs the
// ball's every one. aPosition.xy is on the unit circle; z is 0 on the inner edge, well
// inside the ball and hidden behind it (it also fills the slivers between the ball's
// facets and its true circle, as the hull does), and 1 on the outer, the outline's width
// beyond the ball. The outer edge is as wide as a ball of its radius looks from the
// camera, so the ring ends where the hull's silhouette would. The ball's scale is taken
// as uniform.
inline constexpr const char* kOutlineRingVertex = "#version 330 core\n" VELTO_INSTANCE_INPUTS R"(
uniform vec3 uHorizon;
flat out vec4 vColor;
void main() {
  mat4 model = Model();
  vec3 centre = model[3].xyz;
  vec3 toCentre = centre - uCameraPos;
  float distance = max(length(toCentre), 1e-4);
  vec3 forward = toCentre / distance;
  vec3 side = cross(forward, abs(forward.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0));
  side = normalize(side);
  vec3 up = cross(side, forward);
  float ball = 0.5 * length(model[0].xyz);
  float radius = aPosition.z > 0.5 ? ball + aParams.y : 0.8 * ball;
  float across = radius * distance / sqrt(max(distance * distance - radius * radius, 1e-6));
  vec3 world = centre + (side * aPosition.x + up * aPosition.y) * across;
  vColor = vec4(mix(aOutlineColor.rgb, uHorizon, FogAt(world)), 1.0);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kOutlineFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

inline constexpr const char* kToonFragment = VELTO_NORMALS_DEPTH_OUTPUT R"(
in float vLight;
in float vFacing;
in float vUp;
#ifndef HAZE_FREE
in float vFog;
#endif
flat in vec4 vColor;
flat in vec4 vShade;
flat in float vRim;
uniform vec3 uLightColor;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  // Three bands: shade, a soft middle, and full light; then a rim where the surface turns away.
  float lit = 0.55 * smoothstep(-0.02, 0.02, vLight) + 0.45 * smoothstep(0.43, 0.47, vLight);
  vec3 c = mix(vShade.rgb, vColor.rgb, lit) * mix(vec3(1.0), uLightColor, lit);
  c += vec3(0.05, 0.06, 0.09) * (0.5 + 0.5 * vUp);
  float rim = (1.0 - smoothstep(0.28, 0.34, vFacing)) * vRim;
  c = mix(c, vec3(1.0, 0.98, 0.94), rim * (0.4 + 0.6 * lit));
#ifdef HAZE_FREE
  fragColor = vec4(c, vColor.a);
#else
  fragColor = vec4(mix(c, uHorizon, vFog), vColor.a);
#endif
  KeepNormalsDepth();
}
)";

inline constexpr const char* kUnlitFragment = VELTO_NORMALS_DEPTH_OUTPUT R"(
in float vFog;
flat in vec4 vColor;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(vColor.rgb, uHorizon, vFog), vColor.a);
  KeepNormalsDepth();
}
)";

// With the scene's depth at hand (uDepthFoam 1) foam rings whatever stands in the water
// or bounds it; without, it runs along the plane's edges.
inline constexpr const char* kWaterFragment = "#version 330 core\n" VELTO_NORMALS_DEPTH_INPUT R"(
in vec3 vWorld;
in vec2 vUv;
in float vFog;
in float vDepth;
flat in vec4 vColor;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform float uTime;
uniform float uDepthFoam;
uniform vec2 uInvSceneSize;
out vec4 fragColor;
float Shore(float chop) {
  if (uDepthFoam < 0.5) return 0.0;
  float behind = DecodeDepth(texture(uNormalsDepth, gl_FragCoord.xy * uInvSceneSize)) - vDepth;
  return 1.0 - smoothstep(0.12, 0.5 + 0.12 * chop, behind);
}
void main() {
  vec2 p = vWorld.xz;
  float t = uTime;
  float swell = sin(p.x * 0.9 + t * 1.7) * sin(p.y * 0.7 - t * 1.1);
  float chop = sin(p.x * 2.3 - p.y * 1.9 + t * 2.6);
  // Lighter towards the edges of the plane, with foam lines drifting along it.
  float edge = max(abs(vUv.x - 0.5), abs(vUv.y - 0.5)) * 2.0;
  vec3 shallow = mix(vColor.rgb, vec3(0.55, 0.95, 1.0), 0.6);
  vec3 c = mix(vColor.rgb, shallow, clamp(0.3 + 0.2 * swell + 0.45 * smoothstep(0.55, 1.0, edge), 0.0, 1.0));
  float band = fract(p.y * 0.18 - t * 0.25 + 0.12 * swell);
  float rim = uDepthFoam > 0.5 ? Shore(chop) : smoothstep(0.91, 0.93, edge + 0.03 * chop);
  float foam = smoothstep(0.92, 0.94, band) * (1.0 - smoothstep(0.965, 0.985, band)) + rim;
  // Glints where the ripples catch the light, brighter when looking down on them.
  float sparkle = swell * chop * (0.6 + 0.4 * normalize(uCameraPos - vWorld).y);
  float glint = smoothstep(0.55, 0.62, sparkle);
  c = mix(c, vec3(1.0), clamp(foam * 0.8 + glint * 0.85, 0.0, 1.0));
  fragColor = vec4(mix(c, uHorizon, vFog), clamp(vColor.a * 0.82 + foam * 0.18, 0.0, 1.0));
}
)";


// The sky above the horizon line, at the far plane and drawn after opaque geometry so
// only uncovered pixels pay for it: a gradient with drifting clouds and two ranges of far
// hills (uDetail 1), all tinted from the two sky colours. Below the horizon the view is
// cleared to the horizon colour, which is also the fog colour.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform float uBottomY;  // the bottom of the quad, in normalized device coordinates
out vec2 vNdc;
void main() {
  vNdc = vec2((gl_VertexID == 1 || gl_VertexID == 3) ? 1.0 : -1.0, (gl_VertexID >= 2) ? 1.0 : uBottomY);
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform float uHorizonY;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform float uTime;
uniform float uDetail;
out vec4 fragColor;
float Puffs(vec2 p) {
  float v = sin(p.x) * sin(p.y * 1.3) + 0.6 * sin(p.x * 2.1 + p.y * 1.7) * sin(p.y * 2.7 - p.x * 0.6);
  return smoothstep(0.45, 0.95, v * 0.5 + 0.45);
}
void main() {
  float t = clamp((vNdc.y - uHorizonY) / 1.2, 0.0, 1.0);
  vec3 sky = mix(uBottom, uTop, smoothstep(0.0, 1.0, t));
  if (uDetail < 0.5) {
    fragColor = vec4(sky, 1.0);
    return;
  }
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 cloud = mix(uBottom, vec3(1.0), 0.75);
  // Hills: a far range and a nearer, darker one, by the direction round the horizon.
  float around = atan(dir.x, dir.z);
  float farHills = 0.03 + 0.018 * sin(around * 5.0 + 1.3) + 0.01 * sin(around * 11.0);
  float nearHills = 0.018 + 0.014 * sin(around * 3.0 - 0.7) + 0.008 * sin(around * 17.0 + 2.0);
  vec3 hill = mix(uBottom, uTop, 0.45);
  vec2 p = dir.xz / (max(dir.y, 0.0) + 0.08) * 1.6 + vec2(uTime * 0.03, 0.0);
  vec3 c = mix(sky, cloud, Puffs(p) * smoothstep(0.02, 0.12, dir.y) * 0.85);
  c = mix(c, mix(hill, uBottom, 0.35), smoothstep(farHills + 0.003, farHills, dir.y));
  c = mix(c, hill * 0.92, smoothstep(nearHills + 0.003, nearHills, dir.y));
  fragColor = vec4(c, 1.0);
}
)";

// The scene image stretched over the output; with OUTLINES defined (after the version
// line) dark lines are drawn where depth jumps or the surface folds, fading into the haze.
// Two programs rather than a uniform branch: llvmpipe runs a branch's code for every pixel.
inline constexpr const char* kCompositeVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

inline constexpr const char* kOutlines = "#define OUTLINES\n";
inline constexpr const char* kCompositeFragment = VELTO_NORMALS_DEPTH_INPUT R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel of the scene image
uniform vec3 uInk;
out vec4 fragColor;
void main() {
  vec4 c = texture(uScene, vUv);
#ifdef OUTLINES
  {
    vec4 a = texture(uNormalsDepth, vUv + vec2(-uTexel.x, -uTexel.y));
    vec4 b = texture(uNormalsDepth, vUv + vec2(uTexel.x, uTexel.y));
    vec4 d = texture(uNormalsDepth, vUv + vec2(uTexel.x, -uTexel.y));
    vec4 e = texture(uNormalsDepth, vUv + vec2(-uTexel.x, uTexel.y));
    float da = DecodeDepth(a), db = DecodeDepth(b), dd = DecodeDepth(d), de = DecodeDepth(e);
    float nearest = min(min(da, db), min(dd, de));
    // Surfaces seen edge-on change depth fast without an edge: allow them more.
    vec3 n = DecodeNormal(a);
    float allowed = nearest * (0.045 + 0.25 * (1.0 - n.z));
    float depthEdge = step(allowed, length(vec2(db - da, de - dd)));
    float normalEdge = step(0.9, length(DecodeNormal(b) - n) + length(DecodeNormal(e) - DecodeNormal(d)));
    float edge = max(depthEdge, normalEdge) * (1.0 - smoothstep(0.12, 0.35, nearest / uFar));
    c.rgb = mix(c.rgb, mix(c.rgb * 0.3, uInk, 0.5), edge * 0.85);
  }
#endif
  fragColor = vec4(c.rgb, 1.0);
}
)";

// The reference frame of the probes: a picture stretched over the view and nothing else.
inline constexpr const char* kReferenceFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uImage, vUv).rgb, 1.0); }
)";

inline constexpr const char* kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aParams;  // x outline edge of the distance field, y what is sampled (see below)
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Letters and white art of the font atlas. Sprites have a program of their own: a
// software rasteriser runs every branch for every pixel, so one program for all three
// kinds made every sprite pixel pay for a letter's distance field.
inline constexpr const char* kTextFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
uniform sampler2D uAtlas;  // the font, one channel: letters as distance fields, white art's coverage
out vec4 fragColor;
void main() {
  // vParams.y: 0 a letter of the font, 1 white art of the font atlas.
  vec4 c;
  if (vParams.y > 0.5) {
    c = vec4(1.0, 1.0, 1.0, texture(uAtlas, vUv).r) * vColor;
  } else {
    float field = texture(uAtlas, vUv).r;
    float w = clamp(fwidth(field) * 0.75, 0.004, 0.25);
    float fill = smoothstep(0.5 - w, 0.5 + w, field);
    float outer = smoothstep(vParams.x - w, vParams.x + w, field);
    c = mix(vOutline, vColor, fill);
    c.a *= max(outer, fill);
  }
  fragColor = c;
}
)";

// A UI sprite: the sprite atlas's texel times the vertex colour.
inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
  fragColor = texture(uSprites, vUv) * vColor;
}
)";

#undef VELTO_INSTANCE_INPUTS
#undef VELTO_NORMALS_DEPTH_OUTPUT
#undef VELTO_NORMALS_DEPTH_INPUT

}  // namespace velto::shaders
