// The camera's zoom moves on the managers: zooming out stops play at once, zooming in hands
// play back only when the move is over, with the world's bend restarted and the balls free.
#include <gtest/gtest.h>

#include "platform/Tween.h"
#include "support/GameFixture.h"
#include "support/MathExpect.h"

namespace velto::test {
namespace {

class CameraZoom : public ManagersTest {
 protected:
  CameraZoom() {
    gm->userData = UserData{};
    gm->cam = scene().CreateObject("Camera").AddComponent<Camera>();
    GameObject& stage = scene().CreateObject("Stage");
    auto* controller = stage.AddComponent<LevelController>();
    GameObject& ball = scene().CreateObject("Player", &stage.transform());
    ball.AddComponent<Rigidbody>()->useGravity = false;
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<MergeBall>();
    ball.AddComponent<PlayerMovement>();
    gm->LevelController = controller;
    controller->Init();
    bend = scene().CreateObject("Curved World").AddComponent<Animator>();
    bend->states.push_back({.name = "Bend", .loop = true, .tracks = {{.keys = {{0.0f, {0, 0, 0}}, {5.0f, {0, 1, 0}}}}}});
    bend->defaultState = "Bend";
    UIManager::Instance()->curvedWorld = bend;
    app().RunFrames(2);
    rb = ball.GetComponent<Rigidbody>();
  }

  Animator* bend = nullptr;
  Rigidbody* rb = nullptr;
};

TEST_F(CameraZoom, ZoomingOutStopsPlayAtOnceAndMovesTheCameraUp) {
  gm->IsGameplay = true;
  gm->ZoomOutCamera();
  EXPECT_FALSE(gm->IsGameplay);
  app().RunSeconds(0.8);
  ExpectNear(gm->cam->transform().position(), Vec3(0, 30, -5), 1e-3f);
}

TEST_F(CameraZoom, ZoomingInHandsPlayBackWhenTheMoveEndsEvenWhilePaused) {
  app().RunSeconds(1.0);
  ASSERT_GT(bend->stateTime(), 0.5f);
  ASSERT_NE(rb->constraints(), kConstraintNone) << "a stage's balls wait frozen";
  app().time().SetTimeScale(0.0f);
  gm->ZoomInCamera();
  app().RunFrames(20);
  EXPECT_FALSE(gm->IsGameplay) << "not before the move is over";
  app().RunSeconds(0.5);  // real time: the move ignores the paused clock
  ExpectNear(gm->cam->transform().position(), Vec3(0, 30, -5), 1e-3f);
  EXPECT_TRUE(gm->IsGameplay);
  EXPECT_FLOAT_EQ(app().time().timeScale(), 1.0f);
  EXPECT_LT(bend->stateTime(), 0.2f) << "the bend started over";
  EXPECT_EQ(rb->constraints(), kConstraintNone);
}

}  // namespace
}  // namespace velto::test
