/*
 * Steers a ball with simulated pointer events and hand-made contacts, and checks how
 * PlayerMovement answers in its own fields, the rigidbody and the shared GameManager state. The
 * fixture builds a floor and a ball, lets two frames pass and only then opens play, so tests start
 * in mid-run. A pointer step is an event followed by a Frame, and results are read after that
 * frame. Triggers and collisions are handed straight to the handlers, so those tests do not need
 * the ball to reach anything.
 */
#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace velto {
namespace {

// A ball with the player's components on a flat floor, the run already going.
class PlayerInput : public test::ManagersTest {
 protected:
  PlayerInput() {
    GameObject& floor = scene().CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 50});
    floor.AddComponent<BoxCollider>()->size = {20, 1, 120};
    GameObject& ball = scene().CreateObject("Player");
    ball.tag = "Player";
    ball.transform().SetPosition({0, 0.5f, 0});
    ball.AddComponent<Rigidbody>()->mass = 0.4f;
    ball.AddComponent<SphereCollider>();
    merge = ball.AddComponent<MergeBall>();
    player = ball.AddComponent<PlayerMovement>();
    gm->userData = UserData{};
    gm->dQuestCompletion.assign(3, false);
    gm->dQuestID.assign(3, 0);
    gm->dQuestCurrent.assign(3, 0);
    gm->dQuestRequirement.assign(3, 9);
    // The fixture never assigns rb, so the component has to have filled it in by the end of these
    // frames; lifting the constraints below dereferences it.
    app().RunFrames(2);
    gm->IsGameplay = true;
    player->rb->SetConstraints(kConstraintNone);  // as the start of a run unfreezes it
  }

  Input& input() { return app().input(); }
  GameObject& Tagged(const std::string& tag) {
    GameObject& go = scene().CreateObject(tag);
    go.tag = tag;
    go.AddComponent<BoxCollider>()->isTrigger = true;
    return go;
  }

  MergeBall* merge = nullptr;
  PlayerMovement* player = nullptr;
};

TEST_F(PlayerInput, ATapWithoutMovementFreesTheBallSidewaysButDoesNotPush) {
  input().PointerDown(270, 500);
  app().Frame();
  EXPECT_TRUE(player->isDrag);
  EXPECT_EQ(player->deltaPos, 0.0f);
  EXPECT_EQ(player->rb->constraints(), kConstraintNone);
  input().PointerUp(270, 500);
  app().Frame();
  EXPECT_FALSE(player->isDrag);
  EXPECT_EQ(player->rb->constraints(), kFreezePositionX);
}

TEST_F(PlayerInput, ThePushLastsExactlyAsLongAsTheFingerMoves) {
  input().PointerDown(270, 500);
  app().Frame();
  // Moving from 270 to 300 gives deltaPos = 270 - 300 = -30, and the expected force of 600 is that
  // times -20, so the sign flips and the ball follows the finger.
  input().PointerMove(300, 500);
  app().Frame();
  EXPECT_EQ(player->deltaPos, -30.0f) << "positive when the finger moves left";
  EXPECT_EQ(player->rb->pendingForce().x, 600.0f);
  app().Frame();
  EXPECT_EQ(player->deltaPos, 0.0f) << "a finger held still stops pushing";
  EXPECT_GT(player->transform().position().x, 0.0f) << "moving the finger right moves the ball right";
}

TEST_F(PlayerInput, AFingerAlreadyDownWhenTheRunStartsDoesNotSteer) {
  gm->IsGameplay = false;
  input().PointerDown(270, 500);
  app().Frame();
  gm->IsGameplay = true;
  // Had the early press counted, this move would give 270 - 200 = 70. Zero shows that a drag
  // begins only with a press made during play.
  input().PointerMove(200, 500);
  app().Frame();
  EXPECT_FALSE(player->isDrag);
  EXPECT_EQ(player->deltaPos, 0.0f);
  input().PointerUp(200, 500);
  app().Frame();
  input().PointerDown(200, 500);
  app().Frame();
  input().PointerMove(230, 500);
  app().Frame();
  EXPECT_EQ(player->deltaPos, -30.0f);
}

