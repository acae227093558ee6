#include "content/WaterSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "content/SharedLooks.h"
#include "gameplay/WaterBob.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace velto::content {

namespace {

constexpr float kWaveHeight = 0.09f;
constexpr float kCellLength = 1.25f;  // the waves are about 7 units long: a few cells each
constexpr float kRingSize = 1.5f;
constexpr float kRingClearance = 0.5f;  // from the gap's edges
constexpr unsigned kRingRed = 0xFF5A5F;

// The shared water look in the stage theme's colour, one material per colour and wave.
std::shared_ptr<Material> WaterLook(unsigned colour, bool waves) {
  static std::map<std::pair<unsigned, bool>, std::shared_ptr<Material>> cache;
  auto& slot = cache[{colour, waves}];
  if (!slot) {
    slot = std::make_shared<Material>(*WaterMaterial());
    slot->color = Color::FromHex(colour, slot->color.a);
    slot->waveHeight = waves ? kWaveHeight : 0.0f;
  }
  return slot;
}

// One plane per gap size: a gap is at most 40 long, so at most a few hundred triangles.
std::shared_ptr<Mesh> SurfaceMesh(const Vec3& size) {
  const int cellsX = std::clamp(static_cast<int>(std::ceil(size.x / kCellLength)), 1, 16);
  const int cellsZ = std::clamp(static_cast<int>(std::ceil(size.z / kCellLength)), 1, 32);
  static std::map<std::pair<int, int>, std::shared_ptr<Mesh>> cache;
  auto& mesh = cache[{cellsX, cellsZ}];
  if (!mesh) mesh = Mesh::Plane(cellsX, cellsZ);
  return mesh;
}

// A swim ring in red and white quarters.
GameObject& SwimRing(GameObject& parent, const Vec3& at, float phase) {
  static const std::array<std::shared_ptr<Mesh>, 2> quarters = [] {
    std::array<std::shared_ptr<Mesh>, 2> stripes;
    const auto arc = Mesh::Torus(0.17f, 6, 12, 0.125f);
    for (int colour = 0; colour < 2; ++colour) {
      std::vector<std::pair<const Mesh*, Mat4>> parts;
      for (int k = colour; k < 8; k += 2)
        parts.emplace_back(arc.get(), Placement({}, Vec3(1.0f), {0.0f, -45.0f * static_cast<float>(k), 0.0f}));
      stripes[colour] = CombineMeshes(parts);
    }
    return stripes;
  }();
  GameObject& ring = parent.scene().CreateObject("Swim Ring", &parent.transform());
  ring.transform().SetLocalPosition(at);
  ring.transform().SetLocalScale(Vec3(kRingSize));
  AddPart(ring, {.name = "Red", .mesh = quarters[0], .material = ToonColor(kRingRed, 0.025f)});
  AddPart(ring, {.name = "White", .mesh = quarters[1], .material = ToonColor(0xFFFFFF, 0.025f)});
  auto* bob = ring.AddComponent<WaterBob>();
  bob->phase = phase;
  return ring;
}

}  // namespace

void AddWaterSurface(GameObject& water, const Vec3& size, float surfaceY, unsigned colour,
                     const VisualExtras& extras) {
  AddPart(water, {.name = "Surface", .mesh = SurfaceMesh(size), .material = WaterLook(colour, extras.waves),
                  .position = {0.0f, surfaceY, 0.0f}, .scale = {size.x, 1.0f, size.z}});
  const float room = kRingSize * 1.15f + 2.0f * kRingClearance;
  if (!extras.floaters || size.x < room || size.z < room) return;
  // One ring per ten units of length, alternating sides of the gap's middle.
  const int rings = std::max(1, static_cast<int>(size.z / 10.0f));
  const float sideways = std::max(0.0f, size.x / 2 - room / 2);
  for (int i = 0; i < rings; ++i) {
    const float z = size.z * ((static_cast<float>(i) + 0.5f) / static_cast<float>(rings) - 0.5f);
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * sideways * 0.6f;
    SwimRing(water, {x, surfaceY + 0.05f, z}, 0.37f * static_cast<float>(i));
  }
}

}  // namespace velto::content
