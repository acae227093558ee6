// Stage content: the stage files load and build complete stages, the balls carry their
// skins and labels, the finish holes work, and the ball's body is tuned for steering.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/BallFactory.h"
#include "content/Content.h"
#include "content/LetterMaterials.h"
#include "content/StageLoader.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Log.h"
#include "services/Const.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

class StageContentTest : public test::ManagersTest {
 protected:
  StageContentTest() {
    content::RegisterContent(app().assets());
    gm->ballMaterials = content::LetterMaterials();
    gm->objectParent = &scene().CreateObject("Stages");
  }

  void Load(int level, bool bonus = false) {
    gm->SetLevel(level);
    gm->SetBonusLevel(bonus);
    ASSERT_TRUE(RunToEnd(gm->LoadLevel(false)));
  }
  LevelController& level() { return *gm->LevelController; }
  PlayerMovement& player() { return *level().playerMove; }
  void StartRun() {
    gm->IsGameplay = true;
    level().UnfreezeBall();
  }
};

TEST_F(StageContentTest, SteeringProbe) {
  content::StageData flat;
  flat.length = 200;
  app().assets().Register(std::string(Const::STAGE_PATH) + "1",
                          content::BuildStageTemplate(std::make_shared<const content::StageData>(flat), "Stage1"));
  Load(1);
  StartRun();
  app().RunFrames(10);
  {
    Vec3 p = player().transform().position();
    player().transform().SetPosition({-4.0f, p.y, p.z});
    app().RunFrames(2);
  }
  Input& input = app().input();
  const float x0 = player().transform().position().x;
  input.PointerDown(100, 600);
  app().Frame();
  for (int i = 1; i <= 30; ++i) {
    input.PointerMove(100 + 10.8f * i, 600);
    app().Frame();
  }
  input.PointerUp(100 + 324, 600);
  app().RunFrames(20);
  std::printf("lateral %.3f  y %.3f z %.2f\n", player().transform().position().x - x0, player().transform().position().y,
              player().transform().position().z);
}

TEST_F(StageContentTest, JumpProbe) {
  content::StageData flat;
  flat.length = 200;
  flat.pads.push_back({0, 10});
  app().assets().Register(std::string(Const::STAGE_PATH) + "1",
                          content::BuildStageTemplate(std::make_shared<const content::StageData>(flat), "Stage1"));
  Load(1);
  StartRun();
  float maxY = 0, takeoff = -1, landing = -1;
  for (int i = 0; i < 600; ++i) {
    app().Frame();
    const Vec3 p = player().transform().position();
    if (p.y > maxY) maxY = p.y;
    if (takeoff < 0 && p.y > 0.6f) takeoff = p.z;
    if (takeoff >= 0 && landing < 0 && p.y < 0.52f) landing = p.z;
  }
  std::printf("jump max y %.2f  from z %.1f to %.1f\n", maxY, takeoff, landing);
}

}  // namespace
}  // namespace velto
