/*
 * Checks how the game manager's profile survives on disk: what a first start writes, what damaged
 * or out-of-range members turn into, and how dates are written and parsed. Most cases put text
 * under "_data" and call Preload() afterwards, because a value set later would not take part in
 * loading. Results are checked through gm in memory or through Reread(), which opens the file
 * again. Warnings count as results too, so cases clear the recent log just before the step they
 * judge. The StoredDateTime cases need no game and switch the process time zone instead, and the
 * last cases boot the whole game on a stored profile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "core/PrefsExt.h"
#include "platform/DataDirLock.h"
#include "platform/Log.h"
#include "support/CoreFixtures.h"
#include "support/GameFixture.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

class Profile : public test::ManagersTest {
 protected:
  // gtest sets current_test_info() before it constructs the fixture, so the folder can carry the
  // running test's name. For a parameterised test that name ends in the parameter's suffix, which
  // gives every parameter a name of its own.
  Profile() : ManagersTest(test::HeadlessConfig(test::TestDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {}

  // What a fresh start would read back from disk.
  PreferenceStore Reread() { return PreferenceStore(app().prefs().path()); }
  // An ASSERT inside a helper leaves only the helper, so after a failed preload the calling test
  // still runs on. Tests that must stop there assert RunToEnd themselves.
  void Preload() { ASSERT_TRUE(RunToEnd(gm->Preload())); }
};

// The raw text is compared, so member order, spacing and defaults all count, and a new member in
// UserData has to be added here. firstOpen reads false because the text is taken after Preload().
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
  // Must be an ASSERT: the next line indexes element 0, which would be undefined on an empty list.
  ASSERT_EQ(events().Named("velto_first_open").size(), 1u);
  EXPECT_TRUE(events().Named("velto_first_open")[0].params.empty());
  // Preloads again on the store the first pass left behind, so an event tied to starting rather
  // than to the stored profile would raise the count to 2.
  ASSERT_TRUE(RunToEnd(gm->Preload()));
  EXPECT_EQ(events().Named("velto_first_open").size(), 1u);
}

// SetTutorialCount changes memory alone, so the disk still says 0 after it. SetMoney writes the
// whole profile, and the pending 2 goes out together with the 350.
TEST_F(Profile, TutorialCountReachesDiskOnlyWithAnotherSave) {
  Preload();
  gm->SetTutorialCount(2);
  EXPECT_EQ(UserData::Read(Reread().GetString("_data")).profile.tutorialCount, 0);
  gm->SetMoney(350);
  const auto stored = UserData::Read(Reread().GetString("_data")).profile;
  EXPECT_EQ(stored.tutorialCount, 2);
  EXPECT_EQ(stored.money, 350);
}

// The element index is appended to the key, so the third quest id, 7, lands under "SaveDQuestID2".
// Bools are stored as the int 1. The fallback of -1 differs from the expected values, so a missing
// key cannot pass for a stored one.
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
  // The skin list has nine entries, 0 to 8, so index 9 would be one write past its end.
  EXPECT_FALSE(prefs.HasKey("SaveSkinBought9"));
}

// Only the int 1 reads as true: the 2 under skin 4 and the 2 and -1 under the claims come back
// false. Skin 0 is the exception, since a stored 0 is turned into true and the corrected 1 is
// written back to the store.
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

// PrefsExt takes no store argument, so the last line confirms that its writes reach the running
// app's store, with true kept as the int 1.
TEST_F(Profile, PrefsExtDefaults) {
  EXPECT_TRUE(PrefsExt::GetBool("absent", true));
  EXPECT_FALSE(PrefsExt::GetBool("absent"));
  PrefsExt::SetBool("flag", true);
  EXPECT_TRUE(PrefsExt::GetBool("flag", false));
  EXPECT_EQ(app().prefs().GetInt("flag", 0), 1);
}

// The two dates treat an empty text differently: the claim time has no value, while the challenge
// date reads as about 24 hours ago.
TEST_F(Profile, DatesRoundTripAndEmptyMeansNoneOrYesterday) {
  Preload();
  EXPECT_FALSE(gm->LastClaimTime().has_value());
  const auto before = app().prefs().saveCount();
  const auto challenge = gm->LastChallengeDate();
  gm->LastChallengeDate();
  EXPECT_EQ(app().prefs().saveCount(), before) << "reading a date must store nothing";
  const auto now = app().gameClock().Now();
  // One day is 86400 seconds. The 5 seconds of tolerance cover the time between the two clock
  // readings.
  EXPECT_NEAR(std::chrono::duration<double>(now - challenge).count(), 86400.0, 5.0);

  // The stored text holds whole seconds, so the moment is floored first; a fraction would be lost
  // on the way and the equality below would fail. Three hours back keeps it apart from the current
  // time.
  const auto moment = std::chrono::floor<std::chrono::seconds>(now) - 3h;
  gm->SetLastClaimTime(moment);
  ASSERT_TRUE(gm->LastClaimTime().has_value());
  EXPECT_EQ(*gm->LastClaimTime(), moment);
  // Clearing the claim time stores an empty text, the same state a new profile starts in.
  gm->SetLastClaimTime(std::nullopt);
  EXPECT_EQ(UserData::Read(Reread().GetString("_data")).profile.lastClaimTime, "");
  EXPECT_FALSE(gm->LastClaimTime().has_value());

  gm->SetLastChallengeDate(moment);
  EXPECT_EQ(gm->LastChallengeDate(), moment);
}

// One call of AddLatestLevel(): the level and bonus flag before it, and the pair expected after
// it.
struct LevelStep {
  int level;
  bool bonus;
  int expectedLevel;
  bool expectedBonus;
};

class LevelSchedule : public Profile, public ::testing::WithParamInterface<LevelStep> {};

// The result is checked in the manager and on disk, because AddLatestLevel() has to save by
// itself; no other setter runs after it.
TEST_P(LevelSchedule, AddLatestLevelFollowsTheBonusSchedule) {
  Preload();
  gm->SetLevel(GetParam().level);
  gm->SetBonusLevel(GetParam().bonus);
  gm->AddLatestLevel();
  EXPECT_EQ(gm->Level(), GetParam().expectedLevel);
  EXPECT_EQ(gm->BonusLevel(), GetParam().expectedBonus);
  const auto stored = UserData::Read(Reread().GetString("_data")).profile;
  EXPECT_EQ(stored.level, GetParam().expectedLevel);
  EXPECT_EQ(stored.bonusLevel, GetParam().expectedBonus);
}

// A bonus round comes between two levels without using up a number: from 3 without the flag the
// level stays 3 and the flag goes on, and from 3 with the flag it moves to 4 and the flag goes
// off. The listed levels that lead to a bonus end in 3 or 8, while 2, 5 and 150 just count up.
INSTANTIATE_TEST_SUITE_P(Steps, LevelSchedule,
                         ::testing::Values(LevelStep{1, false, 2, false}, LevelStep{2, false, 3, false},
                                           LevelStep{3, false, 3, true}, LevelStep{3, true, 4, false},
                                           LevelStep{5, false, 6, false}, LevelStep{8, false, 8, true},
                                           LevelStep{13, false, 13, true}, LevelStep{13, true, 14, false},
                                           LevelStep{150, false, 151, false}, LevelStep{158, false, 158, true}));

TEST_F(Profile, UnknownMembersAreIgnored) {
  UserData stored;
  stored.money = 777;
  std::string text = stored.ToJson();
  // Position 1 is right behind the opening brace, and the trailing comma joins the extra member to
  // the ones that follow, so the text stays valid JSON.
  text.insert(1, R"("extra":[1,2],)");
  app().prefs().SetString("_data", text);
  Preload();
  EXPECT_EQ(gm->Money(), 777);
}

// A stored profile as this build writes it, with one member's JSON replaced (or, with an
// empty value, removed).
std::string StoredWith(const std::string& member, const std::string& value) {
  // These values differ from the defaults (level 1, money 100, prestige 0), so a test can tell a
  // kept profile from a fresh one. firstOpen is off so that loading it must not log a first open.
  UserData u;
  u.level = 42;
  u.money = 98765;
  u.prestige = 3;
  u.firstOpen = false;
  auto doc = nlohmann::ordered_json::parse(u.ToJson());
  // An empty text is not valid JSON, so it is free to mean removal. Other values are parsed, so a
  // string needs its own quotes, as in "yes" with the quotes included.
  if (value.empty())
    doc.erase(member);
  else
    doc[member] = nlohmann::ordered_json::parse(value);
  return doc.dump();
}

// The last field separates two kinds of damage: an absent member takes its default silently, while
// one of the wrong type is reported.
struct MemberCase {
  const char* name;
  const char* member;
  const char* value;  // JSON; empty removes the member
  bool warns;
};

class DamagedMember : public Profile, public ::testing::WithParamInterface<MemberCase> {};

// Level, money and prestige stand for the rest of the profile, so no case here may damage one of
// those three.
TEST_P(DamagedMember, OnlyThatMemberFallsBackAndTheRestIsKept) {
  app().prefs().SetString("_data", StoredWith(GetParam().member, GetParam().value));
  log::ClearRecent();
  Preload();
  EXPECT_EQ(gm->Level(), 42);
  EXPECT_EQ(gm->Money(), 98765);
  EXPECT_EQ(gm->Prestige(), 3);
  EXPECT_TRUE(events().Named("velto_first_open").empty()) << "a kept profile is not a first open";
  const auto lines = log::Recent();
  const bool warned = std::any_of(lines.begin(), lines.end(), [](const log::Line& l) {
    // The name is searched together with its quotes, so an ordinary word such as sound elsewhere
    // in a message does not count as naming the member.
    return l.level == log::Level::Warning && l.text.find(std::string("\"") + GetParam().member + "\"") != std::string::npos;
  });
  EXPECT_EQ(warned, GetParam().warns);
  EXPECT_FALSE(log::Contains("could not be read"));
}

INSTANTIATE_TEST_SUITE_P(
    Members, DamagedMember,
    ::testing::Values(MemberCase{"MissingSound", "sound", "", false},
                      MemberCase{"MissingDate", "lastChallengeDate", "", false},
                      MemberCase{"TextForBool", "vibrate", R"("yes")", true},
                      MemberCase{"FractionForInt", "totalSkin", "2.5", true},
                      MemberCase{"ObjectForText", "lastClaimTime", R"({"at":1})", true},
                      MemberCase{"NullForInt", "currentStreak", "null", true},
                      MemberCase{"ArrayForBool", "BGM", "[true]", true}),
    test::CaseName());

// The default of vibrate is true, so the text "no" must give true: it is rejected for its type,
// not interpreted.
TEST_F(Profile, ADamagedMemberKeepsItsDefault) {
  app().prefs().SetString("_data", StoredWith("vibrate", R"("no")"));
  Preload();
  EXPECT_TRUE(gm->Vibrate());
  EXPECT_EQ(gm->Level(), 42);
}

// The stored value is JSON text rather than an int because some cases, such as 10000000000, do not
// fit an int.
struct RangeCase {
  const char* name;
  const char* member;
  const char* stored;
  int expected;
};

class StoredRange : public Profile, public ::testing::WithParamInterface<RangeCase> {};

// Reads the int member back through the game manager's property of that name.
int ReadBack(GameManager& gm, const std::string& member) {
  // A name without a line here falls through to CurrentStreak(), so a new RangeCase for another
  // member needs its own line or it checks the wrong value.
  if (member == "upgradeLevel") return gm.UpgradeLevel();
  if (member == "level") return gm.Level();
  if (member == "usedSkin") return gm.SkinUsed();
  if (member == "randomSkin") return gm.RandomSkin();
  if (member == "totalSkin") return gm.TotalSkin();
  if (member == "prestige") return gm.Prestige();
  if (member == "money") return gm.Money();
  if (member == "tutorialCount") return gm.TutorialCount();
  return gm.CurrentStreak();
}

// Clamping one member must leave the others alone. Level and money serve as witnesses, each
// skipped when it is itself the member under test.
TEST_P(StoredRange, IsClampedWithAWarningNamingTheMember) {
  app().prefs().SetString("_data", StoredWith(GetParam().member, GetParam().stored));
  log::ClearRecent();
  Preload();
  EXPECT_EQ(ReadBack(*gm, GetParam().member), GetParam().expected);
  EXPECT_TRUE(log::Contains(std::string("\"") + GetParam().member + "\""));
  const std::string member = GetParam().member;
  if (member != "level") {
    EXPECT_EQ(gm->Level(), 42);
  }
  if (member != "money") {
    EXPECT_EQ(gm->Money(), 98765);
  }
}

// Out-of-range values go to the nearest bound, not to the default: upgradeLevel 27 becomes 26 and
// usedSkin 9 becomes 8. The money cases guard against narrowing before the clamp.
// 18446744073709551615 fits only an unsigned 64-bit number; read as signed it would be -1 and end
// at 0 instead of INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Members, StoredRange,
    ::testing::Values(RangeCase{"UpgradeZero", "upgradeLevel", "0", 1},
                      RangeCase{"UpgradeNegative", "upgradeLevel", "-2147483648", 1},
                      RangeCase{"UpgradePastZ", "upgradeLevel", "27", 26},
                      RangeCase{"LevelLowest", "level", "-2147483648", 1},
                      RangeCase{"LevelZero", "level", "0", 1},
                      RangeCase{"SkinPastTheList", "usedSkin", "9", 8},
                      RangeCase{"SkinNegative", "usedSkin", "-1", 0},
                      RangeCase{"RandomSkinPastTheList", "randomSkin", "40", 8},
                      RangeCase{"RandomSkinBelowNone", "randomSkin", "-7", -1},
                      RangeCase{"BoughtMoreThanExist", "totalSkin", "12", 9},
                      RangeCase{"PrestigeNegative", "prestige", "-1", 0},
                      RangeCase{"MoneyNegative", "money", "-5", 0},
                      RangeCase{"MoneyBeyond32Bits", "money", "10000000000", INT_MAX},
                      RangeCase{"MoneyBeyond64Bits", "money", "18446744073709551615", INT_MAX},
                      RangeCase{"StreakNegative", "currentStreak", "-3", 0},
                      RangeCase{"StreakPastTheWeek", "currentStreak", "9", 6},
                      RangeCase{"TutorialNegative", "tutorialCount", "-1", 0}),
    test::CaseName());

// The bounds themselves are legal, so values placed exactly on them must load unchanged and
// without a message. This catches a clamp that compares one too tightly.
TEST_F(Profile, ValuesInsideTheirRangesLoadWithoutWarnings) {
  UserData u;
  u.upgradeLevel = 26;
  u.usedSkin = 8;
  u.randomSkin = -1;
  u.prestige = INT_MAX;
  u.money = INT_MAX;
  u.level = INT_MAX;
  app().prefs().SetString("_data", u.ToJson());
  log::ClearRecent();
  Preload();
  EXPECT_EQ(gm->UpgradeLevel(), 26);
  EXPECT_EQ(gm->SkinUsed(), 8);
  EXPECT_EQ(gm->Prestige(), INT_MAX);
  EXPECT_EQ(gm->Money(), INT_MAX);
  EXPECT_EQ(gm->Level(), INT_MAX);
  EXPECT_FALSE(log::Contains("Stored profile"));
}

// Adding 1 to INT_MAX would overflow a signed int, which is undefined. 2147483647 ends in 7,
// unlike the bonus levels listed above, so the call meets the plain increment and has to stop
// there.
TEST_F(Profile, TheLevelCounterStopsAtTheLargestLevel) {
  Preload();
  gm->SetLevel(INT_MAX);
  gm->AddLatestLevel();
  EXPECT_EQ(gm->Level(), INT_MAX);
}

class NotAProfile : public Profile, public ::testing::WithParamInterface<const char*> {};

// When the text as a whole is unusable, the player starts with the defaults (money 100, level 1),
// but the old text is kept unchanged under a numbered key.
TEST_P(NotAProfile, IsKeptAsideWithAWarningAndANewProfileStarts) {
  app().prefs().SetString("_data", GetParam());
  log::ClearRecent();
  Preload();
  EXPECT_EQ(gm->Money(), 100);
  EXPECT_EQ(gm->Level(), 1);
  EXPECT_EQ(app().prefs().GetString("_data_corrupt1"), GetParam());
  EXPECT_TRUE(log::Contains("_data_corrupt1"));
}

// Three kinds of text fail here: broken JSON, including an object cut off before its brace, valid
// JSON that is not an object, and bytes that are not UTF-8. The last must also survive the copy
// byte for byte.
INSTANTIATE_TEST_SUITE_P(Texts, NotAProfile,
                         ::testing::Values("not json at all", "[1,2,3]", "null", "5", R"("a text")", "{\"level\":4",
                                           "\xff\xfe"));

// The key holds an int instead of a string, so reading it as a string alone would miss it. Its
// copy is kept as the text "5".
TEST_F(Profile, AProfileStoredAsANumberIsKeptAsideWithAWarning) {
  app().prefs().SetInt("_data", 5);
  log::ClearRecent();
  Preload();
  EXPECT_EQ(gm->Level(), 1);
  EXPECT_EQ(app().prefs().GetString("_data_corrupt1"), "5");
  EXPECT_TRUE(log::Contains("_data_corrupt1"));
  EXPECT_FALSE(Reread().GetString("_data").empty()) << "the new profile replaces the number on disk";
}

TEST_F(Profile, EachSetAsideCopyKeepsItsOwnNumber) {
  auto& prefs = app().prefs();
  for (const char* damaged : {"first", "second", "third"}) {
    prefs.SetString("_data", damaged);
    // Each pass preloads on the damaged text just set, so the copy from this pass has to take the
    // next free number and leave the earlier ones untouched.
    ASSERT_TRUE(RunToEnd(gm->Preload()));
  }
  EXPECT_EQ(prefs.GetString("_data_corrupt1"), "first");
  EXPECT_EQ(prefs.GetString("_data_corrupt2"), "second");
  EXPECT_EQ(prefs.GetString("_data_corrupt3"), "third");
  // The copies are on disk with the fresh profile, not only in memory.
  EXPECT_EQ(Reread().GetString("_data_corrupt3"), "third");
}

// After eight damaged profiles copies 4 to 8 remain, which is five. The numbers keep rising and
// are not reused, so the highest number is the newest copy.
TEST_F(Profile, OnlyTheLastFewCopiesAreKept) {
  auto& prefs = app().prefs();
  for (int i = 1; i <= 8; ++i) {
    prefs.SetString("_data", "damaged " + std::to_string(i));
    ASSERT_TRUE(RunToEnd(gm->Preload()));
  }
  EXPECT_FALSE(prefs.HasKey("_data_corrupt3"));
  EXPECT_EQ(prefs.GetString("_data_corrupt4"), "damaged 4");
  EXPECT_EQ(prefs.GetString("_data_corrupt8"), "damaged 8");
}

TEST_F(Profile, ProgressThatCannotBeSavedStaysAndIsSavedAtTheNextChance) {
  Preload();
  gm->SetLevel(7);
  const std::string file = app().prefs().path();
  std::filesystem::remove(file);
  // A directory that is not empty stands where the file belongs, so a save cannot put a file
  // there. Unlike a change of permissions, this also stops a process running as root.
  std::filesystem::create_directories(std::filesystem::path(file) / "blocked");  // as a full disk refuses
  log::ClearRecent();
  gm->SetMoney(4321);
  gm->SetLevel(8);
  EXPECT_TRUE(app().prefs().lastSaveFailed());
  EXPECT_TRUE(log::Contains("kept in memory"));
  EXPECT_EQ(gm->Money(), 4321);

  // remove_all is needed because the directory has content; a plain remove would refuse it.
  std::filesystem::remove_all(file);
  // Any later save writes the whole profile, so changing the sound also brings the money and level
  // from the failed saves to disk.
  gm->SetSound(false);
  EXPECT_FALSE(app().prefs().lastSaveFailed());
  const UserData stored = UserData::Read(Reread().GetString("_data")).profile;
  EXPECT_EQ(stored.money, 4321);
  EXPECT_EQ(stored.level, 8);
  EXPECT_FALSE(stored.sound);
}

// ---------------------------------------------------------------- one game per folder

TEST_F(Profile, ASecondGameOnTheFolderExitsWithAMessageAndTheFirstKeepsItsProfile) {
  Preload();
  gm->SetLevel(42);
  gm->SetMoney(98765);
  // Runs while this test's app still uses the same folder. The child asks for level 3, so if it
  // got as far as saving, the stored 42 would be gone.
  const auto [status, output] = test::RunCommand(std::string(VELTO_EXECUTABLE) + " --headless --frames 30 --level 3 --data-dir " +
                                           app().config().dataDir);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("already running"), std::string::npos) << output;
  const UserData stored = UserData::Read(Reread().GetString("_data")).profile;
  EXPECT_EQ(stored.level, 42);
  EXPECT_EQ(stored.money, 98765);
  // The first game must still be able to save after the second has exited.
  gm->SetMoney(5);
  EXPECT_FALSE(app().prefs().lastSaveFailed());
}

// ---------------------------------------------------------------- date-times

// Runs a block with the process in another time zone (POSIX rules, no zone files needed).
class InTimeZone {
 public:
  explicit InTimeZone(const char* zone) {
    // The old value is copied into a string, because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ now; some conversions, such as localtime_r, need not
    // look at it themselves.
    tzset();
  }
  ~InTimeZone() {
    // A variable that was unset is removed again rather than set to an empty text, which the C
    // library would take as UTC.
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// POSIX counts offsets westwards, so CET-1 lies one hour ahead of UTC. Summer time runs from the
// last Sunday in March to the last Sunday in October, ending at 3:00 local time.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

DateTime Utc(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // timegm reads the fields as UTC whatever TZ says. mktime would use the zone under test and
  // shift the expected moment with it.
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

// 22:05 UTC in winter is 23:05 at +01:00, and 09:30 UTC in summer is 11:30 at +02:00, so the
// offset follows the date and not the time of the run.
TEST(StoredDateTime, IsWrittenInIsoFormWithTheUtcOffset) {
  InTimeZone zone(kBerlin);
  const std::string winter = UserData::FormatDateTime(Utc(2026, 12, 23, 22, 5));
  const std::string summer = UserData::FormatDateTime(Utc(2026, 7, 1, 9, 30));
  EXPECT_EQ(winter, "2026-12-23T23:05:00+01:00");
  EXPECT_EQ(summer, "2026-07-01T11:30:00+02:00");
}

TEST(StoredDateTime, TheRepeatedAutumnHourReadsBackExactly) {
  InTimeZone zone(kBerlin);
  // 00:30 and 01:30 UTC on 25 Oct 2026 are both 02:30 on a Berlin clock.
  for (const DateTime moment : {Utc(2026, 10, 25, 0, 30), Utc(2026, 10, 25, 1, 30)}) {
    // The offset is what tells the two moments apart: the first is written as 02:30 with +02:00,
    // the second as 02:30 with +01:00.
    const auto back = UserData::ParseDateTime(UserData::FormatDateTime(moment));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, moment) << UserData::FormatDateTime(moment);
  }
}

TEST(StoredDateTime, AChangeOfZoneKeepsTheMoment) {
  const DateTime moment = Utc(2026, 3, 1, 12, 0);
  std::string text;
  {
    // The inner scope has to end before the second zone is set, since its destructor puts the old
    // TZ back.
    InTimeZone zone(kBerlin);
    text = UserData::FormatDateTime(moment);
  }
  InTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(UserData::ParseDateTime(text), moment);
}

// A text without an offset is taken in the current zone, so 23:05 on a Berlin winter clock is
// 22:05 UTC. With an offset the zone plays no part: 05:00 at -04:30 is 09:30 UTC.
TEST(StoredDateTime, TheOlderLocalFormStillReads) {
  InTimeZone zone(kBerlin);
  EXPECT_EQ(UserData::ParseDateTime("2026-12-23 23:05:00"), Utc(2026, 12, 23, 22, 5));
  EXPECT_EQ(UserData::ParseDateTime("2026-07-01T09:30:00Z"), Utc(2026, 7, 1, 9, 30));
  EXPECT_EQ(UserData::ParseDateTime("2026-07-01T05:00:00-04:30"), Utc(2026, 7, 1, 9, 30));
}

// The C time functions would roll a date such as 30 February over into March, so the fields need
// range checks of their own. Trailing text, missing seconds and an oversized year are refused as
// well.
TEST(StoredDateTime, DamagedTextsReadAsNoValue) {
  for (const char* text : {"", "yesterday", "2026-13-01T00:00:00+01:00", "2026-02-30 10:00:00",
                           "2026-01-01T25:00:00Z", "2026-01-01T10:00:00+25:00", "2026-01-01T10:00:00+01:00 extra",
                           "2026-01-01T10:00", "99999999999-01-01T00:00:00Z"})
    EXPECT_FALSE(UserData::ParseDateTime(text).has_value()) << text;
}

// The member has the right JSON type, so the damage shows only when the text is parsed as a date.
// It then counts as no claim at all, and the rest of the profile stays.
TEST_F(Profile, AStoredDateThatCannotBeReadCountsAsNever) {
  app().prefs().SetString("_data", StoredWith("lastClaimTime", R"("not a date")"));
  Preload();
  EXPECT_FALSE(gm->LastClaimTime().has_value());
  EXPECT_EQ(gm->Level(), 42);
}

// ---------------------------------------------------------------- the whole game

class StoredProfileGame : public test::GameTest {
 protected:
  // The "game-" prefix keeps these folders apart from those of the Profile tests.
  StoredProfileGame()
      : GameTest(test::HeadlessConfig(test::TestDataDir(
            std::string("game-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()))) {}
};

TEST_F(StoredProfileGame, AnUpgradeLevelOfZeroStartsAtLetterAWithAWarning) {
  // The store is filled before Boot(), so that the game starts from this profile.
  app().prefs().SetString("_data", StoredWith("upgradeLevel", "0"));
  log::ClearRecent();
  Boot();
  EXPECT_EQ(gm().UpgradeLevel(), 1);
  // The ball's text index counts from 0 while the upgrade level counts from 1, so the clamped
  // level 1 shows index 0.
  EXPECT_EQ(playerBall().currText, 0);
  EXPECT_TRUE(log::Contains("\"upgradeLevel\""));
  EXPECT_EQ(gm().Level(), 42);
}

TEST_F(StoredProfileGame, AProfileMissingOneMemberKeepsLevelAndCoins) {
  app().prefs().SetString("_data", StoredWith("canPrestige", ""));
  Boot();
  EXPECT_EQ(gm().Level(), 42);
  EXPECT_EQ(gm().Money(), 98765);
}

}  // namespace
}  // namespace velto
