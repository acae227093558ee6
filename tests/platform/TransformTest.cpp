// Transform: placement through parents, reparenting, the euler convention and the
// version number physics watches.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/Math.h"
#include "support/CoreFixtures.h"
#include "support/MathExpect.h"

namespace velto::test {
namespace {

class TransformTest : public CoreTest {
 protected:
  // Creates an object under the given parent (null makes it a root) and sets its pose in the
  // parent's space, so the numbers passed in are local, not world. The returned reference is to
  // the transform of the object in the scene, which lets it serve as the parent in the next call.
  Transform& Place(const std::string& name, Transform* parent, Vec3 localPos, Vec3 localEuler, Vec3 localScale) {
    Transform& t = scene().CreateObject(name, parent).transform();
    t.SetLocalPosition(localPos);
    t.SetLocalEulerAngles(localEuler);
    t.SetLocalScale(localScale);
    return t;
  }
};

// ---------------------------------------------------------------- through parents

struct PlacementCase {
  // Also the object name that Named() looks up, so it has to match one that SetUp places.
  const char* name;
  Vec3 position, euler, lossyScale;  // world values
};

class PlacementTest : public TransformTest, public ::testing::WithParamInterface<PlacementCase> {
 protected:
  // parent at (1,2,3) turned 90 degrees about y and doubled; child and grandchild below it.
  void SetUp() override {
    Transform& parent = Place("parent", nullptr, {1, 2, 3}, {0, 90, 0}, Vec3(2));
    // Worked through: (1,0,0) is doubled to (2,0,0), yaw 90 turns that into (0,0,-2), and adding
    // (1,2,3) gives the expected world position (1,2,1). The yaws add up to 120 and the scales
    // multiply to (2,6,2).
    Transform& child = Place("child", &parent, {1, 0, 0}, {0, 30, 0}, {1, 3, 1});
    Place("grandchild", &child, {0, 0, 1}, {0, 0, 0}, Vec3(1));
  }
  // The lookup result is dereferenced directly, so the name must exist in the scene.
  Transform& Named(const char* name) { return scene().FindObject(name)->transform(); }
};

TEST_P(PlacementTest, WorldValuesComposeThroughParents) {
  const PlacementCase& c = GetParam();
  const Transform& t = Named(c.name);
  ExpectNear(t.position(), c.position);
  ExpectAnglesNear(t.eulerAngles(), c.euler);
  ExpectNear(t.lossyScale(), c.lossyScale);
}

// Below a parent the setters have to undo everything above them. For the child, the offset
// (-5,-1.5,6) from the parent is turned back by 90 degrees and halved, which makes the local
// position (-3,-0.75,-2.5).
TEST_P(PlacementTest, WorldSettersLandExactlyWhereAsked) {
  Transform& t = Named(GetParam().name);
  const Vec3 target(-4, 0.5f, 9);
  t.SetPosition(target);
  // Turned after the move and before either value is read, so the position check also shows that a
  // rotation leaves the position alone.
  t.SetEulerAngles({10, 20, 30});
  ExpectNear(t.position(), target);
  ExpectAnglesNear(t.eulerAngles(), {10, 20, 30});
}

// Yaw 90 sends +x to -z; the grandchild's offset is scaled by the child's (2, 6, 2).
INSTANTIATE_TEST_SUITE_P(Hierarchy, PlacementTest,
                         ::testing::Values(PlacementCase{"parent", {1, 2, 3}, {0, 90, 0}, Vec3(2)},
                                           PlacementCase{"child", {1, 2, 1}, {0, 120, 0}, {2, 6, 2}},
                                           PlacementCase{"grandchild", {1 + std::sqrt(3.0f), 2, 0}, {0, 120, 0}, {2, 6, 2}}),
                         CaseName());

struct ReparentCase {
  const char* name;
  // True holds the world pose and recomputes the local one; false holds the local values and lets
  // the world pose jump.
  bool worldPositionStays;
  Vec3 localPosition, worldPosition;
  // Yaw alone describes both rotations, since neither transform is pitched or rolled.
  float localYaw, worldYaw;
  Vec3 localScale, lossyScale;
};

class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
  const ReparentCase& c = GetParam();
  Transform& anchor = Place("anchor", nullptr, {5, 0, 0}, {0, 90, 0}, Vec3(2));
  Transform& moved = Place("moved", nullptr, {1, 1, 1}, {0, 0, 0}, Vec3(1));

