// The proof that every stage can be won: the autopilot plays each of the 150 normal and
// 30 bonus stages from its file, headless, as the game builds it, and a lost stage fails.
// Each stage is its own test so CTest plays them side by side. Every stage prints the
// letter reached, the coins earned and the time it took.
#include <gtest/gtest.h>

#include <iostream>

#include <fmt/format.h>

#include "gameplay/Alphabet.h"
#include "platform/Animator.h"
#include "pilot/Autopilot.h"
#include "support/StageFixture.h"

namespace velto {
namespace {

using test::AllStages;
using test::StageRef;

class EveryStage : public test::StageContentTest, public ::testing::WithParamInterface<StageRef> {
 protected:
  bool Won(const StageRef& stage) {
    if (!stage.bonus) return player().isRotating;
    GameObject* chest = scene().FindObject("Chest");
    return chest && chest->GetComponent<Animator>()->enabled();
  }
};

TEST_P(EveryStage, IsWonByTheAutopilot) {
  const StageRef stage = GetParam();
  LoadStage(stage);
  ASSERT_EQ(stage.bonus ? gm->BonusLevelInt : stage.number, stage.number) << "another stage was loaded";
  StartRun();
  Autopilot pilot(app());
  const double start = app().time().time();
  const bool won = app().RunUntil(
      [&] {
        if (Won(stage) || !gm->IsGameplay) return true;
        pilot.Update();
        return false;
      },
      150.0);
  const MergeBall& ball = *player().mergeBall;
  std::cout << fmt::format("{} {:>3}: {} letter {}, coins {}, {:.1f} s\n", stage.bonus ? "bonus" : "stage", stage.number,
                           Won(stage) ? "won " : "LOST", AlphabetName(ball.ShownLetter()), gm->TempMoney,
                           app().time().time() - start);
  ASSERT_TRUE(won) << "the run neither ended nor was won";
  EXPECT_TRUE(Won(stage)) << "lost: " << player().failReason << " at z " << ballPosition().z;
}

INSTANTIATE_TEST_SUITE_P(Files, EveryStage, ::testing::ValuesIn(AllStages()), test::StageTestName);

}  // namespace
}  // namespace velto
