#include "platform/Render.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velto {

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

std::uint32_t Push(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Triangles wind so that cross(b - a, c - a) points out of the surface. Triangles with
// two corners in one place (at poles and disc centres) are left out: they cost the
// rasterizer as much as real ones.
void Tri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vec3 &pa = m.vertices[a].position, &pb = m.vertices[b].position, &pc = m.vertices[c].position;
  if (pa == pb || pb == pc || pa == pc) return;
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Stitches a (rows + 1) x (cols + 1) grid of vertices starting at `first`, row-major.
// `flip` reverses the winding for grids whose rows run the other way round the surface.
void StitchGrid(Mesh& m, std::uint32_t first, int rows, int cols, bool flip) {
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
      const std::uint32_t b = a + 1, d = a + stride, e = d + 1;
      if (flip) {
        Tri(m, a, b, d);
        Tri(m, b, e, d);
      } else {
        Tri(m, a, d, b);
        Tri(m, b, d, e);
      }
    }
  }
}

Vec3 OnCircle(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// A wall of radius r from y -0.5 to 0.5; outward or inward facing.
void AddWall(Mesh& m, float radius, int segments, bool outward) {
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int row = 0; row <= 1; ++row) {
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 dir = OnCircle(1.0f, u * kTwoPi, 0.0f);
      Push(m, OnCircle(radius, u * kTwoPi, row - 0.5f), outward ? dir : -dir, {u, static_cast<float>(row)});
    }
  }
  StitchGrid(m, first, 1, segments, !outward);
}

// A flat annulus (inner may be 0: a disc) at height y, facing up or down.
void AddAnnulus(Mesh& m, float inner, float outer, int segments, float y, bool up) {
  const Vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (const float radius : {inner, outer}) {
    for (int s = 0; s <= segments; ++s) {
      const float angle = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 p = OnCircle(radius, angle, y);
      Push(m, p, normal, {p.x + 0.5f, p.z + 0.5f});
    }
  }
  StitchGrid(m, first, 1, segments, up);
}

std::shared_ptr<Mesh> NewMesh() { return std::make_shared<Mesh>(); }

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

namespace {

std::shared_ptr<Mesh> UvSphere(int segments, int rings) {
  auto m = NewMesh();
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float polar = v * glm::pi<float>();
    const float ringRadius = (r == 0 || r == rings) ? 0.0f : std::sin(polar);  // exact poles
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 dir = OnCircle(ringRadius, u * kTwoPi, std::cos(polar));
      Push(*m, dir * 0.5f, dir, {u, v});
    }
  }
  StitchGrid(*m, 0, rings, segments, true);
  m->ball = true;
  return m;
}

}  // namespace

// A polygon of n sides round a circle of diameter D strays D / 2 x (1 - cos(pi / n)) from
// it, at the middle of each side.
float Mesh::RoundBelowPixels(int segments) {
  constexpr float kStrayPixels = 0.5f;
  return 2.0f * kStrayPixels / (1.0f - std::cos(glm::pi<float>() / static_cast<float>(std::max(segments, 3))));
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  constexpr int kDefaultSegments = 24, kDefaultRings = 16;
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = UvSphere(segments, rings);
  if (segments > kDefaultSegments && rings > kDefaultRings) {
    m->coarse = Sphere(kDefaultSegments, kDefaultRings);
    m->coarseBelowPixels = RoundBelowPixels(kDefaultSegments);
  } else if (segments >= 12 && rings >= 8) {
    m->coarse = UvSphere(segments / 2, rings / 2);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::Box() {
  auto m = NewMesh();
  // Each face: its normal and two in-plane axes whose cross product is the normal.
  const Vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& [n, a, b] : axes) {
    const auto first = static_cast<std::uint32_t>(m->vertices.size());
    for (const Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)})
      Push(*m, 0.5f * n + (c.x - 0.5f) * a + (c.y - 0.5f) * b, n, c);
    Tri(*m, first, first + 1, first + 2);
    Tri(*m, first, first + 2, first + 3);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  segments = std::max(segments, 3);
  auto m = NewMesh();
  AddWall(*m, 0.5f, segments, true);
  AddAnnulus(*m, 0.0f, 0.5f, segments, 0.5f, true);
  AddAnnulus(*m, 0.0f, 0.5f, segments, -0.5f, false);
  return m;
}

