/*
 * Builds a small stage by hand and checks what the controller, the finish line and a few gameplay
 * components do with it. The fixture creates holes, labels and balls and runs two frames, but
 * leaves the controller uninitialised. A test usually changes the manager's data or the stage
 * where it needs to, calls Init, then runs one operation and reads the result from the scene
 * objects. Letters are zero-based on the balls and holes, so 0 is A and 25 is Z, while upgrade
 * levels count from 1.
 */
#include <gtest/gtest.h>

#include "gameplay/PreventRotate.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

// A stage with 26 holes (cover at child 4, renderer at child 3), a finish line with its
// labels, a player ball and two letter balls, built by hand.
class LevelControllerTest : public test::ManagersTest {
 protected:
  LevelControllerTest() {
    gm->userData = UserData{};
    gm->dQuestCompletion.assign(3, false);
    gm->dQuestID.assign(3, 0);
    gm->dQuestCurrent.assign(3, 0);
    gm->dQuestRequirement.assign(3, 0);
    GameObject& root = scene().CreateObject("Stage");
    controller = root.AddComponent<LevelController>();
    GameObject& line = Child(root, "Finish Line");
    finishLine = line.AddComponent<FinishLine>();
    controller->finish = &Child(line, "Finish").transform();
    for (int j = 0; j < 26; ++j) {
      GameObject& hole = Child(root, "Hole" + std::to_string(j));
      // The order of the names matters: Color becomes child 3, which gets the renderer on the next
      // line, and Cover becomes child 4. A part inserted before them would shift both indexes.
      for (const char* part : {"Rim", "Wall", "Bottom", "Color", "Cover"}) Child(hole, part);
      hole.transform().GetChild(3).gameObject().AddComponent<MeshRenderer>();
      controller->finishHoles.push_back(&hole.transform());
      GameObject& anchor = Child(line, "Label" + std::to_string(j));
      finishLine->finish.push_back(&anchor.transform());
      finishLine->character.emplace_back(Child(anchor, "Letter").AddComponent<TextLabel>());
      finishLine->reward.emplace_back(Child(anchor, "Reward").AddComponent<TextLabel>());
    }
    player = &Ball(root, "Player", 0, {0, 0.5f, 0});
    player->AddComponent<PlayerMovement>();
    Ball(root, "Ball A", 0, {2, 0.5f, 10});
    Ball(root, "Ball C", 2, {-2, 0.5f, 20});
    app().RunFrames(2);  // the balls start (their set-up) before the stage is initialised
  }

  GameObject& Child(GameObject& parent, const std::string& name) {
    return scene().CreateObject(name, &parent.transform());
  }
  GameObject& Ball(GameObject& root, const std::string& name, int letter, Vec3 at) {
    GameObject& ball = Child(root, name);
    ball.transform().SetLocalPosition(at);
    ball.AddComponent<Rigidbody>()->useGravity = true;
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<MergeBall>()->currText = letter;
    GameObject& skin = Child(ball, "Skin0");
    skin.AddComponent<MeshRenderer>();
    ball.GetComponent<MergeBall>()->skins[0] = &skin;
    return ball;
  }

  LevelController* controller = nullptr;
  FinishLine* finishLine = nullptr;
  GameObject* player = nullptr;
};

TEST_F(LevelControllerTest, InitFindsTheStageAndLabelsTheHoles) {
  gm->SetPrestige(1);
  controller->Init();
  EXPECT_EQ(gm->Player, player);
  EXPECT_EQ(controller->mergeBalls.size(), 3u);
  EXPECT_EQ(controller->finishLine, finishLine);
  EXPECT_EQ(controller->finishCover[7], &controller->finishHoles[7]->GetChild(4).gameObject());
  EXPECT_EQ(controller->zRender.Get(), controller->finishHoles[25]->GetChild(3).gameObject().GetComponent<MeshRenderer>());
  EXPECT_EQ(finishLine->character[0]->text, "A<sup><sprite=0>1");
  EXPECT_EQ(finishLine->reward[0]->text, "<sprite=19> +200");
  EXPECT_EQ(finishLine->character[25]->text, "Z<sup><sprite=0>1");
  EXPECT_EQ(finishLine->reward[25]->text, "<sprite=19> +2.7K");
}

TEST_F(LevelControllerTest, TheHoleOfTheLetterOpens) {
  controller->Init();
  Transform* hole = controller->FinishHole(4);
  EXPECT_EQ(hole, controller->finishHoles[4]);
  EXPECT_EQ(controller->finishID, 4);
  EXPECT_FALSE(controller->finishCover[4]->activeSelf());
  EXPECT_TRUE(controller->finishCover[3]->activeSelf());
}

// Letter 30 is past the last index, so the lookup stops at hole 25. The test puts ballMaterials[4]
// on the player's ball itself and expects the same material on zRender, which shows that the
// colour is taken from the ball.
TEST_F(LevelControllerTest, ABallBeyondZUsesTheZHoleInItsOwnColour) {
  controller->Init();
  auto& ball = *player->GetComponent<MergeBall>();
  ball.currText = 30;
  ball.render[0]->sharedMaterial = gm->ballMaterials[4];
  EXPECT_EQ(controller->FinishHole(30), controller->finishHoles[25]);
  EXPECT_EQ(controller->finishID, 25);
  EXPECT_EQ(controller->zRender->sharedMaterial, gm->ballMaterials[4]);
}

