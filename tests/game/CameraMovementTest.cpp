/*
 * Places a camera and a ball in a scene, runs frames and checks where the camera ends up and how
 * it tilts. The fixture registers both with the game manager; each test then changes the camera
 * type, the ball or the camera's mode. The two reset calls move the camera at once, while
 * following needs a frame.
 */
#include <gtest/gtest.h>

#include "gameplay/CameraMovement.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

class CameraFollow : public test::ManagersTest {
 protected:
  CameraFollow() {
    GameObject& camObject = scene().CreateObject("Camera");
    gm->cam = camObject.AddComponent<Camera>();
    cameraMove = camObject.AddComponent<CameraMovement>();
    cameraMove->offset = {{0, 9, 11}, {0, 10, 12}};
    cameraMove->offsetRot = {{34.34f, 0, 0}, {40, 0, 0}};
    GameObject& ball = scene().CreateObject("Ball");
    movement = ball.AddComponent<PlayerMovement>();
    gm->Player = &ball;
    // The x of 1.5 and height of 0.6 are off zero, so an expected x of 0 and y of 9 or 10 show
    // that following ignores both during play.
    ball.transform().SetPosition({1.5f, 0.6f, 50.0f});
    camObject.transform().SetPosition({0, 9, -100});
  }
  Transform& cam() { return cameraMove->transform(); }
  Transform& ball() { return gm->Player->transform(); }

  CameraMovement* cameraMove = nullptr;
  PlayerMovement* movement = nullptr;
};

TEST_F(CameraFollow, SitsAtTheOffsetOfItsTypeAndFollowsTheBallDownAfterTheFinish) {
  gm->cameraType = 1;
  app().Frame();
  EXPECT_EQ(cam().position(), Vec3(0, 10, 38));
  movement->isFinish = true;
  // After the finish the ball's height counts too: y = 10 - 2 = 8, and z = 60 - 12 = 48.
  ball().SetPosition({0, -2.0f, 60.0f});
  app().Frame();
  EXPECT_EQ(cam().position(), Vec3(0, 8, 48));
}

// The ball is at z = 50; the offset of type 0 keeps the camera 11 behind it.
TEST_F(CameraFollow, OnlyACameraBehindTheBallFollowsIt) {
  struct Case {
    float cameraZ;
    float afterFrameZ;
  };
  const Case cases[] = {{55.0f, 55.0f}, {50.0f, 50.0f}, {49.9f, 39.0f}, {-100.0f, 39.0f}};
  for (const auto& c : cases) {
    cam().SetPosition({0, 9, c.cameraZ});
    app().Frame();
    EXPECT_FLOAT_EQ(cam().position().z, c.afterFrameZ) << "camera at z = " << c.cameraZ;
  }
}

TEST_F(CameraFollow, ResetPutsItFarBehindForOneFrameThenSnaps) {
  app().Frame();
  cameraMove->ResetCamera();
  EXPECT_EQ(cam().position(), Vec3(0, 9, -100));
  EXPECT_NEAR(cam().eulerAngles().x, 34.34f, 1e-3);
  app().Frame();
  EXPECT_FLOAT_EQ(cam().position().z, 39.0f);
}

TEST_F(CameraFollow, ReviveUsesFixedNumbersWhateverTheType) {
  gm->cameraType = 1;
  cameraMove->ResetPosition();
  EXPECT_EQ(cam().position(), Vec3(0, 8.1f, 40));
  app().Frame();
  EXPECT_EQ(cam().position(), Vec3(0, 10, 38));
}

TEST_F(CameraFollow, ShopViewStopsFollowingAndTilts) {
  cameraMove->ZoomCamera(true);
  ball().SetPosition({0, 0.6f, 80});
  app().RunSeconds(0.6);
  // No frame ran before the shop view, so z is still the fixture's -100; leaving the view resumes
  // following at 80 - 11 = 69.
  EXPECT_FLOAT_EQ(cam().position().z, -100.0f);
  EXPECT_NEAR(cam().eulerAngles().x, 50.0f, 0.01f);
  cameraMove->ZoomCamera(false);
  app().RunSeconds(0.6);
  EXPECT_NEAR(cam().eulerAngles().x, 34.34f, 0.01f);
  EXPECT_FLOAT_EQ(cam().position().z, 69.0f);
}

TEST_F(CameraFollow, ARemoteCameraTypeOutsideTheListsIsClamped) {
  // With two offsets in the list, 7 ends at index 1 (50 - 12 = 38) and -3 at index 0 (50 - 11 =
  // 39).
  for (int type : {7, -3}) {
    gm->cameraType = type;
    cameraMove->ResetCamera();
    app().Frame();
    const Vec3 expected = type > 0 ? Vec3(0, 10, 38) : Vec3(0, 9, 39);
    EXPECT_EQ(cam().position(), expected) << "camera type " << type;
  }
}

}  // namespace
}  // namespace velto
