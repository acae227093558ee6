#pragma once
// Render components and data: meshes, materials, mesh renderers, cameras, text labels.
// Rules: the renderer draws what is active in the hierarchy through the first active
// Camera found (depth first). Meshes and materials are shared values: many renderers
// may hold one material, and changing it changes them all. A mesh is uploaded on its
// first draw: change its vertices after that and make a new Mesh. Space is left-handed
// like the usual component engine: +Y up, a camera looks along its +Z, +X is to its right.
// Meshes outside the camera's view are skipped; small on screen, a mesh's coarse form is
// drawn and outlines thinner than a pixel are left out. Materials with alpha < 1 and
// water are drawn after the opaque ones, back to front. World text labels come after the
// scene (depth tested, not depth writing), centred on their object, one line being
// height x the object's world scale in y, and understand the tags of RichText.h. Screen
// text is drawn last, in pixels of the 9:16 game view, never scaled by the render
// resolution. Water surfaces rise and fall in waves of the material's `waveHeight`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velto {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

class Mesh {
 public:
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  // A lower-detail form drawn instead when the mesh is smaller on screen than
  // `coarseBelowPixels` across (spheres have one; it may have a coarser form again).
  std::shared_ptr<Mesh> coarse;
  float coarseBelowPixels = 36.0f;
  // A ball of radius 0.5 round the origin (every form of Sphere): from any side its
  // outline is a circle, which the renderer outlines with a ring instead of a hull.
  bool ball = false;
  std::uint64_t id() const { return id_; }
  Mesh();

  // Procedural shapes, centred on the origin, size 1 unless told otherwise.
  // Sphere's default detail is what a software rasterizer affords for dozens of balls.
  // A finer sphere steps down to the default detail while its outline on screen stays
  // within half a pixel of a true circle, and from there to the coarse form.
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);   // radius 0.5
  static std::shared_ptr<Mesh> Box();                                       // 1 x 1 x 1
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);                 // radius 0.5, height 1
  static std::shared_ptr<Mesh> Cone(int segments = 24);                     // radius 0.5, height 1, tip up
  static std::shared_ptr<Mesh> Plane(int cellsX = 1, int cellsZ = 1);       // 1 x 1 in XZ, facing up
  static std::shared_ptr<Mesh> Ring(float innerRadius, int segments = 32);  // flat annulus, outer radius 0.5
  static std::shared_ptr<Mesh> Tube(float innerRadius, int segments = 32);  // open cylinder wall, height 1
  // A ring lying in XZ, 0.5 from the centre to the middle of its tube; `turns` < 1 gives
  // an arc of it starting on +X, turning towards +Z.
  static std::shared_ptr<Mesh> Torus(float tubeRadius, int segments = 24, int sides = 12, float turns = 1.0f);
  // How wide on screen a round shape of this many segments may be drawn before its
  // outline strays half a pixel from a true circle: where a coarser form may take over.
  static float RoundBelowPixels(int segments);

 private:
  std::uint64_t id_;
};

enum class ShaderKind { Toon, Water, Unlit };

class Material {
 public:
  std::string name;
  ShaderKind shader = ShaderKind::Toon;
  Color color;                                  // base colour
  Color shadeColor = Color::FromHex(0x404060);  // colour of the dark band of toon shading
  float rim = 0.25f;                            // rim light strength
  float outline = 0.0f;                         // outline width in world units (0: none)
  Color outlineColor = Color::FromHex(0x1A1A2E);
  float waveHeight = 0.0f;  // water: crest height of its waves in world units (0: flat)

  // A toon material whose shadow band is a darker, cooler form of its colour.
  static std::shared_ptr<Material> Toon(std::string name, Color color);
};

class MeshRenderer final : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> sharedMaterial;
};

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 500.0f;
  // The sky: background high up, fading to horizon at the horizon line. Distant things
  // fade into the horizon colour too, and it fills the view wherever nothing is drawn.
  Color background = Color::FromHex(0x8FD3FF);
  Color horizon = Color::FromHex(0xE8F6FF);
  // Clouds drifting over the sky and far hills on the horizon, tinted from the two sky
  // colours so they fit any of them.
  bool skyDetail = true;
  // What the camera also keeps of its frame for effects: with the depth texture water
  // foams where it meets what stands in it; with view normals as well, toon outlines are
  // drawn along every edge and crease. Each costs an offscreen pass (see the renderer).
  bool depthTexture = false;
  bool normalsTexture = false;
  // A displacement along the camera's own right, up and forward axes that applies only to
  // the drawn view (a shake), so whatever follows or reads the transform never sees it.
  Vec3 drawOffset{0.0f};
};

// A label in the world, facing the camera; one line is height x the object's world
// scale in y tall.
class TextLabel final : public Component {
 public:
  std::string text;  // rich text
  float height = 1.0f;
  Color color = Color::FromHex(0xFFFFFF);
  Color outlineColor = Color::FromHex(0x222233);
  float outlineWidth = 0.12f;  // relative to the line height
  bool faceCamera = true;      // false: lies in the object's own XY plane
};

// A line of text on the screen, in pixels of the game view from its top-left corner.
class ScreenText final : public Component {
 public:
  std::string text;     // rich text
  Vec2 position{0.0f};  // the top of the first line, at the alignment point
  float pixelHeight = 32.0f;
  float anchorX = 0.0f;  // 0 left, 0.5 centre, 1 right aligned at position.x
  Color color = Color::FromHex(0xFFFFFF);
  Color outlineColor = Color::FromHex(0x222233);
  float outlineWidth = 0.1f;     // relative to the line height
  Color panelColor{0, 0, 0, 0};  // a rounded backing panel when alpha > 0
};

}  // namespace velto