TEST_F(LevelControllerTest, UnfreezeFreesEveryBall) {
  controller->Init();
  // Checked before the release, since balls that Init had left unconstrained would pass the second
  // loop anyway.
  for (auto& ball : controller->mergeBalls) EXPECT_EQ(ball->rb->constraints(), 122);
  controller->UnfreezeBall();
  for (auto& ball : controller->mergeBalls) EXPECT_EQ(ball->rb->constraints(), kConstraintNone);
}

// Both points lie 3 units from the player, who stands at x 0 with the same height and z, so only
// their order in revivePoint can decide.
TEST_F(LevelControllerTest, TheFirstOfEquallyNearRevivePointsWins) {
  for (float x : {3.0f, -3.0f}) {
    GameObject& point = Child(controller->gameObject(), "Revive");
    point.transform().SetPosition({x, 0.5f, 0});
    controller->revivePoint.push_back(&point.transform());
  }
  controller->Init();
  EXPECT_EQ(controller->NearestRevivePoint(), controller->revivePoint[0]);
}

TEST_F(LevelControllerTest, ABonusStageKeepsItsFinishLabels) {
  gm->SetBonusLevel(true);
  finishLine->character[0]->text = "template";
  controller->Init();
  controller->UpgradeFinishLine();
  EXPECT_EQ(finishLine->character[0]->text, "template");
  // On a bonus stage the answer is null, so a caller must be ready for having no hole.
  EXPECT_EQ(controller->FinishHole(3), nullptr);
}

TEST_F(LevelControllerTest, AFinishLineWithOneHoleIsNeverRefreshed) {
  // Only the list of holes shrinks to one; the label lists keep 26 entries. UpdateFinish therefore
  // has to go by the size of finish.
  finishLine->finish.resize(1);
  finishLine->character[0]->text = "template";
  finishLine->UpdateFinish();
  EXPECT_EQ(finishLine->character[0]->text, "template");
}

TEST_F(LevelControllerTest, ChangeCharacterSkipsDestroyedBalls) {
  controller->Init();
  for (auto& ball : controller->mergeBalls) {
    GameObject& skin = Child(ball->gameObject(), "Skin1");
    skin.SetActive(false);
    skin.AddComponent<MeshRenderer>();
    ball->skins[1] = &skin;
  }
  scene().Destroy(controller->mergeBalls[1]->gameObject());
  // The frame lets the destruction take effect. The slot stays in mergeBalls and its reference
  // then tests false, so the indexes of the other balls do not move.
  app().Frame();
  controller->ChangeCharacter(1);
  ASSERT_FALSE(controller->mergeBalls[1]);
  for (const std::size_t i : {0u, 2u}) {
    SCOPED_TRACE("ball " + std::to_string(i));
    const MergeBall& ball = *controller->mergeBalls[i];
    EXPECT_TRUE(ball.skins[1]->activeSelf()) << "the balls around the destroyed one change";
    EXPECT_FALSE(ball.skins[0]->activeSelf());
  }
}

// Level 4 adds 4 - 1 = 3 to each starting letter: the player goes from 0 to 3 (D) and Ball C from
// 2 to 5 (F). The balls here have no text label, so the shift must work without one.
TEST_F(LevelControllerTest, UpgradesShiftEveryLetterFromItsTemplate) {
  controller->Init();
  gm->SetUpgradeLevel(4);
  controller->UpgradeCharacter();
  EXPECT_EQ(controller->mergeBalls[0]->currText, 3);
  EXPECT_EQ(controller->mergeBalls[2]->currText, 5);
  EXPECT_EQ(controller->mergeBalls[2]->text.Get(), nullptr);
  EXPECT_FLOAT_EQ(controller->playerMove->speed, 6.0f);
}

TEST_F(LevelControllerTest, CoinRewardPaysByUpgradeLevelAndHole) {
  controller->Init();
  gm->LevelController = controller;
  gm->SetUpgradeLevel(27);
  // Set directly in place of a FinishHole call. Hole, level and label must all be in place before
  // the frame that pays the reward; TempMoney gets the exact sum, while the label shortens 10200
  // to 10.2K.
  controller->finishID = 2;
  GameObject& chest = Child(controller->gameObject(), "Chest Coins");
  auto* reward = chest.AddComponent<CoinReward>();
  reward->coinReward = Child(chest, "Label").AddComponent<TextLabel>();
  app().Frame();
  EXPECT_EQ(gm->TempMoney, 10200);
  EXPECT_EQ(reward->coinReward->text, "<sprite=19> +10.2K");
}

TEST_F(LevelControllerTest, PreventRotateKeepsItsParentUpright) {
  GameObject& keeper = Child(*player, "Upright");
  keeper.AddComponent<PreventRotate>();
  player->transform().SetEulerAngles({30, 45, 0});
  app().Frame();
  // glm::angle gives the whole turn of the quaternion in radians, so one value near 0 covers all
  // three axes.
  EXPECT_NEAR(glm::angle(player->transform().rotation()), 0.0f, 1e-4);
}

}  // namespace
}  // namespace velto