  moved.SetParent(&anchor, c.worldPositionStays);

  EXPECT_EQ(moved.parent(), &anchor);
  // Both spaces are checked in each mode: one must be unchanged and the other must have moved by
  // exactly the anchor's pose.
  ExpectNear(moved.localPosition(), c.localPosition);
  ExpectNear(moved.position(), c.worldPosition);
  ExpectAnglesNear(moved.localEulerAngles(), {0, c.localYaw, 0});
  ExpectAnglesNear(moved.eulerAngles(), {0, c.worldYaw, 0});
  ExpectNear(moved.localScale(), c.localScale);
  ExpectNear(moved.lossyScale(), c.lossyScale);
}

// WorldStays: the offset (-4,1,1) from the anchor, turned back by 90 degrees, is (-1,1,-4), and
// half of that is (-0.5,0.5,-2); yaw 0 - 90 reads as 270. LocalStays: (1,1,1) doubled and turned
// is (2,2,-2), and adding the anchor's (5,0,0) gives (7,2,-2).
INSTANTIATE_TEST_SUITE_P(Modes, ReparentTest,
                         ::testing::Values(ReparentCase{"WorldStays", true, {-0.5f, 0.5f, -2}, {1, 1, 1}, 270, 0,
                                                        Vec3(0.5f), Vec3(1)},
                                           ReparentCase{"LocalStays", false, {1, 1, 1}, {7, 2, -2}, 0, 90, Vec3(1),
                                                        Vec3(2)}),
                         CaseName());

// Covers both ways to close a loop: under a descendant and under itself. A loop would leave walks
// up the parent chain, such as WalkUp below, without an end.
TEST_F(TransformTest, SetParentRefusesToMakeACycle) {
  Transform& top = Place("top", nullptr, {}, {}, Vec3(1));
  Transform& below = Place("below", &top, {}, {}, Vec3(1));
  EXPECT_THROW(top.SetParent(&below), std::invalid_argument);
  EXPECT_THROW(top.SetParent(&top), std::invalid_argument);
  // A refused call must leave the hierarchy as it was, with both links and the child count
  // untouched.
  EXPECT_EQ(top.parent(), nullptr);
  EXPECT_EQ(below.parent(), &top);
  EXPECT_EQ(top.childCount(), 1);
}

// ---------------------------------------------------------------- euler angles

struct EulerCase {
  Vec3 in, out;  // out: the angles read back (mod 360)
};

class EulerRoundTripTest : public ::testing::TestWithParam<EulerCase> {};

// A rotation holds no count of full turns, so the angles that come back can differ from those put
// in: 370 returns as 10 and -30 as 330.
TEST_P(EulerRoundTripTest, QuatToEulerInvertsEulerToQuat) {
  ExpectAnglesNear(QuatToEuler(EulerToQuat(GetParam().in)), GetParam().out);
}

// The last two cases sit at pitch 90 and -90, where yaw and roll turn about the same axis and many
// angle triples give one rotation. The expected answer there puts the whole turn in yaw and leaves
// roll at 0.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-30, 200, 10}, {330, 200, 10}},
                                           EulerCase{{89, -179, -45}, {89, 181, 315}},
                                           EulerCase{{10, -10, 370}, {10, 350, 10}},
                                           EulerCase{{0, 360, 0}, {0, 0, 0}}, EulerCase{{0, 0, 180}, {0, 0, 180}},
                                           EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{-90, 30, 0}, {270, 30, 0}}));