std::shared_ptr<Mesh> Mesh::Cone(int segments) {
  segments = std::max(segments, 3);
  auto m = NewMesh();
  // The side normal leans up by the slope: radius over height.
  const float slope = 0.5f / 1.0f;
  for (int s = 0; s < segments; ++s) {
    const float u0 = static_cast<float>(s) / static_cast<float>(segments);
    const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
    const float mid = 0.5f * (u0 + u1);
    auto sideNormal = [&](float u) { return glm::normalize(OnCircle(1.0f, u * kTwoPi, slope)); };
    const auto tip = Push(*m, {0.0f, 0.5f, 0.0f}, sideNormal(mid), {mid, 1.0f});
    const auto a = Push(*m, OnCircle(0.5f, u0 * kTwoPi, -0.5f), sideNormal(u0), {u0, 0.0f});
    const auto b = Push(*m, OnCircle(0.5f, u1 * kTwoPi, -0.5f), sideNormal(u1), {u1, 0.0f});
    Tri(*m, a, tip, b);
  }
  AddAnnulus(*m, 0.0f, 0.5f, segments, -0.5f, false);
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(int cellsX, int cellsZ) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  auto m = NewMesh();
  for (int z = 0; z <= cellsZ; ++z) {
    for (int x = 0; x <= cellsX; ++x) {
      const Vec2 uv(static_cast<float>(x) / static_cast<float>(cellsX),
                    static_cast<float>(z) / static_cast<float>(cellsZ));
      Push(*m, {uv.x - 0.5f, 0.0f, uv.y - 0.5f}, {0.0f, 1.0f, 0.0f}, uv);
    }
  }
  StitchGrid(*m, 0, cellsZ, cellsX, false);
  return m;
}

std::shared_ptr<Mesh> Mesh::Ring(float innerRadius, int segments) {
  auto m = NewMesh();
  AddAnnulus(*m, std::clamp(innerRadius, 0.0f, 0.5f), 0.5f, std::max(segments, 3), 0.0f, true);
  return m;
}

std::shared_ptr<Mesh> Mesh::Tube(float innerRadius, int segments) {
  segments = std::max(segments, 3);
  innerRadius = std::clamp(innerRadius, 0.0f, 0.5f);
  auto m = NewMesh();
  AddWall(*m, 0.5f, segments, true);
  AddWall(*m, innerRadius, segments, false);
  if (innerRadius < 0.5f) {  // a thick wall gets its rims, or it would look hollow at the ends
    AddAnnulus(*m, innerRadius, 0.5f, segments, 0.5f, true);
    AddAnnulus(*m, innerRadius, 0.5f, segments, -0.5f, false);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::Torus(float tubeRadius, int segments, int sides, float turns) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  tubeRadius = std::clamp(tubeRadius, 0.01f, 0.5f);
  turns = std::clamp(turns, 0.01f, 1.0f);
  auto m = NewMesh();
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float around = u * turns * kTwoPi;
    const Vec3 centre(0.5f * std::cos(around), 0.0f, 0.5f * std::sin(around));
    const Vec3 outward = centre / 0.5f;
    for (int j = 0; j <= sides; ++j) {
      const float v = static_cast<float>(j) / static_cast<float>(sides);
      const float tube = v * kTwoPi;
      const Vec3 normal = outward * std::cos(tube) + Vec3(0.0f, std::sin(tube), 0.0f);
      Push(*m, centre + normal * tubeRadius, normal, {u, v});
    }
  }
  StitchGrid(*m, 0, segments, sides, true);
  return m;
}

std::shared_ptr<Material> Material::Toon(std::string name, Color color) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->shader = ShaderKind::Toon;
  m->color = color;
  // The shadow band is the base colour, darker and a little cooler, so it never greys out.
  const Color cool = Color::FromHex(0x3A3F8F);
  m->shadeColor = {color.r * 0.55f * 0.7f + cool.r * 0.3f, color.g * 0.55f * 0.7f + cool.g * 0.3f,
                   color.b * 0.55f * 0.7f + cool.b * 0.3f, color.a};
  return m;
}

}  // namespace velto