TEST_F(PlayerInput, TheBallRollsForwardAtTheSpeedOfItsLetter) {
  player->speed = 7.0f;
  app().RunFrames(3);
  EXPECT_NEAR(player->rb->velocity().z, 7.0f, 0.5f);
  gm->IsGameplay = false;
  // This clears the linear velocity but not the spin, which can still push the ball along the
  // floor; hence a bound of 1 and not an exact 0.
  player->rb->SetVelocity({0, 0, 0});
  app().RunSeconds(0.5);
  EXPECT_LT(player->rb->velocity().z, 1.0f) << "no drive outside play (only what is left of its spin)";
}

struct FinishCase {
  int letter;
  float speed;
  float fieldOfView;
};

class FinishSpeed : public PlayerInput, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishSpeed, TheFinishSetsSpeedFromTheLetter) {
  GameObject& camera = scene().CreateObject("Camera");
  gm->cam = camera.AddComponent<Camera>();
  merge->currText = GetParam().letter;
  player->deltaPos = -12.0f;
  player->OnTriggerEnter(*Tagged("Finish").GetComponent<Collider>());
  EXPECT_FLOAT_EQ(player->speed, GetParam().speed);
  EXPECT_TRUE(player->isFinish);
  EXPECT_EQ(player->deltaPos, 0.0f);
  EXPECT_EQ(player->rb->constraints(), kFreezePositionX);
  app().RunSeconds(2.1);
  EXPECT_NEAR(gm->cam->fieldOfView, GetParam().fieldOfView, 1e-3);
  EXPECT_EQ(scene().physics().gravity(), Vec3(0, -50, 0));
}

// Speed follows 4 + 3 * letter and the field of view 60 + letter: letter 12 gives 40 and 72,
// letter 25 gives 79 and 85. Letter 30 expects the same as 25, so the letter is capped there.
INSTANTIATE_TEST_SUITE_P(Letters, FinishSpeed,
                         ::testing::Values(FinishCase{0, 4, 60}, FinishCase{12, 40, 72}, FinishCase{25, 79, 85},
                                           FinishCase{30, 79, 85}));

TEST_F(PlayerInput, ACoinPaysFiftyAndGoes) {
  GameObject& coin = Tagged("Coin");
  Ref<GameObject> coinRef(&coin);
  player->OnTriggerEnter(*coin.GetComponent<Collider>());
  EXPECT_EQ(gm->TempMoney, 50);
  EXPECT_EQ(app().device().requests.back(), 25);
  app().Frame();
  EXPECT_FALSE(coinRef);
}

TEST_F(PlayerInput, OnlyTheFirstHoleContactFinishes) {
  GameObject& hole = Tagged("Hole");
  Collision contact{&hole, hole.GetComponent<Collider>(), nullptr};
  player->OnCollisionEnter(contact);
  EXPECT_TRUE(player->isRotating);
  EXPECT_EQ(gm->TempMoney, 100);
  player->OnCollisionEnter(contact);
  EXPECT_EQ(gm->TempMoney, 100) << "a second hole contact does nothing";
  const Quat before = player->transform().rotation();
  app().Frame();
  EXPECT_GT(glm::angle(player->transform().rotation() * glm::inverse(before)), 0.01f) << "the ball spins in its hole";
}

TEST_F(PlayerInput, EveryChestContactRestartsTheFinish) {
  GameObject& chest = Tagged("Chest");
  auto* opening = chest.AddComponent<Animator>();
  opening->SetEnabled(false);
  Collision contact{&chest, chest.GetComponent<Collider>(), nullptr};
  gm->SetBonusLevel(true);
  player->OnCollisionEnter(contact);
  EXPECT_TRUE(opening->enabled());
  EXPECT_EQ(player->speed, 0.0f);
  EXPECT_EQ(player->rb->constraints(), kFreezeAll);
  app().RunSeconds(3.0);
  // This contact comes at 3.0 s. The first wait would have ended at 3.5 s, so no event at 6.0 s
  // proves it was dropped; the new wait ends at 6.5 s, inside the last 0.6 s step.
  player->OnCollisionEnter(contact);
  app().RunSeconds(3.0);
  EXPECT_TRUE(events().Named("level_end").empty()) << "the second contact started a fresh 3.5 s wait";
  app().RunSeconds(0.6);
  EXPECT_EQ(events().Named("level_end").size(), 1u);
}

}  // namespace
}  // namespace velto
