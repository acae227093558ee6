/*
 * Makes the meshes and materials that templates share and hands back the same object for the same
 * request. The shared ones sit in function-local statics that last until the program ends; ring
 * and tube requests pass through a cache by radius into a builder that links coarser versions to
 * the finest. CombineMeshes and AddPart, in contrast, create something new on each call. The
 * caches take no lock, so calls must not overlap between threads.
 */
#include "content/SharedLooks.h"

#include <cmath>
#include <map>

#include "platform/Scene.h"

namespace velto::content {

const SharedMeshes& Meshes() {
  static const SharedMeshes meshes{
      .sphere = Mesh::Sphere(32, 20),
      .smallSphere = Mesh::Sphere(12, 8),
      .box = Mesh::Box(),
      .cylinder = Mesh::Cylinder(28),
      .cone = Mesh::Cone(12),
      .plane = Mesh::Plane(8, 8),
  };
  return meshes;
}

namespace {
// Forty segments keep a hole's rim round when it fills the view; smaller on screen, half
// as many and then a quarter look the same and cost that much less.
template <typename Make>
std::shared_ptr<Mesh> WithCoarserRounds(float innerRadius, Make make) {
  constexpr int kFinestSegments = 40, kCoarsestSegments = 10;
  auto finest = make(innerRadius, kFinestSegments);
  Mesh* form = finest.get();
  // Builds the chain 40, 20, 10: each mesh owns the next coarser one through its coarse pointer,
  // and form steps down to the mesh just made so that the next link hangs on it.
  for (int segments = kFinestSegments / 2; segments >= kCoarsestSegments; segments /= 2) {
    form->coarse = make(innerRadius, segments);
    form->coarseBelowPixels = Mesh::RoundBelowPixels(segments);
    form = form->coarse.get();
  }
  return finest;
}

template <typename Make>
std::shared_ptr<Mesh> CachedByRadius(std::map<int, std::shared_ptr<Mesh>>& cache, float innerRadius, Make make) {
  // Radii are compared in whole thousandths, because floats make unreliable keys: 0.3 and 0.3004
  // both give 300 and share whichever mesh was built first.
  const int key = static_cast<int>(std::lround(innerRadius * 1000.0f));
  auto& slot = cache[key];
  if (!slot) slot = WithCoarserRounds(innerRadius, make);
  return slot;
}
}  // namespace

std::shared_ptr<Mesh> RingMesh(float innerRadius) {
  static std::map<int, std::shared_ptr<Mesh>> cache;
  return CachedByRadius(cache, innerRadius, &Mesh::Ring);
}

std::shared_ptr<Mesh> TubeMesh(float innerRadius) {
  static std::map<int, std::shared_ptr<Mesh>> cache;
  return CachedByRadius(cache, innerRadius, &Mesh::Tube);
}

std::shared_ptr<Mesh> CombineMeshes(const std::vector<std::pair<const Mesh*, Mat4>>& parts) {
  auto combined = std::make_shared<Mesh>();
  for (const auto& [mesh, matrix] : parts) {
    const auto base = static_cast<std::uint32_t>(combined->vertices.size());
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling. A
    // matrix that scales an axis to zero has no inverse and must not be passed in.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    for (const Vertex& v : mesh->vertices)
      combined->vertices.push_back(
          {Vec3(matrix * Vec4(v.position, 1.0f)), glm::normalize(normalMatrix * v.normal), v.uv});
    // Indices shift by the vertices already there: after a first part of 24 vertices, index 0 of
    // the second becomes 24.
    for (std::uint32_t index : mesh->indices) combined->indices.push_back(base + index);
  }
  return combined;
}

std::shared_ptr<Material> ToonColor(unsigned rgb, float outline) {
  static std::map<std::pair<unsigned, int>, std::shared_ptr<Material>> cache;
  // The outline is part of the key, again in thousandths, so 0.02 and 0.05 of one colour are
  // separate materials and neither changes the other.
  auto& slot = cache[{rgb, static_cast<int>(std::lround(outline * 1000.0f))}];
  if (!slot) {
    slot = Material::Toon("Toon " + std::to_string(rgb), Color::FromHex(rgb));
    slot->outline = outline;
  }
  return slot;
}

std::shared_ptr<Material> WaterMaterial() {
  static const std::shared_ptr<Material> water = [] {
    auto m = std::make_shared<Material>();
    m->name = "Water";
    m->shader = ShaderKind::Water;
    m->color = Color::FromHex(0x29B6F6, 0.85f);
    m->shadeColor = Color::FromHex(0x0D47A1);
    m->rim = 0.5f;
    return m;
  }();
  return water;
}

Mat4 Placement(const Vec3& position, const Vec3& scale, const Vec3& euler) {
  // Applied from right to left: scale, then rotate, then move, so the position is neither scaled
  // nor turned.
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(EulerToQuat(euler)) * glm::scale(Mat4(1.0f), scale);
}

Quat UpTo(const Vec3& direction) {
  const Vec3 up(0.0f, 1.0f, 0.0f);
  const Vec3 d = glm::normalize(direction);
  const float cosine = glm::dot(up, d);
  // Near either pole the cross product shrinks to nothing and gives no axis, so straight up needs
  // no turn and straight down takes a half turn about X. The direction itself must not be zero.
  if (cosine > 0.9999f) return QuatIdentity();
  if (cosine < -0.9999f) return glm::angleAxis(glm::pi<float>(), Vec3(1.0f, 0.0f, 0.0f));
  return glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(up, d)));
}

GameObject& AddPart(GameObject& parent, const PartLook& look) {
  GameObject& part = parent.scene().CreateObject(look.name, &parent.transform());
  Transform& t = part.transform();
  t.SetLocalPosition(look.position);
  t.SetLocalScale(look.scale);
  if (look.euler != Vec3(0.0f)) t.SetLocalEulerAngles(look.euler);
  auto* renderer = part.AddComponent<MeshRenderer>();
  renderer->mesh = look.mesh;
  renderer->sharedMaterial = look.material;
  return part;
}

}  // namespace velto::content
