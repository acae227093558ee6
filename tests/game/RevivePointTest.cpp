// Revive points past the hazards: wherever water or a spike can end a run, the revive
// point the game picks for that ball lies beyond the hazard, on dry track outside every
// other hazard, so a revived ball does not roll straight back into what it just hit.
// Checked on every stage file as the game builds it, with the hazards read from the
// built stage's colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/BallFactory.h"
#include "support/StageFixture.h"

namespace velto {
namespace {

using content::StageData;
using test::StageRef;

using content::kLargestBallRadius;

// A spike strip or a water body of the built stage: its collider's box in the world.
struct Hazard {
  std::string tag;
  float x0, x1, top, z0, z1;

  std::string Describe() const { return fmt::format("{} at z {:.2f}..{:.2f}", tag, z0, z1); }
  // Where a ball of any size touches it, or is over the gap above it: the box grown by
  // the largest radius along the track.
  bool Reaches(float z) const { return z > z0 - kLargestBallRadius && z < z1 + kLargestBallRadius; }
};

std::vector<Hazard> HazardsOf(LevelController& level) {
  std::vector<Hazard> hazards;
  for (BoxCollider* box : level.gameObject().GetComponentsInChildren<BoxCollider>(true)) {
    const std::string& tag = box->gameObject().tag;
    if (tag != "Spike" && tag != "Water") continue;
    const Transform& t = box->transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = t.position() + box->center * scale;
    const Vec3 half = box->size * scale * 0.5f;
    hazards.push_back({tag, centre.x - half.x, centre.x + half.x, centre.y + half.y, centre.z - half.z, centre.z + half.z});
  }
  return hazards;
}

// Why reviving at z after failing in `failed` would be wrong, or nothing: the ball must
// come back past the hazard, outside every hazard, at the first revive point there.
std::string WrongRevive(float z, const Hazard& failed, const std::vector<Hazard>& all, LevelController& level) {
  if (z < failed.z1 + kLargestBallRadius) return "before or on the hazard";
  for (const Hazard& other : all)
    if (other.Reaches(z)) return "in the " + other.Describe();
  for (const Ref<Transform>& point : level.revivePoint) {
    const float earlier = point->position().z;
    if (earlier >= failed.z1 + kLargestBallRadius && earlier < z - 1e-3f)
      return fmt::format("past the revive point at z {:.2f}", earlier);
  }
  return "";
}

// Ball centres where a hazard ends a run: across its width (kept on the track) and along
// it with a Z ball's radius to spare on both sides, for a small and a Z ball resting on
// it. Every one must be revived just past it; one failure is reported per hazard.
void ExpectEveryFailureRevivedJustPast(LevelController& level) {
  Transform& ball = level.playerMove->transform();
  const std::vector<Hazard> hazards = HazardsOf(level);
  constexpr float kOnTrack = content::kTrackHalfWidth - content::kBallRadius;
  for (const Hazard& hazard : hazards) {
    SCOPED_TRACE(hazard.Describe());
    const float xs[] = {std::max(hazard.x0, -kOnTrack), (hazard.x0 + hazard.x1) / 2, std::min(hazard.x1, kOnTrack)};
    bool reported = false;
    for (float z = hazard.z0 - kLargestBallRadius; z <= hazard.z1 + kLargestBallRadius && !reported; z += 0.25f)
      for (float x : xs)
        for (float radius : {content::kBallRadius, kLargestBallRadius}) {
          ball.SetPosition({x, hazard.top + radius, z});
          Transform* point = level.NearestRevivePoint();
          ASSERT_NE(point, &ball) << "the stage has no revive points";
          const std::string wrong = WrongRevive(point->position().z, hazard, hazards, level);
          if (!wrong.empty() && !reported) {
            ADD_FAILURE() << fmt::format("a ball failing at x {:.2f} z {:.2f} is revived at z {:.2f}, {}", x, z,
                                         point->position().z, wrong);
            reported = true;
          }
        }
  }
}

class EveryStageFile : public test::StageContentTest, public ::testing::WithParamInterface<StageRef> {};

TEST_P(EveryStageFile, RevivesEveryFailureInAHazardJustPastIt) {
  const StageRef stage = GetParam();
  LoadStage(stage);
  ASSERT_EQ(stage.bonus ? gm->BonusLevelInt : stage.number, stage.number) << "another stage was loaded";
  ExpectEveryFailureRevivedJustPast(level());
}

INSTANTIATE_TEST_SUITE_P(Files, EveryStageFile, ::testing::ValuesIn(test::AllStages()), test::StageTestName);

// Layouts where the revive point in front of a hazard is nearer to its first failures
// than the one past it, as the builder lays them out.
struct CrowdedLayout {
  const char* name;
  StageData data;
};

void PrintTo(const CrowdedLayout& layout, std::ostream* out) { *out << layout.name; }

StageData Layout(float length, std::vector<content::WaterGap> water, std::vector<content::SpikePlacement> spikes) {
  StageData data;
  data.length = length;
  data.water = std::move(water);
  data.spikes = std::move(spikes);
  return data;
}

class CrowdedStage : public test::StageContentTest, public ::testing::WithParamInterface<CrowdedLayout> {};

TEST_P(CrowdedStage, RevivesEveryFailureInAHazardJustPastIt) {
  LoadMade(GetParam().data);
  ExpectEveryFailureRevivedJustPast(level());
}

const CrowdedLayout kCrowdedLayouts[] = {
    {"WaterJustAfterASpacedPoint", Layout(120, {{-5, 3, 40, 48}}, {})},
    // A point past the spikes would be nearer to the water's first failures than the
    // point past the water: no placement along the track alone serves both.
    {"SpikesRightBeforeALongWaterGap", Layout(200, {{-0.6f, 5, 123, 133.1f}}, {{-3.7f, 110.7f, 2.5f}, {3.7f, 110.7f, 2.5f}})},
    {"ARunOfHazards", Layout(260, {{-5, 0.4f, 60, 72}, {-0.4f, 5, 96, 110}},
                             {{0, 50, 3}, {-2.8f, 80, 4.3f}, {0, 88, 3}, {-3.3f, 120, 2.4f}, {3.3f, 120, 2.4f}})},
    {"SpikesNearTheFinish", Layout(100, {}, {{0, 40, 3}, {0, 90, 3}})},
};

INSTANTIATE_TEST_SUITE_P(Made, CrowdedStage, ::testing::ValuesIn(kCrowdedLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velto
