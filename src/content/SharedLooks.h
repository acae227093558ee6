#pragma once
// Shared looks for the content templates: procedural meshes and toon materials made
// once and shared by every instance (a stage holds hundreds of parts), and a helper that
// adds a visual part to an object.
// Rules: meshes and materials returned here are shared; never change them after a
// template used them (a change would show on every stage). Parts carry no colliders.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace velto::content {

struct SharedMeshes {
  std::shared_ptr<Mesh> sphere;       // radius 0.5, smooth: ball bodies
  std::shared_ptr<Mesh> smallSphere;  // radius 0.5, coarse: eyes, feet, particles
  std::shared_ptr<Mesh> box;
  std::shared_ptr<Mesh> cylinder;
  std::shared_ptr<Mesh> cone;
  std::shared_ptr<Mesh> plane;
};
const SharedMeshes& Meshes();

// A flat annulus (outer radius 0.5) or an open tube, one mesh per inner radius.
std::shared_ptr<Mesh> RingMesh(float innerRadius);
std::shared_ptr<Mesh> TubeMesh(float innerRadius);

// One mesh from several placed copies: fewer draw calls for clusters of small parts.
std::shared_ptr<Mesh> CombineMeshes(const std::vector<std::pair<const Mesh*, Mat4>>& parts);

// The gold of coins, crowns and chest bands.
inline constexpr unsigned kCoinGold = 0xFFC93C;

// A toon material of the given colour, one per colour and outline.
std::shared_ptr<Material> ToonColor(unsigned rgb, float outline = 0.0f);
// A material of the water shader.
std::shared_ptr<Material> WaterMaterial();

Mat4 Placement(const Vec3& position, const Vec3& scale, const Vec3& euler = Vec3(0.0f));
// The rotation that turns +Y onto the given direction.
Quat UpTo(const Vec3& direction);

struct PartLook {
  const char* name = "Part";
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  Vec3 position{0.0f};
  Vec3 scale{1.0f};
  Vec3 euler{0.0f};
};
// A child object of `parent` with a mesh renderer, placed locally.
GameObject& AddPart(GameObject& parent, const PartLook& look);

}  // namespace velto::content
