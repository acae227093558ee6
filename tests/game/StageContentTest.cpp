// Stage content: the stage files build complete stages (holes, covers, finish labels,
// revive points, wired balls), the balls wear nine distinct skins, the finish row and
// the hazards behave under real physics, the ball's body is tuned for steering, bad
// stage files are reported, and the effects play and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "content/BallFactory.h"
#include "content/Content.h"
#include "content/Effects.h"
#include "content/LetterMaterials.h"
#include "content/ParticleBurst.h"
#include "content/StageData.h"
#include "content/StageLoader.h"
#include "gameplay/Alphabet.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "services/Const.h"
#include "pilot/Autopilot.h"
#include "support/StageFixture.h"

namespace velto {
namespace {

using test::StageContentTest;
using content::StageData;
using content::StageKind;

// --- what every stage holds ----------------------------------------------------------

class EveryNormalStage : public StageContentTest, public ::testing::WithParamInterface<int> {};

// The parameter is the level number. The size and null checks use ASSERT because later lines index
// the lists and follow the pointers. The other checks use EXPECT, so one run reports as many
// faults of a stage as it can.
TEST_P(EveryNormalStage, BuildsTheFinishRowTheBallsAndTheRevivePoints) {
  // The recent log is cleared before the load, so the search below can match only warnings that
  // this stage caused.
  log::ClearRecent();
  Load(GetParam());
  EXPECT_FALSE(log::Contains("Stage stage")) << "the stage file has bad entries";
  LevelController& lc = level();

  // There is one hole per letter, index 0 for A up to 25 for Z. The loop below indexes up to 25,
  // so a short list has to stop the test here.
  ASSERT_EQ(lc.finishHoles.size(), 26u);
  for (int j = 0; j < 26; ++j) {
    Transform& hole = *lc.finishHoles[static_cast<std::size_t>(j)];
    SCOPED_TRACE("hole " + AlphabetName(j));
    // The children are found by position: child 4 is the cover, and child 3 carries the renderer
    // checked for Z further down. Reordering a hole's children breaks both lookups.
    ASSERT_GE(hole.childCount(), 5);
    GameObject& cover = hole.GetChild(4).gameObject();
    EXPECT_TRUE(cover.activeSelf());
    ASSERT_NE(cover.GetComponent<BoxCollider>(), nullptr);
    // The cover has to be solid. A trigger would let a ball fall into a hole that does not belong
    // to its letter.
    EXPECT_FALSE(cover.GetComponent<BoxCollider>()->isTrigger);
    const auto colliders = hole.gameObject().GetComponentsInChildren<Collider>();
    EXPECT_TRUE(std::any_of(colliders.begin(), colliders.end(), [](Collider* c) { return c->gameObject().tag == "Hole"; }));
    EXPECT_EQ(lc.finishCover[static_cast<std::size_t>(j)].Get(), &cover);
    // The holes must lie in strictly rising z, so a rolling ball meets A first and Z last. Hole 0
    // has no predecessor to compare with.
    if (j > 0) {
      EXPECT_GT(hole.position().z, lc.finishHoles[static_cast<std::size_t>(j - 1)]->position().z);
    }
  }
  ASSERT_TRUE(lc.zRender);
  EXPECT_EQ(lc.zRender.Get(), lc.finishHoles[25]->GetChild(3).gameObject().GetComponent<MeshRenderer>());

  ASSERT_TRUE(lc.finishLine);
  ASSERT_EQ(lc.finishLine->character.size(), 26u);
  ASSERT_EQ(lc.finishLine->reward.size(), 26u);
  EXPECT_EQ(lc.finishLine->character[0]->text, "A");
  EXPECT_EQ(lc.finishLine->character[25]->text, "Z");
  EXPECT_EQ(lc.finishLine->reward[1]->text, "<sprite=19> +150");  // refreshed by Init
  // The finish lies before the first hole, so the ball has crossed it by the time it reaches the
  // row.
  EXPECT_LT(lc.finish->position().z, lc.finishHoles[0]->position().z);

  const auto finishes = Tagged<Collider>("Finish");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(finishes[0]->isTrigger);

  // Revive points run strictly forward, and the last one lies before the finish, so a revived ball
  // still has to cross it.
  ASSERT_GE(lc.revivePoint.size(), 4u);
  for (std::size_t i = 1; i < lc.revivePoint.size(); ++i)
    EXPECT_GT(lc.revivePoint[i]->position().z, lc.revivePoint[i - 1]->position().z);
  EXPECT_LT(lc.revivePoint.back()->position().z, lc.finish->position().z);

  PlayerMovement& p = player();
  EXPECT_EQ(p.gameObject().tag, "Player");
  ASSERT_TRUE(p.mergeBall);
  EXPECT_TRUE(p.mergeBall->text);
  EXPECT_TRUE(p.mergeBall->tempBall);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.mergeBall->skins[static_cast<std::size_t>(i)]) << "skin " << i;
  EXPECT_EQ(p.mergeBall->currText, 0);
  // Balls() also returns the player's own ball, which is tagged "Player". That is why the loop
  // leaves it out before it expects "Object".
  const auto balls = Balls();
  EXPECT_GE(balls.size(), 10u);
  for (MergeBall* b : balls) {
    if (b != p.mergeBall.Get()) {
      EXPECT_EQ(b->gameObject().tag, "Object");
    }
  }
}

// The end of Range is exclusive, so the + 1 is what includes the last level.
INSTANTIATE_TEST_SUITE_P(Stages, EveryNormalStage, ::testing::Range(1, Const::TOTAL_LEVEL + 1));

// A closed chest is one whose Animator is disabled while its default state is "Open". Other tests
// here wait for that Animator to become enabled as the sign that the chest was reached, so a chest
// that starts enabled would make them pass at once.
TEST_F(StageContentTest, TheBonusStageEndsAtAClosedChest) {
  log::ClearRecent();
  Load(1, true);
  EXPECT_FALSE(log::Contains("Stage bonus")) << "the stage file has bad entries";
  LevelController& lc = level();
  const auto chests = Tagged<BoxCollider>("Chest");
  ASSERT_EQ(chests.size(), 1u);
  GameObject& chest = chests[0]->gameObject();
  EXPECT_EQ(chest.GetComponent<Rigidbody>(), nullptr);
  auto* animator = chest.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(animator->defaultState, "Open");
  // The lid is searched for among the direct children only, so one nested deeper would not be
  // found.
  bool lidExists = false;
  for (int i = 0; i < chest.transform().childCount(); ++i) lidExists |= chest.transform().GetChild(i).gameObject().name == "Lid";
  EXPECT_TRUE(lidExists);

  // A bonus stage has a single finish hole in place of 26, at most 3 units from the chest along z.
  ASSERT_EQ(lc.finishHoles.size(), 1u);
  EXPECT_NEAR(lc.finishHoles[0]->position().z, chest.transform().position().z, 3.0f);
  ASSERT_TRUE(lc.finishLine);
  EXPECT_EQ(lc.finishLine->finish.size(), 1u);
  EXPECT_FALSE(Tagged<Collider>("Coin").empty());
  EXPECT_FALSE(Tagged<Collider>("Jump").empty());
  // Index 25 is Z, the last letter, and the loop covers the player's ball as well as the loose
  // ones.
  for (MergeBall* b : Balls()) {
    EXPECT_EQ(b->currText, 25);
    EXPECT_FALSE(b->text->gameObject().activeSelf()) << "bonus balls show no letters";
  }
}

// --- balls and skins -----------------------------------------------------------------

// Slot k of every ball shows look k once MergeBall has set up and reordered its skins.
void ExpectNineSkinsInOrder(const MergeBall& ball, int shown) {
  // ASSERT in a helper leaves only the helper, so the calling test goes on after a failure here.
  // The slot number in each message tells which skin was wrong.
  for (int k = 0; k < MergeBall::kSkinCount; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    ASSERT_TRUE(ball.skins[slot]) << "slot " << k;
    EXPECT_EQ(ball.skins[slot]->name, content::SkinName(k));
    ASSERT_TRUE(ball.render[slot]) << "slot " << k;
    EXPECT_EQ(ball.render[slot]->gameObject().name, "Body") << "the letter colour would land on a part of skin " << k;
    EXPECT_EQ(ball.skins[slot]->activeSelf(), k == shown) << "slot " << k;
  }
  // The skins fill the children before index kSkinCount, and the label comes directly after them.
  // Reordering the skins must not push it out of that place.
  EXPECT_EQ(ball.transform().GetChild(MergeBall::kSkinCount).gameObject().name, "Label");
}

class SkinChoice : public StageContentTest, public ::testing::WithParamInterface<int> {};

// The skin is chosen before the load so that the stage's balls are created with it. The three
// frames give MergeBall time to set up before the slots are read.
TEST_P(SkinChoice, EveryBallWearsTheChosenLookTintedWithItsLetter) {
  const int skin = GetParam();
  gm->SetSkinUsed(skin);
  Load(1);
  app().RunFrames(3);
  for (MergeBall* ball : Balls()) {
    SCOPED_TRACE(ball->gameObject().name);
    ExpectNineSkinsInOrder(*ball, skin);
    // This compares material pointers, not colours: the shown body must use the very material the
    // game manager holds for the ball's letter. Only the visible slot is checked.
    EXPECT_EQ(ball->render[static_cast<std::size_t>(skin)]->sharedMaterial, gm->ballMaterials[static_cast<std::size_t>(ball->currText)]);
  }
  EXPECT_EQ(static_cast<bool>(player().mergeBall->anim), skin == 8) << "only the walking character is animated";
}

// The values are the first slot, one from the middle, and slot 8, the last one and the one with an
// animator.
INSTANTIATE_TEST_SUITE_P(Skins, SkinChoice, ::testing::Values(0, 3, 8));

TEST_F(StageContentTest, TheFreeBallIsALetterBallWithTheSameSkins) {
  Load(1);
  GameObject& free = scene().Instantiate(*content::FreeBallTemplate(), &level().transform());
  auto* ball = free.GetComponent<MergeBall>();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(free.tag, "Object");
  EXPECT_NE(free.GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(ball->tempBall);
  // The skin is changed before the new ball has lived through a frame, so the choice must still
  // hold after whatever setup the next two frames run.
  ball->ChangeSkin(5);
  app().RunFrames(2);
  ExpectNineSkinsInOrder(*ball, 5);
}

TEST_F(StageContentTest, TheCharacterSkinWalksWhileItRollsAndStopsAtTheFinish) {
  gm->SetSkinUsed(8);
  Load(1);
  app().RunFrames(2);
  MergeBall& ball = *player().mergeBall;
  ASSERT_TRUE(ball.anim);
  EXPECT_EQ(ball.anim->currentState(), "Walk");
  Transform* foot = nullptr;
  for (int i = 0; i < ball.skins[8]->transform().childCount(); ++i)
    if (ball.skins[8]->transform().GetChild(i).gameObject().name == "FootL") foot = &ball.skins[8]->transform().GetChild(i);
  ASSERT_NE(foot, nullptr);
  // Counts how many different heights the foot takes over 30 frames, rounded to hundredths of a
  // unit. Heights of 0.123 and 0.124 both become 12 and count once, so tiny jitter does not pass
  // for a step. A still foot gives 1, a walking one at least 3.
  const auto footHeights = [&] {
    std::set<int> heights;
    for (int i = 0; i < 30; ++i) {
      app().Frame();
      heights.insert(static_cast<int>(std::lround(foot->localPosition().y * 100)));
    }
    return heights.size();
  };
  EXPECT_LE(footHeights(), 1u) << "a ball standing still does not walk";
  StartRun();
  EXPECT_GE(footHeights(), 3u) << "the foot does not move";
  // The flag is set by hand, so no finish has to be reached. One frame passes before counting,
  // because the foot may still change its height in the frame where the walk stops.
  ball.stopAnimation = true;
  app().Frame();
  EXPECT_LE(footHeights(), 1u) << "the walk stops at the finish";
}

// --- the finish row and the hazards under physics --------------------------------------

class FinishDrop : public StageContentTest, public ::testing::WithParamInterface<int> {};

// Letters past Z use the Z hole; a fast ball must not hop over the covered holes.
TEST_P(FinishDrop, TheBallRollsOverCoveredHolesAndDropsIntoItsOwn) {
  const int letter = GetParam();
  const StageData data = Flat(50);
  // The upgrade level is the letter index plus one, so parameter 12 is passed as 13 and the ball
  // starts as letter 12. It has to be set before the stage is made.
  gm->SetUpgradeLevel(letter + 1);
  LoadMade(data);
  StartRun();
  // Half the ball's size is the height of its centre when it rests on the floor, which gives the
  // hop check below its base line.
  const float resting = player().mergeBall->SizeFactor() / 2;
  float highest = 0;
  // The condition runs while the game plays and so doubles as a recorder. Heights count only once
  // isFinish is set, which keeps the approach out of the measurement. The wait ends when the ball
  // starts its spin, or fails after 40 seconds.
  ASSERT_TRUE(app().RunUntil([&] {
    if (player().isFinish) highest = std::max(highest, ballPosition().y);
    return player().isRotating;
  }, 40.0)) << "the ball never reached the bottom of a hole";
  // Letters past Z are clamped: parameter 30 becomes min(30, 25) = 25, while 12 stays 12.
  const int hole = std::min(letter, 25);
  EXPECT_EQ(level().finishID, hole);
  // The ball must be within half a unit of its hole's centre along z and well below the floor, so
  // resting on the cover does not count as a drop.
  EXPECT_NEAR(ballPosition().z, content::HoleZ(data, hole), 0.5f);
  EXPECT_LT(ballPosition().y, -1.0f);
  EXPECT_LT(highest, resting + 0.1f) << "the ball hopped over the seams of the finish row";
}

// The values are the first letter, one from the middle, the last, and one past the last to reach
// the clamp.
INSTANTIATE_TEST_SUITE_P(Letters, FinishDrop, ::testing::Values(0, 12, 25, 30));

// The finish spin turns the ball itself; the letter above it stays upright and in place.
TEST_F(StageContentTest, TheBallSpinsInItsHoleWhileItsLetterStaysUprightAboveIt) {
  LoadMade(Flat(50));
  StartRun();
  ASSERT_TRUE(app().RunUntil([&] { return player().isRotating; }, 40.0));
  Transform& ball = player().transform();
  Transform& letter = player().mergeBall->text->transform();
  const Quat before = ball.rotation();
  // At one degree a frame, 90 frames give about 90 degrees. That stays well below 180, beyond
  // which the angle of a rotation taken the short way round would shrink again.
  constexpr int kFrames = 90;
  float largestSideways = 0;
  for (int i = 0; i < kFrames; ++i) {
    app().Frame();
    // The letter's world rotation has to stay the identity, whose angle is 0, although the letter
    // hangs below a turning ball.
    EXPECT_NEAR(glm::angle(letter.rotation()), 0.0f, 1e-3f) << "frame " << i;
    largestSideways = std::max(largestSideways, std::abs(letter.position().x - ball.position().x));
  }
  // This is the rotation that leads from the starting pose to the present one. A quaternion and
  // its negative mean the same rotation, but a negative w yields the long way: 270 degrees instead
  // of 90. Flipping the sign gives the shorter angle.
  Quat change = ball.rotation() * glm::inverse(before);
  if (change.w < 0) change = -change;  // the short way round
  const float turned = glm::degrees(glm::angle(change));
  EXPECT_NEAR(turned, static_cast<float>(kFrames), 5.0f) << "the ball does not spin a degree a frame";
  EXPECT_LT(largestSideways, 0.05f) << "the letter circles round the ball instead of staying above it";
  EXPECT_GT(letter.position().y, ball.position().y) << "the letter is not above the ball";
}

// A letter ball that has come to rest and fallen asleep keeps its letter upright once it
// is knocked rolling again, and when game code tilts the letter's holder.
TEST_F(StageContentTest, AWokenLetterBallRollsWithItsLetterUpright) {
  StageData data = Flat(60);
  data.balls.push_back({3, 2, 20, false});
  LoadMade(data);
  // The player's ball has another tag, so the loop ends with a loose letter ball.
  MergeBall* ball = nullptr;
  for (MergeBall* each : Balls())
    if (each->gameObject().tag == "Object") ball = each;
  ASSERT_NE(ball, nullptr);
  auto* body = ball->gameObject().GetComponent<Rigidbody>();
  // The test must begin with a sleeping body, since it is about what happens to the letter when
  // such a body moves again.
  ASSERT_TRUE(app().RunUntil([&] { return body->IsSleeping(); }, 10.0)) << "the ball never came to rest";
  Transform& letter = ball->text->transform();
  Transform& holder = *letter.parent();
  const auto upright = [&](const char* when, int frame) {
    EXPECT_NEAR(glm::angle(letter.rotation()), 0.0f, 1e-3f) << when << ", frame " << frame;
  };

  // This test does not call StartRun, so it releases the balls itself before it pushes one.
  // Forward speed and spin about x are set together, which makes the ball roll instead of merely
  // sliding.
  level().UnfreezeBall();
  body->SetVelocity({0, 0, 6});
  body->SetAngularVelocity({6, 0, 0});
  for (int i = 0; i < 30; ++i) {
    app().Frame();
    upright("rolling", i);
  }
  // Without this check the test would prove nothing: on a ball that never turned, the letter would
  // be upright anyway.
  EXPECT_GT(glm::degrees(glm::angle(ball->transform().rotation())), 10.0f) << "the ball did not roll";

  // Tilting the parent carries the letter along with it. A single frame has to be enough to set it
  // upright again.
  holder.SetRotation(EulerToQuat({0.0f, 0.0f, 0.5f}));
  app().Frame();
  upright("after the holder was tilted", 0);
}

// The letters go A, B, A: the ball starts at index 0, merges with the loose A to reach 1, and the
// spike takes it back to 0. The one ball with isSpawn set is the letter that was knocked off.
// Waiting for z 30 puts the ball well past the spike at z 20.
TEST_F(StageContentTest, ASpikeCostsOneLetterAndTheBallRollsOn) {
  StageData data = Flat(80);
  data.balls.push_back({0, 0, 8, false});
  data.spikes.push_back({0, 20, 3});
  LoadMade(data);
  StartRun();
  ASSERT_TRUE(app().RunUntil([&] { return ballPosition().z > 30; }, 20.0));
  EXPECT_TRUE(gm->IsGameplay) << "the spike ended the run";
  EXPECT_EQ(player().mergeBall->currText, 0);
  const auto balls = Balls();
  EXPECT_EQ(std::count_if(balls.begin(), balls.end(), [](MergeBall* b) { return b->isSpawn; }), 1);
}

// The gap covers x -3 to 3 and z 15 to 22, so an unsteered ball runs straight into it. The bounds
// on z allow one unit on either side, which shows that the run ended at the water and not
// elsewhere.
TEST_F(StageContentTest, AWaterGapSwallowsTheBall) {
  StageData data = Flat(80);
  data.water.push_back({-3, 3, 15, 22});
  LoadMade(data);
  StartRun();
  ASSERT_TRUE(app().RunUntil([&] { return !gm->IsGameplay; }, 20.0)) << "the ball crossed the water";
  EXPECT_EQ(player().failReason, "out");
  EXPECT_GT(ballPosition().z, 14.0f);
  EXPECT_LT(ballPosition().z, 23.0f);
}

// Nothing steers the ball here, so its own drive must carry it from the finish to the chest.
TEST_F(StageContentTest, TheBonusBallCoastsIntoTheChest) {
  LoadMade(Flat(60, StageKind::Bonus));
  StartRun();
  GameObject* chest = scene().FindObject("Chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(app().RunUntil([&] { return chest->GetComponent<Animator>()->enabled(); }, 20.0))
      << "the ball stopped before the chest";
}

// A ball thrown over a side wall by a launch pad, or steered off while in the air, falls
// beside the track where no water or spike is; the run must still end, as water ends it.
struct OffTrackCase {
  const char* name;
  test::StageRef stage;
  Vec3 at;  // where the ball is put while the run plays
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const OffTrackCase& row, std::ostream* out) { *out << row.name; }

class BallOffTheTrack : public StageContentTest, public ::testing::WithParamInterface<OffTrackCase> {};

TEST_P(BallOffTheTrack, EndsTheRunAsOut) {
  LoadStage(GetParam().stage);
  StartRun();
  // The ball is moved only after it has passed z 2, when the run is properly under way. The result
  // of this wait is not checked; the assertion after the move decides.
  app().RunUntil([&] { return ballPosition().z > 2.0f; }, 5.0);
  player().transform().SetPosition(GetParam().at);
  ASSERT_TRUE(app().RunUntil([&] { return !gm->IsGameplay; }, 10.0))
      << "the ball fell beside the track and the run went on, now at " << ballPosition().y;
  // Falling into water gives the same reason "out". The log line about leaving the track tells the
  // two endings apart.
  EXPECT_EQ(player().failReason, "out");
  EXPECT_TRUE(gm->run().IsFinishing()) << "the loss was not played out";
  EXPECT_TRUE(log::Contains("left the track"));
}

// The track spans x -5 to 5, so 6.9 and -7.5 are beyond its sides, and z -12 is behind its start.
// The names become parts of test names and so must not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Places, BallOffTheTrack,
    ::testing::Values(OffTrackCase{"BonusRightOfTheWall", {true, 1}, {6.9f, 0.8f, 84.0f}},
                      OffTrackCase{"BonusLeftOfTheWall", {true, 1}, {-7.5f, 2.5f, 40.0f}},
                      OffTrackCase{"StageRightOfTheWall", {false, 1}, {6.9f, 0.8f, 30.0f}},
                      OffTrackCase{"StageBehindTheStart", {false, 1}, {0.0f, 0.8f, -12.0f}}),
    [](const ::testing::TestParamInfo<OffTrackCase>& row) { return std::string(row.param.name); });

// --- the stage files played through --------------------------------------------------

// Plays with the autopilot until the run ends (or the chest opens); true if it was won.
bool PlayThrough(Application& app, const std::function<bool()>& won) {
  Autopilot pilot(app);
  // The loop ends on a win, on a loss or after 90 seconds. Its own result cannot tell these apart,
  // so the function asks won() once more at the end.
  app.RunUntil([&] {
    if (won() || !GameManager::Instance()->IsGameplay) return true;
    pilot.Update();
    return false;
  }, 90.0);
  return won();
}

class PlayedStage : public StageContentTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlayedStage, IsWonWithManyMerges) {
  Load(GetParam());
  StartRun();
  ASSERT_TRUE(PlayThrough(app(), [&] { return player().isRotating; }))
      << "lost: " << player().failReason << " at z " << ballPosition().z;
  // Winning is not enough: index 6 is G, so the ball must have merged its way well up the
  // alphabet.
  EXPECT_GE(player().mergeBall->currText, 6) << "most letters of the stage could not be reached";
}

// With the exclusive end this plays levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Stages, PlayedStage, ::testing::Range(1, 6));

TEST_F(StageContentTest, TheBonusStageIsWonAtTheChestWithCoins) {
  Load(1, true);
  StartRun();
  GameObject* chest = scene().FindObject("Chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(PlayThrough(app(), [&] { return chest->GetComponent<Animator>()->enabled(); }));
  EXPECT_GE(gm->TempMoney, 500) << "few coins are in reach";
}

// --- the ball's body -----------------------------------------------------------------

// PlayerMovement's drive: a 324-pixel drag (60% of the 540-pixel view) over 0.5 s.
TEST_F(StageContentTest, ADragAcrossMostOfTheViewMovesTheBallAcrossMostOfTheTrack) {
  LoadMade(Flat(200));
  StartRun();
  app().RunFrames(10);
  const Vec3 start = ballPosition();
  // From x -4 a move of 6 to 7.6 units ends between 2 and 3.6, short of the edge at 5, so a wall
  // does not cut the measurement off.
  player().transform().SetPosition({-4.0f, start.y, start.z});  // room for the whole move
  app().RunFrames(2);
  Input& input = app().input();
  const float x0 = ballPosition().x;
  // The press gets a frame of its own, so the drag has a settled starting point. Then 30 steps of
  // 10.8 pixels add up to 324 and end at 424, where the pointer is lifted.
  input.PointerDown(100, 600);
  app().Frame();
  for (int i = 1; i <= 30; ++i) {
    input.PointerMove(100 + 10.8f * static_cast<float>(i), 600);
    app().Frame();
  }
  input.PointerUp(424, 600);
  // The extra frames let the rest of the movement play out before the distance is read.
  app().RunFrames(20);
  const float moved = ballPosition().x - x0;
  EXPECT_GT(moved, 6.0f) << "steering is sluggish";
  EXPECT_LT(moved, 7.6f) << "steering is twitchy";
}

TEST_F(StageContentTest, ALaunchPadThrowsTheBallUpWithinTheCameraView) {
  StageData data = Flat(120);
  data.pads.push_back({0, 15});
  LoadMade(data);
  StartRun();
  float highest = 0;
  // The peak is gathered while the ball travels to z 50, well past the pad at z 15.
  app().RunUntil([&] {
    highest = std::max(highest, ballPosition().y);
    return ballPosition().z > 50;
  }, 20.0);
  EXPECT_GT(highest, 4.0f) << "the pad hardly lifts the ball";
  EXPECT_LT(highest, 8.0f) << "the ball leaves the camera view";
}

// --- the floor plan ------------------------------------------------------------------

TEST(FloorPieces, LeaveTheOpeningsOpenAndCoverTheRestOnce) {
  // The first two openings overlap from z 22 to 27, where only the strip from x -1 to 1 is left as
  // floor. The third lies in the middle and leaves floor on both sides.
  const std::vector<content::FloorRect> openings = {{-5, -1, 15, 27}, {1, 5, 22, 35}, {-1.6f, 1.6f, 58, 61.2f}};
  const auto pieces = content::FloorPieces(-10, 70, openings);
  for (const auto& p : pieces) {
    EXPECT_LE(p.z1 - p.z0, content::kSegmentLength + 1e-3f);
    // Segments are counted from the floor's start at -10. The small addition keeps a piece that
    // begins on a seam in the right segment: 1.9999 segments would otherwise round down to 1
    // instead of 2.
    const int segment = static_cast<int>(std::floor((p.z0 + 10) / content::kSegmentLength + 1e-3f));
    EXPECT_LE(p.z1, -10 + content::kSegmentLength * static_cast<float>(segment + 1) + 1e-3f) << "a piece crosses a segment";
  }
  auto inside = [](const content::FloorRect& r, float x, float z) { return x > r.x0 && x < r.x1 && z > r.z0 && z < r.z1; };
  // The samples sit at quarters, such as 0.25 and 0.75, and so never fall on an edge of an
  // opening. Each point must be covered exactly once, or not at all inside an opening, which
  // catches gaps as well as overlapping pieces.
  for (float z = -9.75f; z < 70; z += 0.5f)
    for (float x = -4.75f; x < 5; x += 0.5f) {
      const bool open = std::any_of(openings.begin(), openings.end(), [&](const auto& o) { return inside(o, x, z); });
      const auto covering = std::count_if(pieces.begin(), pieces.end(), [&](const auto& p) { return inside(p, x, z); });
      EXPECT_EQ(covering, open ? 0 : 1) << "at x " << x << " z " << z;
    }
  EXPECT_LT(pieces.size(), 20u) << "slices of the same span should merge within a segment";
}

TEST(RevivePoints, AvoidWaterAndSpikesInTheMiddleOfTheTrack) {
  StageData data;
  data.length = 150;
  data.water.push_back({-2, 3, 28, 36});
  data.spikes.push_back({0.5f, 62, 2});
  const auto points = content::RevivePoints(data);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_FLOAT_EQ(points[0].z, 0.0f);
  EXPECT_GE(points[1].z, 37.5f) << "a revive point in the water";
  EXPECT_GE(points[2].z, 63.5f) << "a revive point right before a spike";
  EXPECT_FLOAT_EQ(points[3].z, 90.0f);
}

// --- looks ---------------------------------------------------------------------------

TEST(LetterMaterials, AreTwentySixDistinctSaturatedColoursForWhiteLetters) {
  const auto materials = content::LetterMaterials();
  ASSERT_EQ(materials.size(), 26u);
  EXPECT_EQ(materials[7], content::LetterMaterials()[7]) << "materials are shared";
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const Color c = materials[i]->color;
    // The gap between the strongest and weakest channel measures saturation: a grey gives 0, while
    // (0.9, 0.2, 0.3) gives 0.7.
    const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    EXPECT_GT(high - low, 0.45f) << "letter " << i << " is washed out";
    // The weights follow the eye's sensitivity to red, green and blue. Pure yellow reaches 0.93
    // and would fail as a background for white, pure red reaches 0.21 and passes.
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    EXPECT_LT(luminance, 0.75f) << "white letters do not read on letter " << i;
    // Running j only up to i compares each pair once and never a colour with itself.
    for (std::size_t j = 0; j < i; ++j) {
      const Color d = materials[j]->color;
      const float distance = std::abs(c.r - d.r) + std::abs(c.g - d.g) + std::abs(c.b - d.b);
      EXPECT_GT(distance, 0.12f) << "letters " << j << " and " << i << " look alike";
    }
  }
}

struct EffectCase {
  const char* name;
  // A permanent effect must still have live particles after five seconds; the others must have
  // none left by then.
  bool permanent;
};

class Effects : public StageContentTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(Effects, PlaysModestlyAndEndsUnlessPermanent) {
  const EffectCase& c = GetParam();
  TemplatePtr tpl = app().assets().Load(std::string(Const::PARTICLE_PATH) + c.name);
  ASSERT_NE(tpl, nullptr);
  GameObject& effect = scene().Instantiate(*tpl);
  app().RunFrames(3);
  auto* burst = effect.GetComponent<content::ParticleBurst>();
  ASSERT_NE(burst, nullptr);
  EXPECT_GT(burst->AliveCount(), 0);
  EXPECT_LE(effect.transform().childCount(), 40);
  // The first particle's position is kept and compared ten frames later. Only a difference counts,
  // not its direction.
  const Vec3 first = effect.transform().GetChild(0).localPosition();
  app().RunFrames(10);
  EXPECT_NE(effect.transform().GetChild(0).localPosition(), first) << "the particles do not move";
  app().RunSeconds(5.0);
  if (c.permanent) {
    EXPECT_GT(burst->AliveCount(), 0);
  } else {
    EXPECT_EQ(burst->AliveCount(), 0);
  }
  // The limit is checked a second time after five seconds, because an effect that creates new
  // objects instead of reusing its own would pass the first check and grow past 40 later.
  EXPECT_LE(effect.transform().childCount(), 40) << "a permanent effect keeps making objects";
}

INSTANTIATE_TEST_SUITE_P(All, Effects,
                         ::testing::Values(EffectCase{"Merge", false}, EffectCase{"Water Splash", false},
                                           EffectCase{"Coin_Collect", false}, EffectCase{"Finish_VFX", false},
                                           EffectCase{"Conffeti", true}, EffectCase{"Item", true}),
                         [](const ::testing::TestParamInfo<EffectCase>& row) {
                           std::string name = row.param.name;
                           // GoogleTest does not allow spaces in test names, so "Water Splash"
                           // becomes "WaterSplash". The asset is still loaded under its full name.
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace velto