struct ConventionCase {
  const char* name;
  Vec3 euler, vector, rotated;
};

class EulerConventionTest : public ::testing::TestWithParam<ConventionCase> {};

// Degrees; yaw turns forward towards +x, pitch turns it down, roll turns +x up; roll is
// applied first, then pitch, then yaw.
TEST_P(EulerConventionTest, EulerAnglesTurnVectorsTheUsualWay) {
  const ConventionCase& c = GetParam();
  ExpectNear(EulerToQuat(c.euler) * c.vector, c.rotated);
}

// The last two cases pin the order. With roll first, +x goes to +y and pitch 90 then carries it to
// +z; with pitch first, +x would stay put and end at +y. Likewise yaw before roll would end at -z
// instead of +y.
INSTANTIATE_TEST_SUITE_P(Axes, EulerConventionTest,
                         ::testing::Values(ConventionCase{"Yaw", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                                           ConventionCase{"Pitch", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           ConventionCase{"Roll", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                           ConventionCase{"RollBeforePitch", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
                                           ConventionCase{"RollBeforeYaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}}),
                         CaseName());

// ---------------------------------------------------------------- version

struct VersionCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and work only on the
  // transforms handed to them.
  void (*change)(Transform& oldParent, Transform& otherParent, Transform& watched);
  bool changes;
};

class VersionTest : public TransformTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, VersionChangesOnEveryMoveOfTheTransformOrItsParents) {
  // Parents with different histories (one moved once, one never): a version built by
  // adding counters up the chain reads the same after the reparents below.
  Transform& oldParent = scene().CreateObject("old").transform();
  oldParent.SetLocalPosition({1, 0, 0});
  Transform& otherParent = scene().CreateObject("other").transform();
  Transform& watched = scene().CreateObject("watched", &oldParent).transform();
  // Read after the setup is done, so only the change under test can make a difference.
  const auto before = watched.version();

  GetParam().change(oldParent, otherParent, watched);

  // Only inequality is asked for; the test does not require the version to grow.
  EXPECT_EQ(watched.version() != before, GetParam().changes);
}

// The two reparenting cases pass false, so the watched transform's own local values stay the same
// and the version has to react to the new parent alone.
INSTANTIATE_TEST_SUITE_P(
    Changes, VersionTest,
    ::testing::Values(
        VersionCase{"Untouched", [](Transform&, Transform&, Transform&) {}, false},
        VersionCase{"LocalMove", [](Transform&, Transform&, Transform& w) { w.SetLocalPosition({0, 1, 0}); }, true},
        VersionCase{"ParentMoved", [](Transform& p, Transform&, Transform&) { p.SetLocalPosition({3, 0, 0}); }, true},
        VersionCase{"ParentRotated", [](Transform& p, Transform&, Transform&) { p.SetLocalEulerAngles({0, 45, 0}); }, true},
        VersionCase{"ReparentedKeepingLocal", [](Transform&, Transform& o, Transform& w) { w.SetParent(&o, false); }, true},
        VersionCase{"UnparentedKeepingLocal", [](Transform&, Transform&, Transform& w) { w.SetParent(nullptr, false); },
                    true}),
    CaseName());

// ---------------------------------------------------------------- cached world values

// The world placement worked out from the local values up the chain, with nothing cached.
struct Uncached {
  // All three start as identities, so the first step of the walk yields the transform's own local
  // values.
  Mat4 matrix{1.0f};
  Quat rotation = QuatIdentity();
  Vec3 scale{1.0f};
};

// Goes from the transform to its root and multiplies each ancestor on the left, so three levels
// end up as root * middle * leaf. Rotation and scale are accumulated apart from the matrix,
// because uneven scales under a rotation can shear it and neither could then be read back from it
// cleanly.
Uncached WalkUp(const Transform& t) {
  Uncached world;
  for (const Transform* up = &t; up; up = up->parent()) {
    world.matrix = up->LocalMatrix() * world.matrix;
    world.rotation = up->localRotation() * world.rotation;
    world.scale = up->localScale() * world.scale;
  }
  return world;
}

struct StaleCase {
  const char* name;
  // Applied after the caches are filled; the fourth transform starts outside the leaf's chain and
  // serves as a new parent.
  void (*change)(Transform& root, Transform& middle, Transform& leaf, Transform& other);
};

class CachedWorldTest : public TransformTest, public ::testing::WithParamInterface<StaleCase> {};

// Reads first, changes second, compares last. Without the early reads there would be no cached
// value to go stale, and the test would pass whatever the invalidation does.
TEST_P(CachedWorldTest, WorldValuesReadBeforeAChangeAboveFollowIt) {
  Transform& root = Place("root", nullptr, {1, 2, 3}, {0, 90, 0}, Vec3(2));
  Transform& middle = Place("middle", &root, {1, 0, 0}, {0, 30, 0}, {1, 3, 1});
  Transform& leaf = Place("leaf", &middle, {0, 0, 1}, {10, 0, 0}, Vec3(1));
  Transform& other = Place("other", nullptr, {-4, 0, 0}, {0, 0, 45}, Vec3(0.5f));
  (void)leaf.LocalToWorldMatrix();  // fill every cache on the chain
  (void)other.position();

  GetParam().change(root, middle, leaf, other);

  // Worked out after the change and from local values only, so it does not depend on the world
  // values being tested.
  const Uncached expected = WalkUp(leaf);
  // Column 3 of the matrix holds the translation.
  ExpectNear(leaf.position(), Vec3(expected.matrix[3]), 1e-4f);
  // The absolute value is needed because q and -q are the same rotation. The bound allows an angle
  // of roughly half a degree, as 1 - |dot| is about the angle squared over 8.
  EXPECT_LT(1.0f - std::abs(glm::dot(leaf.rotation(), glm::normalize(expected.rotation))), 1e-5f);
  ExpectNear(leaf.lossyScale(), expected.scale, 1e-4f);
  for (int column = 0; column < 4; ++column)
    ExpectNear(Vec3(leaf.LocalToWorldMatrix()[column]), Vec3(expected.matrix[column]), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CachedWorldTest,
    ::testing::Values(
        StaleCase{"RootMoved", [](Transform& r, Transform&, Transform&, Transform&) { r.SetPosition({5, 5, 5}); }},
        StaleCase{"RootTurned", [](Transform& r, Transform&, Transform&, Transform&) { r.SetEulerAngles({0, 0, 60}); }},
        StaleCase{"RootScaled", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalScale({1, 4, 2}); }},
        StaleCase{"MiddleMovedAfterRootMoved",
                  [](Transform& r, Transform& m, Transform& l, Transform&) {
                    // The read between the two moves refills the leaf's cache, so the second
                    // change has to invalidate it again.
                    r.SetPosition({0, 1, 0});
                    (void)l.position();
                    m.SetLocalPosition({2, 2, 2});
                  }},
        StaleCase{"LeafReparentedKeepingLocal",
                  [](Transform&, Transform&, Transform& l, Transform& o) { l.SetParent(&o, false); }},
        StaleCase{"MiddleReparentedKeepingLocal",
                  [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
        StaleCase{"NewParentMovedAfterReparent",
                  [](Transform&, Transform& m, Transform& l, Transform& o) {
                    // After this the leaf's chain runs through the new parent. The leaf is read
                    // once more before that parent turns, so the turn must reach a cache filled
                    // after the reparenting.
                    m.SetParent(&o, true);
                    (void)l.position();
                    o.SetLocalEulerAngles({0, 45, 0});
                  }}),
    CaseName());

}  // namespace
}  // namespace velto::test
