// Two moments on the real game: the celebration over the menu when a rank is taken (its
// numbers in each language, agreeing with what the stage then pays and how fast the ball
// rolls, and a menu that still takes its presses), and the card over the start of a bonus
// stage (shown there only, once, and never in the way of the finger that steers).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "content/UIParticleSystems.h"
#include "content/screens/PrestigeCelebration.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "ui/BonusStageCard.h"
#include "ui/UIGameplay.h"
#include "ui/UIMenu.h"
#include "ui/UIPrestige.h"

namespace velto {
namespace {

using content::PrestigeCelebration;

class FeedbackMoments : public test::GameTest {
 protected:
  void BootReadyForPrestige() {
    StorePrestigeReadyPlayer();
    BootToMenu();
  }
  bool Settle() { return app().RunUntil([&] { return Idle(); }, 2.0); }
  PrestigeCelebration& celebration() { return *scene().FindFirst<PrestigeCelebration>(true); }

  void BuyRankFrom(int prestige) {
    gm().SetMoney(UIPrestige::PriceFor(prestige));
    gm().SetPrestige(prestige);
    ui().uiMenu->EnableUI();
    app().Frame();
    ASSERT_TRUE(Tap(ui().mainMenu, "Prestige"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Tap(ui().prestige, "BuyPrestige"));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(ui().currState, UISTATE::MENU);
  }

  // Where a widget's centre is on the screen, in the pointer's pixels.
  Vec2 ViewCentre(GameObject& object) {
    const auto* rect = object.GetComponent<ui::RectTransform>();
    return ui().canvas->GetComponent<ui::Canvas>()->CanvasToView(rect->CanvasCenter());
  }

  void LoadStage(bool bonus) {
    gm().SetLevel(3);
    gm().SetBonusLevel(bonus);
    RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
    ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 5.0));
  }
  BonusStageCard& card() { return *ui().uiGameplay->bonusCard; }
};

struct RankCase {
  const char* language;
  int from;  // the rank held before the buy
  std::string coins, speed;
};

class PrestigeCelebrationNumbers : public FeedbackMoments, public ::testing::WithParamInterface<RankCase> {};

TEST_P(PrestigeCelebrationNumbers, SayWhatTheNewRankGivesAndTheGameAgrees) {
  const RankCase& c = GetParam();
  test::SpokenLanguage spoken(c.language);
  BootReadyForPrestige();
  BuyRankFrom(c.from);
  ASSERT_TRUE(celebration().showing()) << "the new rank is celebrated over the menu";
  EXPECT_EQ(celebration().coins->text, c.coins);
  EXPECT_EQ(celebration().speed->text, c.speed);
  EXPECT_EQ(celebration().rank->text, UIPrestige::NextRankText(c.from));

  // What the stage now pays and how fast its ball starts bear the numbers out.
  const int rank = c.from + 1;
  EXPECT_EQ(gm().FinishReward(0), gm().baseReward * (rank + 1));
  const float baseSpeed = MergeBall::PlayerSpeed(0, 0);
  const std::string speedShown = std::to_string(static_cast<int>(std::lround((player().speed / baseSpeed - 1) * 100)));
  EXPECT_NE(c.speed.find(speedShown + "%"), std::string::npos) << "the ball on the stage rolls at " << player().speed;
}

INSTANTIATE_TEST_SUITE_P(
    Ranks, PrestigeCelebrationNumbers,
    ::testing::Values(RankCase{"en", 0, "+100% coins", "+50% ball speed"},
                      RankCase{"en", 2, "+300% coins", "+150% ball speed"},
                      RankCase{"zh", 0, "金币 +100%", "球速 +50%"},
                      // Past rank 3 the ball's speed meets its cap, and the card says so.
                      RankCase{"zh", 4, "金币 +500%", "球速 +160%"}),
    [](const auto& rank) { return std::string(rank.param.language) + "_from_" + std::to_string(rank.param.from); });

TEST_F(FeedbackMoments, TheCelebrationLeavesTheMenuItsPressesAndThenGoes) {
  BootReadyForPrestige();
  BuyRankFrom(0);
  ASSERT_TRUE(celebration().showing());
  app().RunSeconds(0.3);
  EXPECT_GT(celebration().confetti->aliveCount(), 0) << "confetti falls";
  EXPECT_GT(celebration().badge->localScale().x, 0.9f) << "the badge has popped in";
  ASSERT_TRUE(Tap(ui().mainMenu, "Play")) << "the Play button under the celebration";
  EXPECT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME; }, 3.0)) << "the run starts";
  app().RunSeconds(PrestigeCelebration::kSeconds);
  EXPECT_FALSE(celebration().showing());
}

TEST_F(FeedbackMoments, ClosingTheOfferWithoutARankCelebratesNothing) {
  BootReadyForPrestige();
  ASSERT_TRUE(Tap(ui().mainMenu, "Prestige"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Tap(ui().prestige, "Close"));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(celebration().showing());
}

class BonusCardOnStage : public FeedbackMoments, public ::testing::WithParamInterface<bool> {};

TEST_P(BonusCardOnStage, ShowsOnABonusStageOnlyAndGoesAfterAMoment) {
  const bool bonus = GetParam();
  BootToMenu();
  LoadStage(bonus);
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME; }, 3.0));
  app().RunSeconds(0.2);
  EXPECT_EQ(card().showing(), bonus);
  if (bonus) {
    EXPECT_EQ(test::FindDescendant(*card().card, "Title")->GetComponent<ui::Label>()->text,
              PlayerText("hud.bonus_title"));
    EXPECT_EQ(test::FindDescendant(*card().card, "Rule")->GetComponent<ui::Label>()->text,
              PlayerText("hud.bonus_rule"));
  }
  app().RunSeconds(BonusStageCard::kSeconds);
  EXPECT_FALSE(card().showing());
}

INSTANTIATE_TEST_SUITE_P(Stages, BonusCardOnStage, ::testing::Bool(),
                         [](const auto& stage) { return stage.param ? "Bonus" : "Normal"; });

TEST_F(FeedbackMoments, AFingerOnTheBonusCardStillSteersAndPauses) {
  BootToMenu();
  LoadStage(true);
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME && gm().IsGameplay; }, 3.0));
  ASSERT_TRUE(card().showing());
  const Vec2 on = ViewCentre(*card().card);
  app().input().PointerDown(on.x, on.y);
  app().Frame();
  app().input().PointerMove(on.x + 40.0f, on.y);
  app().Frame();
  EXPECT_EQ(player().deltaPos, -40.0f) << "the drag over the card reached the ball";
  app().input().PointerUp(on.x + 40.0f, on.y);
  app().Frame();

  ASSERT_TRUE(card().showing());
  ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
  EXPECT_EQ(ui().currState, UISTATE::PAUSE) << "the pause button beside the card still works";
}

TEST_F(FeedbackMoments, TheBonusCardIsNotShownAgainOnTheSameStage) {
  BootToMenu();
  LoadStage(true);
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME; }, 3.0));
  app().RunSeconds(BonusStageCard::kSeconds + 0.1);
  ASSERT_FALSE(card().showing());
  ui().uiGameplay->EnableUI();  // play handed back, as after the pause panel or a revive
  EXPECT_FALSE(card().showing());
}

}  // namespace
}  // namespace velto
