#include <gtest/gtest.h>

#include <chrono>

#include "core/PrefsExt.h"
#include "platform/Log.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

class Profile : public test::ManagersTest {
 protected:
  Profile() : ManagersTest(test::HeadlessConfig(test::TestDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {}

  // What a fresh start would read back from disk.
  PreferenceStore Reread() { return PreferenceStore(app().prefs().path()); }
  void Preload() { ASSERT_TRUE(RunToEnd(gm->Preload())); }
};

TEST_F(Profile, FirstStartStoresTheDefaultsInDeclarationOrder) {
  Preload();
  EXPECT_EQ(Reread().GetString("_data"),
            R"({"sound":true,"vibrate":true,"BGM":false,"bonusLevel":false,"upgradeTutorial":true,)"
            R"("firstTutorial":true,"firstOpen":false,"canPrestige":false,"tutorialCount":0,"upgradeLevel":1,)"
            R"("usedSkin":0,"totalSkin":0,"prestige":0,"randomSkin":-1,"level":1,"money":100,"currentStreak":0,)"
            R"("lastClaimTime":"","lastChallengeDate":""})");
}

TEST_F(Profile, FirstOpenIsLoggedOnceWithoutParameters) {
  Preload();
  ASSERT_EQ(events().Named("velto_first_open").size(), 1u);
  EXPECT_TRUE(events().Named("velto_first_open")[0].params.empty());
  ASSERT_TRUE(RunToEnd(gm->Preload()));
  EXPECT_EQ(events().Named("velto_first_open").size(), 1u);
}

TEST_F(Profile, TutorialCountReachesDiskOnlyWithAnotherSave) {
  Preload();
  gm->SetTutorialCount(2);
  EXPECT_EQ(UserData::FromJson(Reread().GetString("_data"))->tutorialCount, 0);
  gm->SetMoney(350);
  const auto stored = UserData::FromJson(Reread().GetString("_data"));
  EXPECT_EQ(stored->tutorialCount, 2);
  EXPECT_EQ(stored->money, 350);
}

TEST_F(Profile, ListsUseOneKeyPerElement) {
  Preload();
  gm->dQuestID = {4, 0, 7};
  gm->SaveDQuestID();
  gm->dQuestClaim = {false, true, false};
  gm->SaveDClaim();
  auto& prefs = app().prefs();
  EXPECT_EQ(prefs.GetInt("SaveDQuestID0", -1), 4);
  EXPECT_EQ(prefs.GetInt("SaveDQuestID2", -1), 7);
  EXPECT_EQ(prefs.GetInt("SaveDClaimID1", -1), 1);
  EXPECT_EQ(prefs.GetInt("SaveSkinBought0", -1), 1);
  EXPECT_FALSE(prefs.HasKey("SaveSkinBought9"));
}

TEST_F(Profile, StoredBoolsReadTrueOnlyForOneAndSkinZeroIsAlwaysOwned) {
  auto& prefs = app().prefs();
  prefs.SetInt("SaveSkinBought0", 0);
  prefs.SetInt("SaveSkinBought3", 1);
  prefs.SetInt("SaveSkinBought4", 2);
  prefs.SetInt("SaveDClaimID0", 2);
  prefs.SetInt("SaveDClaimID1", -1);
  prefs.SetInt("SaveDQuestComplete2", 1);
  prefs.SetInt("SaveDQuestCurrent1", 17);
  Preload();
  EXPECT_EQ(gm->skinBought, (std::vector<bool>{true, false, false, true, false, false, false, false, false}));
  EXPECT_EQ(gm->dQuestClaim, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(gm->dQuestCompletion, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(gm->dQuestCurrent, (std::vector<int>{0, 17, 0}));
  EXPECT_EQ(prefs.GetInt("SaveSkinBought0", 0), 1);
}

TEST_F(Profile, PrefsExtDefaults) {
  EXPECT_TRUE(PrefsExt::GetBool("absent", true));
  EXPECT_FALSE(PrefsExt::GetBool("absent"));
  PrefsExt::SetBool("flag", true);
  EXPECT_TRUE(PrefsExt::GetBool("flag", false));
  EXPECT_EQ(app().prefs().GetInt("flag", 0), 1);
}

TEST_F(Profile, DatesRoundTripAndEmptyMeansNoneOrYesterday) {
  Preload();
  EXPECT_FALSE(gm->LastClaimTime().has_value());
  const auto before = app().prefs().saveCount();
  const auto challenge = gm->LastChallengeDate();
  gm->LastChallengeDate();
  EXPECT_EQ(app().prefs().saveCount(), before) << "reading a date must store nothing";
  const auto sinceYesterday = std::chrono::system_clock::now() - challenge;
  EXPECT_NEAR(std::chrono::duration<double>(sinceYesterday).count(), 86400.0, 5.0);

  const auto moment = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - 3h;
  gm->SetLastClaimTime(moment);
  ASSERT_TRUE(gm->LastClaimTime().has_value());
  EXPECT_EQ(*gm->LastClaimTime(), moment);
  gm->SetLastClaimTime(std::nullopt);
  EXPECT_EQ(UserData::FromJson(Reread().GetString("_data"))->lastClaimTime, "");
  EXPECT_FALSE(gm->LastClaimTime().has_value());

  gm->SetLastChallengeDate(moment);
  EXPECT_EQ(gm->LastChallengeDate(), moment);
}

struct LevelStep {
  int level;
  bool bonus;
  int expectedLevel;
  bool expectedBonus;
};

class LevelSchedule : public Profile, public ::testing::WithParamInterface<LevelStep> {};

TEST_P(LevelSchedule, AddLatestLevelFollowsTheBonusSchedule) {
  Preload();
  gm->SetLevel(GetParam().level);
  gm->SetBonusLevel(GetParam().bonus);
  gm->AddLatestLevel();
  EXPECT_EQ(gm->Level(), GetParam().expectedLevel);
  EXPECT_EQ(gm->BonusLevel(), GetParam().expectedBonus);
  const auto stored = UserData::FromJson(Reread().GetString("_data"));
  EXPECT_EQ(stored->level, GetParam().expectedLevel);
  EXPECT_EQ(stored->bonusLevel, GetParam().expectedBonus);
}

INSTANTIATE_TEST_SUITE_P(Steps, LevelSchedule,
                         ::testing::Values(LevelStep{1, false, 2, false}, LevelStep{2, false, 3, false},
                                           LevelStep{3, false, 3, true}, LevelStep{3, true, 4, false},
                                           LevelStep{5, false, 6, false}, LevelStep{8, false, 8, true},
                                           LevelStep{13, false, 13, true}, LevelStep{13, true, 14, false},
                                           LevelStep{150, false, 151, false}, LevelStep{158, false, 158, true}));

class CorruptProfile : public Profile, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptProfile, IsKeptAsideAndANewProfileStarts) {
  app().prefs().SetString("_data", GetParam());
  log::ClearRecent();
  Preload();
  EXPECT_EQ(gm->Money(), 100);
  EXPECT_EQ(gm->Level(), 1);
  EXPECT_EQ(app().prefs().GetString("_data_corrupt"), GetParam());
  EXPECT_TRUE(log::Contains("stored profile could not be read"));
}

INSTANTIATE_TEST_SUITE_P(Texts, CorruptProfile,
                         ::testing::Values("not json at all", "[1,2,3]", R"({"money":5000})",
                                           R"({"sound":true,"vibrate":"yes"})"));

TEST_F(Profile, UnknownMembersAreIgnored) {
  UserData stored;
  stored.money = 777;
  std::string text = stored.ToJson();
  text.insert(1, R"("extra":[1,2],)");
  app().prefs().SetString("_data", text);
  Preload();
  EXPECT_EQ(gm->Money(), 777);
}

}  // namespace
}  // namespace velto
