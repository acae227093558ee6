// Swim rings as the stage builds them: they bob round where they were put, rock a
// little, rest while time stands still, and stay clear of the water's edges.
#include <gtest/gtest.h>

#include "content/VisualExtras.h"
#include "content/WaterSurface.h"
#include "gameplay/WaterBob.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

class WaterBobTest : public ::testing::Test {
 protected:
  // The default extras leave the floaters on, so a gap that is large enough gets its rings from
  // this call alone.
  GameObject& Water(const Vec3& size, const content::VisualExtras& extras = {}) {
    GameObject& water = app_.scene().CreateObject("Water");
    content::AddWaterSurface(water, size, 0.5f, 0x29B6F6, extras);
    return water;
  }
  // Searches from every root of the scene, so a ring is found whether or not it hangs below the
  // water object.
  std::vector<WaterBob*> Bobs() {
    std::vector<WaterBob*> out;
    for (int i = 0; i < app_.scene().rootCount(); ++i)
      for (auto* bob : app_.scene().GetRoot(i).GetComponentsInChildren<WaterBob>()) out.push_back(bob);
    return out;
  }
  test::HeadlessApp app_;
};

TEST_F(WaterBobTest, RisesAndFallsWithinItsHeightAndRestsWhileTimeStands) {
  Water({4.0f, 1.0f, 8.0f});
  const auto rings = Bobs();
  ASSERT_EQ(rings.size(), 1u);
  WaterBob& bob = *rings[0];
  app_.app.RunFrames(1);
  // Keeps x and z and zeroes y: only the sideways place has to stay fixed while the ring bobs.
  const Vec3 rest = bob.transform().localPosition() - Vec3(0.0f, bob.transform().localPosition().y, 0.0f);
  // The start values lie beyond any real height, so the first frame replaces both.
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < 200; ++frame) {
    app_.app.RunFrames(1);
    const Vec3 p = bob.transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, rest.x);
    EXPECT_FLOAT_EQ(p.z, rest.z);
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  // The ring moves by its height both up and down, so the full travel is twice that. Frames sample
  // the motion and may miss its very top and bottom, hence the 0.02.
  EXPECT_NEAR(highest - lowest, 2.0f * bob.height, 0.02f) << "a whole period passed";
  EXPECT_GT(glm::degrees(glm::angle(bob.transform().localRotation())), 0.5f) << "it rocks";
  app_.app.time().SetTimeScale(0.0f);
  // Taken after time has stopped, so the comparison can be exact. A bob driven by real time would
  // move during the second that follows.
  const Vec3 paused = bob.transform().localPosition();
  app_.app.RunSeconds(1.0);
  EXPECT_EQ(bob.transform().localPosition(), paused);
}

struct Gap {
  Vec3 size;
  std::size_t rings;
};

class WaterGapRings : public WaterBobTest, public ::testing::WithParamInterface<Gap> {};

TEST_P(WaterGapRings, FitInsideTheGapAndNeverCollide) {
  GameObject& water = Water(GetParam().size);
  const auto rings = Bobs();
  ASSERT_EQ(rings.size(), GetParam().rings);
  for (WaterBob* ring : rings) {
    const Vec3 at = ring->transform().localPosition();
    // A ring of scale 1 reaches 0.5 x 1.34 = 0.67 from its centre, so in a gap 4 wide it may sit
    // at most 2 - 0.67 = 1.33 off the middle.
    const float reach = 0.5f * ring->transform().localScale().x * 1.34f;  // the tube's outer edge
    EXPECT_LE(std::abs(at.x) + reach, GetParam().size.x / 2) << "inside the gap across";
    EXPECT_LE(std::abs(at.z) + reach, GetParam().size.z / 2) << "inside the gap along";
  }
  EXPECT_TRUE(water.GetComponentsInChildren<Collider>(true).empty()) << "looks only";
}

// Either side can rule rings out: 2 wide gets none despite its length of 8, and 2 long gets none
// despite a width of 4.4. A long gap gets several.
INSTANTIATE_TEST_SUITE_P(Sizes, WaterGapRings,
                         ::testing::Values(Gap{{4.0f, 1.0f, 8.0f}, 1}, Gap{{2.0f, 1.0f, 8.0f}, 0},
                                           Gap{{4.4f, 1.0f, 2.0f}, 0}, Gap{{5.0f, 1.0f, 30.0f}, 3}));

TEST_F(WaterBobTest, SwitchedOffFloatersAndWavesLeaveAFlatSurfaceAlone) {
  content::VisualExtras plain;
  plain.floaters = false;
  plain.waves = false;
  GameObject& water = Water({4.0f, 1.0f, 8.0f}, plain);
  EXPECT_TRUE(Bobs().empty());
  const auto surfaces = water.GetComponentsInChildren<MeshRenderer>();
  // One renderer means the surface alone, with no ring meshes left below the water.
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(surfaces[0]->sharedMaterial->waveHeight, 0.0f);
  EXPECT_EQ(surfaces[0]->sharedMaterial->shader, ShaderKind::Water);
}

TEST(VisualExtrasNames, SwitchOffByNameAndRefuseUnknownNames) {
  std::string unknown;
  const auto some = content::VisualExtras().Without("foam,waves", unknown);
  ASSERT_TRUE(some);
  EXPECT_FALSE(some->foam);
  EXPECT_FALSE(some->waves);
  EXPECT_TRUE(some->outlines && some->sky && some->floaters && some->particles);
  const auto none = content::VisualExtras().Without("all", unknown);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->foam || none->outlines || none->waves || none->sky || none->floaters || none->particles);
  // One unknown name refuses the whole list, although foam is valid, and that name is handed back
  // through the second argument.
  EXPECT_FALSE(content::VisualExtras().Without("foam,glitter", unknown));
  EXPECT_EQ(unknown, "glitter");
}

}  // namespace
}  // namespace velto
