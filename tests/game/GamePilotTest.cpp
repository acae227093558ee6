// The whole game played by the pilot through its screens, with taps only: from a new
// profile through both tutorials, wins and their payouts, and the rewarded offers.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "core/Profile.h"
#include "pilot/GamePilot.h"
#include "support/GameFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

class PilotedGame : public test::GameTest {
 protected:
  // Plays until the pilot has finished `runs` runs.
  bool Play(GamePilot& pilot, double seconds) {
    const double end = app().time().realtimeSinceStartup() + seconds;
    while (app().time().realtimeSinceStartup() < end && !pilot.finished()) {
      pilot.Update();
      app().Frame();
    }
    return pilot.finished();
  }
};

TEST_F(PilotedGame, ANewPlayerWinsTheFirstStagesAndTheBonusThroughTheScreens) {
  SetUpGameScene(app());
  const int start = UserData::Load().money;
  GamePilot pilot(app(), {.levels = 4});
  ASSERT_TRUE(Play(pilot, 240.0)) << "the pilot got stuck on a screen";
  const auto& runs = pilot.runs();
  for (const auto& run : runs) EXPECT_TRUE(run.won) << GamePilot::Describe(run);
  EXPECT_EQ(runs[3].stage, "Bonus1") << "the bonus stage follows level 3";
  std::vector<int> levels;
  for (const auto& run : runs) levels.push_back(run.level);
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 3})) << "no level skipped or counted twice";
  EXPECT_EQ(gm().Level(), 4);
  EXPECT_EQ(UserData::Load().randomSkin, 8) << "the skin progress screen came after the normal wins";
  EXPECT_EQ(gm().TutorialCount(), 3) << "the control tutorial came before the first three plays";
  EXPECT_FALSE(gm().FirstTutorial());
  const int paid = std::accumulate(runs.begin(), runs.end(), 0, [](int sum, const GamePilot::Run& r) { return sum + r.coinsPaid; });
  int spent = 0;  // the pilot buys every upgrade it can afford between runs
  for (const auto& upgrade : events().Named("upgrade")) spent += UIMenu::UpgradePrice(std::stoi(upgrade.params[1].second), 0);
  EXPECT_GT(spent, 0);
  EXPECT_EQ(gm().Money(), start + paid - spent) << "every run's coins were paid once, in full";
  EXPECT_EQ(UserData::Load().money, gm().Money()) << "the stored profile holds the balance";
  EXPECT_EQ(events().Named("level_end").size(), 4u);
}

TEST_F(PilotedGame, TakingTheVideoOffersMultipliesTheWins) {
  StoreReturningPlayer();
  SetUpGameScene(app());
  GamePilot pilot(app(), {.levels = 2, .takeRewards = true});
  ASSERT_TRUE(Play(pilot, 240.0)) << "the pilot got stuck on a screen or a video";
  EXPECT_FALSE(events().Named("rv_rewarded").empty()) << "a video paid out";
  for (const auto& run : pilot.runs()) {
    EXPECT_TRUE(run.won) << GamePilot::Describe(run);
    EXPECT_GE(run.coinsPaid, 2 * 100) << "a multiplied win pays at least twice the base";
  }
  EXPECT_EQ(pilot.runs()[0].level, 1);
  EXPECT_EQ(pilot.runs()[1].level, 2);
  EXPECT_EQ(gm().Level(), 3) << "the skin videos moved the level on once per win";
  EXPECT_TRUE(gm().skinBought[8] && gm().skinBought[7]) << "each win's skin progress video gave its skin";
  EXPECT_EQ(gm().SkinUsed(), 7);
}

// A simulated player who takes some offers: each showing is weighed once, so the pilot
// neither takes every offer (weighing on each tap chance) nor none; the balance and
// prices it reports are the profile's.
TEST_F(PilotedGame, ASometimesWatchingPilotTakesSomeOffersAndReportsItsBalance) {
  StoreReturningPlayer();
  SetUpGameScene(app());
  GamePilot pilot(app(), {.levels = 3, .videoChance = 0.5, .skill = {.seed = 7}});
  ASSERT_TRUE(Play(pilot, 360.0)) << "the pilot got stuck on a screen or a video";
  const std::size_t taken = events().Named("rv_attempt").size();
  EXPECT_GT(taken, 0u) << "no offer was taken";
  EXPECT_LT(taken, 3u * 2u) << "every win and menu offer was taken, as with takeRewards";
  const GamePilot::Run& last = pilot.runs().back();
  EXPECT_EQ(last.balance, gm().Money());
  EXPECT_EQ(last.skinPrice, Profile::SkinPrice(gm().TotalSkin()));
  EXPECT_GT(last.playSeconds, pilot.runs().front().playSeconds);
}

// The pilot finds buttons by name, so a renamed button silently turns an offer it should
// take into one it declines; every name it taps must be a button on the built screen.
TEST_F(PilotedGame, EveryOfferButtonThePilotTapsIsOnItsScreen) {
  StoreReturningPlayer();
  Boot();
  for (const GamePilot::OfferButtons& offer : GamePilot::ResultScreenOffers()) {
    GameObject& screen = *(ui().*offer.screen);
    for (const char* name : {offer.take, offer.decline, offer.otherDecline}) {
      if (!name) continue;
      bool found = false;
      screen.Walk(true, [&](GameObject& object) {
        found = found || (object.name == name && object.GetComponent<ui::Selectable>());
        return !found;
      });
      EXPECT_TRUE(found) << screen.name << " has no button " << name;
    }
  }
}

}  // namespace
}  // namespace velto
