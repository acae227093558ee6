// Procedural meshes: every triangle faces outwards (culling and outlines depend on it),
// normals are unit length and agree with the faces, UVs stay in range, sizes are as
// documented, and ids never repeat.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/Render.h"

namespace velto {
namespace {

// Holds a function rather than a mesh, so each shape is built inside its own test and not while
// the cases are being registered.
struct Shape {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 size;  // extent of the bounding box
};

class MeshShapes : public testing::TestWithParam<Shape> {};

TEST_P(MeshShapes, FacesOutwardsWithUnitNormalsAndDocumentedSize) {
  const auto mesh = GetParam().make();
  ASSERT_FALSE(mesh->indices.empty());
  // Three indices make a triangle; the loop below reads them in threes and relies on this.
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  // Starts inverted and far out, so the first vertex replaces both corners.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vertex& v : mesh->vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The extent is the difference of the corners and the centre is half their sum: -0.5 and 0.5
  // give a size of 1 and a sum of 0. Flat shapes have an extent of 0 on the y axis.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(hi[axis] - lo[axis], GetParam().size[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(hi[axis] + lo[axis], 0.0f, 1e-4f) << "centred on axis " << axis;
  }
  for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
    const Vertex& a = mesh->vertices[mesh->indices[i]];
    const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
    const Vertex& c = mesh->vertices[mesh->indices[i + 2]];
    // The cross product points to the side from which the corners run counter-clockwise, and its
    // length is twice the area, so zero means a collapsed triangle.
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
    // Compared with the sum of the three vertex normals, as on a smooth surface no single one has
    // to match the face. A positive product means winding and normals agree on the side; swapping
    // two indices would flip the sign.
    EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3 << " faces inwards";
  }
}

INSTANTIATE_TEST_SUITE_P(Procedural, MeshShapes,
                         testing::Values(Shape{"Sphere", [] { return Mesh::Sphere(); }, Vec3(1.0f)},
                                         Shape{"CoarseSphere", [] { return Mesh::Sphere()->coarse; }, Vec3(1.0f)},
                                         Shape{"Box", [] { return Mesh::Box(); }, Vec3(1.0f)},
                                         Shape{"Cylinder", [] { return Mesh::Cylinder(); }, Vec3(1.0f)},
                                         Shape{"Cone", [] { return Mesh::Cone(); }, Vec3(1.0f)},
                                         Shape{"Plane", [] { return Mesh::Plane(4, 3); }, Vec3(1.0f, 0.0f, 1.0f)},
                                         Shape{"Ring", [] { return Mesh::Ring(0.3f); }, Vec3(1.0f, 0.0f, 1.0f)},
                                         Shape{"ThickTube", [] { return Mesh::Tube(0.35f); }, Vec3(1.0f)},
                                         Shape{"ThinTube", [] { return Mesh::Tube(0.5f); }, Vec3(1.0f)},
                                         Shape{"Torus", [] { return Mesh::Torus(0.15f); }, Vec3(1.3f, 0.3f, 1.3f)}),
                         [](const testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

TEST(Mesh, ShapesMatchTheirRadiiAndHeights) {
  const auto sphere = Mesh::Sphere(), ring = Mesh::Ring(0.3f), cone = Mesh::Cone(), tube = Mesh::Tube(0.5f);
  for (const Vertex& v : sphere->vertices) EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
  for (const Vertex& v : ring->vertices) {
    const float r = glm::length(Vec2(v.position.x, v.position.z));
    // Each vertex lies on the inner or the outer edge, with none in between.
    EXPECT_TRUE(std::abs(r - 0.3f) < 1e-5f || std::abs(r - 0.5f) < 1e-5f) << r;
    EXPECT_EQ(v.normal, Vec3(0, 1, 0));
  }
  // Starts below the cone, which reaches from -0.5 to 0.5, so the first vertex raises it.
  float tip = -1.0f;
  for (const Vertex& v : cone->vertices) tip = std::max(tip, v.position.y);
  EXPECT_FLOAT_EQ(tip, 0.5f);
  // Both faces of a thin tube's wall exist: half its wall normals point in.
  int inward = 0, outward = 0;
  // The dot product with the direction from the axis tells the sides apart: positive points away
  // from it. A purely vertical normal would give 0 and count as inward.
  for (const Vertex& v : tube->vertices)
    (glm::dot(v.normal, Vec3(v.position.x, 0, v.position.z)) > 0 ? outward : inward)++;
  EXPECT_EQ(inward, outward);
}

TEST(Mesh, PlaneSubdividesIntoCells) {
  const auto plane = Mesh::Plane(4, 3);
  // Neighbouring cells share corners, so 4 by 3 cells need 5 by 4 = 20 vertices. Each cell is two
  // triangles, or six indices, 72 in all.
  EXPECT_EQ(plane->vertices.size(), 5u * 4u);
  EXPECT_EQ(plane->indices.size(), 4u * 3u * 6u);
}

TEST(Mesh, SpheresCarryACheaperFormAndOthersDoNot) {
  const auto sphere = Mesh::Sphere();
  ASSERT_TRUE(sphere->coarse);
  // The coarse form must save more than half of the indices, and it has no coarser form of its
  // own, so the chain is one step long.
  EXPECT_LT(sphere->coarse->indices.size() * 2, sphere->indices.size());
  EXPECT_FALSE(sphere->coarse->coarse);
  EXPECT_FALSE(Mesh::Sphere(8, 6)->coarse) << "a sphere that is already coarse needs no coarser form";
  EXPECT_FALSE(Mesh::Box()->coarse);
}

TEST(Mesh, IdsAreUnique) {
  // A set drops repeats, so 100 entries from 50 rounds of two prove that no id came twice. Each
  // mesh is gone before the next is made, so ids taken from memory addresses could repeat here.
  std::set<std::uint64_t> ids;
  for (int i = 0; i < 50; ++i) {
    ids.insert(Mesh::Box()->id());
    ids.insert(std::make_shared<Mesh>()->id());
  }
  EXPECT_EQ(ids.size(), 100u);
}

TEST(Material, ToonShadesDarkerInTheSameHue) {
  const auto m = Material::Toon("ball", Color::FromHex(0xFF4020));
  EXPECT_EQ(m->shader, ShaderKind::Toon);
  EXPECT_EQ(m->name, "ball");
  EXPECT_EQ(m->color, Color::FromHex(0xFF4020));
  // Red must drop against the base colour, yet stay above blue, so the shade is darker without
  // turning grey or blue.
  EXPECT_LT(m->shadeColor.r, m->color.r);
  EXPECT_GT(m->shadeColor.r, m->shadeColor.b) << "the shadow of a red ball stays reddish";
  EXPECT_EQ(m->outline, 0.0f);
}

}  // namespace
}  // namespace velto
