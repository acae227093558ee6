// The daily rewards and challenges on the booted game, on a clock the test moves: a week
// of logins with a missed day, a clock set back and a renewal at midnight, challenges
// counted by the real callers (the menu's upgrade, a won and a lost run), claims and
// their coin flies, and damaged stored state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/services/LocalAdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "gameplay/Alphabet.h"
#include "support/GameFixture.h"
#include "ui/UIMenu.h"
#include "ui/rewards/ChallengeButton.h"
#include "ui/rewards/UIDaily.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

// A zone half an hour off whole hours and with no daylight saving, so a day that is
// reckoned in UTC instead of locally shows.
constexpr const char* kZone = "XST-5:30";

GameClock::Moment Local(int y, int mo, int d, int h, int mi = 0) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// The game starts on Monday 2 March 2026 at 09:00 local time.
AppConfig MondayMorning() {
  setenv("TZ", kZone, 1);
  tzset();
  AppConfig config = test::HeadlessConfig();
  config.clockStart = Local(2026, 3, 2, 9);
  return config;
}

class Daily : public test::GameTest {
 protected:
  Daily() : GameTest(MondayMorning()) {}
  ~Daily() override {
    unsetenv("TZ");
    tzset();
  }
  // The page's labels are read in Chinese, the language they were first written in.
  test::SpokenLanguage chinese_{"zh"};

  UIDaily& daily() { return *ui().uiDaily; }
  ChallengeButton& row(int slot) { return *daily().challengeButton[static_cast<std::size_t>(slot)]; }
  std::string Text(const Ref<ui::Label>& label) { return label ? label->text : "<none>"; }
  bool Shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
  int Count(const std::string& event) { return static_cast<int>(events().Named(event).size()); }
  bool Settled(UISTATE state) { return ui().currState == state && Idle(); }

  // Moves the game's clock and lets the once-a-second poll see it.
  void Shift(std::chrono::seconds by) {
    app().gameClock().Shift(by);
    app().RunSeconds(1.1);
  }
  void OpenDaily() {
    ASSERT_TRUE(Tap(ui().mainMenu, "Daily"));
    ASSERT_TRUE(app().RunUntil([&] { return Settled(UISTATE::DAILY); }, 2.0));
  }
  void CloseDaily() {
    PressBack();
    ASSERT_TRUE(app().RunUntil([&] { return Settled(UISTATE::MENU); }, 2.0));
  }
  void ToPage(int page, const char* tab) {
    if (daily().page != page) {
      ASSERT_TRUE(Tap(ui().daily, tab));
    }
    app().RunSeconds(UIDaily::kPageSeconds + 0.1);
    ASSERT_EQ(daily().page, page);
  }
  // Taps a day or a claim button and waits for its coins to land.
  void Claim(const std::string& button) {
    ASSERT_TRUE(Tap(ui().daily, button)) << button << " cannot be tapped";
    app().RunSeconds(1.3);
  }
  // Sets today's challenge kinds (as the draw would) and their rows up.
  void Draw(int kind0, int kind1, int kind2) {
    gm().dQuestID = {kind0, kind1, kind2};
    gm().SaveDQuestID();
    daily().SetChallengeData(false);
  }
  // Ends the run of the loaded stage as the ball would, then lets the player tap through
  // the result screens (declining videos) back to the menu; true if the popup showed.
  // `atFinish` sets up the ball and the run as they stand when it ends.
  bool EndRun(bool win, const std::function<void()>& atFinish = {}) {
    ui().UIState(UISTATE::INGAME, 0);
    EXPECT_TRUE(app().RunUntil([&] { return Settled(UISTATE::INGAME); }, 2.0));
    if (atFinish) atFinish();
    gm().FinishGame(win, 0);
    GamePilot pilot(app(), {});
    bool popup = false;
    for (int frame = 0; frame < 60 * 30 && !(Settled(UISTATE::MENU) && !gm().IsFinishing()); ++frame) {
      pilot.Update();
      app().Frame();
      popup = popup || Shown(ui().challengeDone);
    }
    EXPECT_TRUE(Settled(UISTATE::MENU)) << "the run did not come back to the menu";
    return popup;
  }
};

TEST_F(Daily, AWeekOfLoginsAndChallengesEndsOnTheExactBalance) {
  BootToMenu();
  int expected = 100;
  EXPECT_EQ(gm().LastChallengeDate(), Local(2026, 3, 2, 0)) << "a new profile's challenges are drawn at boot";
  app().RunSeconds(1.1);
  EXPECT_TRUE(Shown(ui().uiMenu->notifDaily)) << "the poll shows the first login reward waiting";

  // Monday: the first login, an upgrade that completes today's first challenge, a win.
  Draw(2, 0, 0);
  OpenDaily();
  EXPECT_EQ(Text(daily().nextReward), "获取奖励");
  const auto dayOne = GamePilot::ButtonCentre(*ui().daily, "Day1");
  ASSERT_TRUE(dayOne);
  for (int press = 0; press < 2; ++press) {  // a double tap
    app().input().PointerDown(dayOne->x, dayOne->y);
    app().Frame();
    app().input().PointerUp(dayOne->x, dayOne->y);
    app().Frame();
  }
  daily().ClaimReward(0);  // and a second claim before the poll has closed the day
  app().RunSeconds(1.3);
  expected += 1000;
  EXPECT_EQ(gm().Money(), expected);
  EXPECT_EQ(Count("claim_daily_login"), 1);
  EXPECT_EQ(Text(daily().playerCoin), std::to_string(expected));
  EXPECT_TRUE(Text(daily().nextReward).starts_with("下次奖励:23:59:5")) << Text(daily().nextReward);
  CloseDaily();

  ASSERT_TRUE(Tap(ui().mainMenu, "Upgrade"));
  expected -= 400;
  EXPECT_TRUE(Shown(ui().challengeDone)) << "the popup comes the moment the challenge is done";
  app().RunSeconds(3.5);
  EXPECT_FALSE(Shown(ui().challengeDone)) << "its animation hides it again";
  EndRun(true);
  expected += 100;
  EXPECT_EQ(gm().dQuestCurrent[1], 100) << "the paid win counts for the coins challenge";
  EXPECT_EQ(gm().dQuestCurrent[2], 1) << "a win without a revive counts";

  OpenDaily();
  ToPage(1, "ChallengesTab");
  EXPECT_TRUE(Shown(row(0).claimed));
  EXPECT_EQ(Count("daily_challenge_completed"), 1);
  Claim("Claim1");
  daily().challengeButton[0]->Claim();  // claimed already: nothing
  expected += 1000;
  EXPECT_EQ(gm().Money(), expected);
  EXPECT_EQ(Count("claim_challenge"), 1);
  EXPECT_FALSE(gm().IsQuestComplete);
  CloseDaily();

  // Tuesday 10:00: new challenges, the second login, a loss that completes the coins one.
  Shift(25h);
  EXPECT_EQ(gm().LastChallengeDate(), Local(2026, 3, 3, 0));
  EXPECT_EQ(gm().dQuestCurrent, (std::vector<int>{0, 0, 0})) << "yesterday's progress is gone";
  EXPECT_FALSE(gm().dQuestClaim[0]);
  Draw(0, 0, 2);
  gm().dQuestCurrent[1] = 950;
  gm().SaveDQuestCurrent();
  OpenDaily();
  ToPage(0, "LoginTab");
  Claim("Day2");
  expected += 2500;
  CloseDaily();
  EXPECT_TRUE(EndRun(false)) << "the lose screen's coins complete the challenge and raise the popup";
  expected += 50;
  EXPECT_EQ(gm().dQuestCurrent[1], 1000);
  OpenDaily();
  ToPage(1, "ChallengesTab");
  Claim("Claim2");
  expected += 1500;
  EXPECT_EQ(gm().Money(), expected);

  // Wednesday 16:00, 30 hours on: the streak goes on.
  Shift(30h);
  ToPage(0, "LoginTab");
  Claim("Day3");
  expected += 5000;
  EXPECT_EQ(gm().CurrentStreak(), 3);
  const auto wednesday = gm().LastChallengeDate();
  EXPECT_EQ(wednesday, Local(2026, 3, 4, 0));

  // The clock set back to Monday: nothing to claim, nothing renewed, until it comes back.
  Shift(-50h);
  EXPECT_FALSE(daily().canClaimReward);
  EXPECT_FALSE(daily().dailyBtns[3]->IsInteractable());
  EXPECT_TRUE(Text(daily().nextReward).starts_with("下次奖励:01:59:")) << "74 hours left shows as their hours of the day";
  daily().ClaimReward(3);
  EXPECT_EQ(gm().LastChallengeDate(), wednesday);
  Shift(50h);
  EXPECT_FALSE(daily().canClaimReward);

  // Friday 17:00, 49 hours after the last claim: the streak is lost, day 1 again at once.
  Shift(49h);
  EXPECT_EQ(gm().CurrentStreak(), 0);
  EXPECT_FALSE(gm().LastClaimTime());
  for (const auto& mark : daily().claimed) EXPECT_FALSE(Shown(mark)) << "the week's marks are gone";
  EXPECT_EQ(gm().LastChallengeDate(), Local(2026, 3, 6, 0));
  Claim("Day1");
  expected += 1000;

  // Left open over midnight: the challenges renew within a second of it.
  const auto now = app().gameClock().Now();
  // Rounded up, so the clock lands 1 to 2 s before midnight whatever fraction of a second
  // the run so far has left on it.
  app().gameClock().Shift(std::chrono::ceil<std::chrono::seconds>(GameClock::StartOfNextLocalDay(now) - now) - 2s);
  app().RunSeconds(1.0);
  EXPECT_EQ(gm().LastChallengeDate(), Local(2026, 3, 6, 0));
  app().RunSeconds(2.2);
  EXPECT_EQ(gm().LastChallengeDate(), Local(2026, 3, 7, 0));
  EXPECT_TRUE(Text(daily().nextChallenge).starts_with("23:59:5")) << Text(daily().nextChallenge);

  EXPECT_EQ(gm().Money(), expected);
  EXPECT_EQ(expected, 11850);
  EXPECT_EQ(UserData::Load().money, expected) << "the stored profile holds the same balance";
  EXPECT_EQ(Count("claim_daily_login"), 4);
}

TEST_F(Daily, EachDayOfTheWeekPaysItsCoinsAndDaySevenStartsANewWeek) {
  BootToMenu();
  OpenDaily();
  for (int day = 0; day < 7; ++day) {
    if (day > 0) Shift(25h);
    SCOPED_TRACE("day " + std::to_string(day + 1));
    ASSERT_TRUE(daily().canClaimReward);
    const int before = gm().Money();
    Claim("Day" + std::to_string(day + 1));
    EXPECT_EQ(gm().Money() - before, UIDaily::kLoginCoins[static_cast<std::size_t>(day)]);
    EXPECT_TRUE(Shown(daily().claimed[static_cast<std::size_t>(day)]));
  }
  EXPECT_EQ(gm().CurrentStreak(), 0);
  CloseDaily();
  OpenDaily();
  for (const auto& mark : daily().claimed) EXPECT_FALSE(Shown(mark)) << "a new week shows no marks";
  EXPECT_FALSE(daily().dailyBtns[0]->IsInteractable()) << "day 1 waits its 24 hours";
  Shift(24h);
  EXPECT_TRUE(daily().dailyBtns[0]->IsInteractable());
}

TEST_F(Daily, ClaimsDuringACoinFlyPayEachOnceAndTheBackKeyWaitsForIt) {
  BootToMenu();
  Draw(2, 0, 0);
  gm().dQuestCurrent[0] = 1;  // the upgrade challenge is met
  OpenDaily();
  ASSERT_TRUE(Shown(row(0).claimed)) << "the refresh found the challenge completed";
  const int before = gm().Money();
  ASSERT_TRUE(Tap(ui().daily, "Day1"));
  ASSERT_TRUE(Shown(ui().raycast)) << "the coin fly holds the input blocker";
  PressBack();
  row(0).Claim();  // a claim that gets past the blocker
  row(0).Claim();
  app().RunSeconds(0.2);
  EXPECT_EQ(ui().currState, UISTATE::DAILY) << "the back key waits while the coins fly";
  app().RunSeconds(1.5);
  EXPECT_FALSE(Shown(ui().raycast)) << "the last coin takes the blocker down";
  EXPECT_EQ(gm().Money(), before + 1000 + 1000);
  EXPECT_EQ(Text(daily().playerCoin), std::to_string(before + 2000)) << "the later fly lands last, on the total";
  EXPECT_EQ(UserData::Load().money, before + 2000);
  CloseDaily();
}

TEST_F(Daily, TheTabsSlideEachPageOnceAndTheCardSettlesOnTheOther) {
  BootToMenu();
  OpenDaily();
  daily().Challenge();
  daily().Challenge();  // a second tap while the pages slide
  daily().Reward();
  app().RunSeconds(UIDaily::kPageSeconds + 0.1);
  EXPECT_EQ(daily().page, 1);
  EXPECT_TRUE(daily().canClick);
  EXPECT_EQ(daily().containerSkin[0]->anchoredPosition(), Vec2(-UIDaily::kPageShift, 0.0f));
  EXPECT_EQ(daily().containerSkin[1]->anchoredPosition(), Vec2(0.0f));
  EXPECT_TRUE(daily().reward->IsInteractable());
  EXPECT_FALSE(daily().challenge->IsInteractable());
  EXPECT_EQ(Count("button_click"), 2) << "the screen's refresh (daily_login) and one switch of the tab";
}

TEST_F(Daily, StoredChallengeKindsOutsideTheirPoolsAreClampedWithAWarning) {
  UserData profile = UserData::Load();
  profile.lastChallengeDate = UserData::FormatDateTime(Local(2026, 3, 2, 0));  // drawn today already
  profile.Save();
  app().prefs().SetInt("SaveDQuestID0", 9);
  app().prefs().SetInt("SaveDQuestID1", -2);
  app().prefs().SetInt("SaveDQuestID2", 1);
  log::ClearRecent();
  BootToMenu();
  EXPECT_EQ(gm().dQuestID, (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(app().prefs().GetInt("SaveDQuestID0", -1), 3) << "the clamped kind is stored";
  int warnings = 0;
  for (const auto& line : log::Recent())
    if (line.text.find("Daily challenge slot") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(Text(row(0).description[0]), daily().challenge1.back().mission);
}

// The first number a mission names, or 1 when it names none ("Win a level").
int TargetIn(const std::string& mission) {
  const auto digit = std::find_if(mission.begin(), mission.end(), [](unsigned char c) { return std::isdigit(c); });
  return digit == mission.end() ? 1 : std::stoi(std::string(digit, mission.end()));
}

// Every challenge of the three pools, as the daily screen is built: its text names its
// requirement and what counts, the event it names adds one step (or the coins paid) to
// its slot through the real caller, and the look-alike event the text rules out adds none.
class ChallengeTexts : public Daily {
 protected:
  // The missions are checked for the words of their English texts.
  test::SpokenLanguage english_{"en"};
  enum class Event { Win, WinAsL, WinAsM, WinAsY, WinAsZ, RevivedWin, SpikedWin, PaidUpgrade, VideoUpgrade, LaunchPad, Merge };

  void SetUp() override {
    BootToMenu();
    gm().SetUpgradeTutorial(false);
    scene().FindFirst<LocalAdMediation>(true)->settings.videoSeconds = 1.0;
  }
  // Makes the event happen the way the game meets it; the coins a win paid for a win.
  int Do(Event event) {
    switch (event) {
      case Event::Win: return Won(0, false, false);
      case Event::WinAsL: return Won(11, false, false);
      case Event::WinAsM: return Won(12, false, false);
      case Event::WinAsY: return Won(24, false, false);
      case Event::WinAsZ: return Won(25, false, false);
      case Event::RevivedWin: return Won(0, true, false);
      case Event::SpikedWin: return Won(0, false, true);
      case Event::PaidUpgrade: return PaidUpgrade();
      case Event::VideoUpgrade: return VideoUpgrade();
      case Event::LaunchPad: return LaunchPad();
      case Event::Merge: return Merge();
    }
    return 0;
  }
  int Won(int letter, bool revived, bool spiked) {
    // Level 1 again, so the next stage is a normal one and not the bonus after level 3.
    gm().SetLevel(1);
    const int before = gm().Money();
    EndRun(true, [&] {
      playerBall().currText = letter;
      gm().IsRevive = revived;
      gm().IsSpike = spiked;
    });
    return gm().Money() - before;
  }
  int PaidUpgrade() {
    gm().SetMoney(ui().uiMenu->UpgradePrice());
    ui().uiMenu->EnableUI();
    ui().uiMenu->Upgrade();
    return 0;
  }
  int VideoUpgrade() {
    gm().SetMoney(0);
    gm().isRVUpgrade = true;
    EXPECT_TRUE(app().RunUntil([] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
    ui().uiMenu->EnableUI();
    EXPECT_TRUE(ui().uiMenu->rvUpgrade->gameObject().activeInHierarchy()) << "the video upgrade is offered";
    ui().uiMenu->RVUpgrade();
    app().RunSeconds(1.1);
    EXPECT_TRUE(Tap(scene().FindObject("RewardedVideo"), "CloseVideo"));
    app().RunSeconds(0.5);
    return 0;
  }
  int LaunchPad() {
    GameObject& pad = scene().CreateObject("Pad");
    pad.tag = "Jump";
    player().OnTriggerEnter(*pad.AddComponent<BoxCollider>());
    return 0;
  }
  // A stage ball of the player's letter touches the player's ball.
  int Merge() {
    for (const auto& ball : level().mergeBalls) {
      if (!ball || ball.Get() == &playerBall() || !ball->gameObject().activeInHierarchy()) continue;
      ball->currText = playerBall().currText;
      Collision contact;
      contact.gameObject = &ball->gameObject();
      playerBall().OnCollisionEnter(contact);
      return 0;
    }
    ADD_FAILURE() << "the stage has no ball to merge with";
    return 0;
  }
};

TEST_F(ChallengeTexts, EveryChallengeNamesItsTargetAndWhatCounts) {
  struct Kind {
    int slot, kind;
    const char* says;
    Event counted;
    std::optional<Event> ruledOut;
  };
  const Kind kinds[] = {
      {0, 0, "Win", Event::Win, {}},
      {0, 1, "Win", Event::Win, {}},
      {0, 2, "with coins", Event::PaidUpgrade, Event::VideoUpgrade},
      {0, 3, "with coins", Event::PaidUpgrade, Event::VideoUpgrade},
      {1, 0, "coins", Event::Win, {}},
      {1, 1, "coins", Event::Win, {}},
      {1, 2, "as M or higher", Event::WinAsM, Event::WinAsL},
      {1, 3, "as Z", Event::WinAsZ, Event::WinAsY},
      {1, 4, "launch pad", Event::LaunchPad, {}},
      {2, 0, "without reviving", Event::Win, Event::RevivedWin},
      {2, 1, "without reviving", Event::Win, Event::RevivedWin},
      {2, 2, "Merge", Event::Merge, {}},
      {2, 3, "without touching a spike", Event::Win, Event::SpikedWin},
  };
  const std::vector<UIDaily::ChallengeQuest>* pools[] = {&daily().challenge1, &daily().challenge2, &daily().challenge3};
  EXPECT_EQ(pools[0]->size(), 4u);
  EXPECT_EQ(pools[1]->size(), 5u);
  EXPECT_EQ(pools[2]->size(), 4u);
  for (const Kind& k : kinds) {
    const auto s = static_cast<std::size_t>(k.slot);
    ASSERT_LT(static_cast<std::size_t>(k.kind), pools[s]->size());
    const UIDaily::ChallengeQuest& quest = (*pools[s])[static_cast<std::size_t>(k.kind)];
    SCOPED_TRACE(quest.mission);
    EXPECT_EQ(TargetIn(quest.mission), quest.requirement) << "the text states the target the bar counts to";
    EXPECT_NE(quest.mission.find(k.says), std::string::npos) << "the text says what counts: " << k.says;
    std::array<int, 3> drawn = {0, 0, 0};
    drawn[s] = k.kind;
    const auto measure = [&](Event event) {
      gm().dQuestCurrent[s] = 0;
      gm().dQuestClaim[s] = false;
      Draw(drawn[0], drawn[1], drawn[2]);
      for (std::size_t other = 0; other < 3; ++other) gm().dQuestCompletion[other] = other != s;  // no other counts
      const int coins = Do(event);
      const int step = k.slot == 1 && k.kind <= 1 ? coins : 1;
      return std::pair{gm().dQuestCurrent[s], step};
    };
    const auto [counted, step] = measure(k.counted);
    EXPECT_GT(step, 0);
    EXPECT_EQ(counted, step) << "one event the text names adds one step";
    EXPECT_EQ(gm().dQuestRequirement[s], quest.requirement);
    if (k.ruledOut) {
      EXPECT_EQ(measure(*k.ruledOut).first, 0) << "an event the text rules out adds nothing";
    }
  }
}

// Hours since the last claim, on each side of the cooldown (24 h) and of the deadline
// (48 h), and of the half-days a shortened rule would stop at. The streak stands at day 4.
struct ClaimGapCase {
  double hours;
  bool claimable;
  int streakAfterPoll;  // 3 kept, 0 lost
};

TEST_F(Daily, TheNextDayOpensAt24HoursAndTheStreakHoldsUpTo48) {
  BootToMenu();
  OpenDaily();
  const ClaimGapCase cases[] = {{11.9, false, 3}, {12.1, false, 3}, {23.9, false, 3}, {24.1, true, 3},
                                {35.9, true, 3},  {36.1, true, 3},  {47.9, true, 3},  {48.1, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + " h after the last claim");
    gm().SetCurrentStreak(3);
    gm().SetLastClaimTime(app().gameClock().Now() -
                          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::duration<double, std::ratio<3600>>(c.hours)));
    app().RunSeconds(1.1);  // one poll
    EXPECT_EQ(daily().canClaimReward, c.claimable);
    EXPECT_EQ(gm().CurrentStreak(), c.streakAfterPoll);
    EXPECT_EQ(gm().LastClaimTime().has_value(), c.streakAfterPoll != 0) << "a lost streak forgets its claim";
    EXPECT_EQ(Shown(daily().notifLogin), c.claimable);
    EXPECT_EQ(Text(daily().nextReward).starts_with("下次奖励:"), !c.claimable) << Text(daily().nextReward);
    const int before = gm().Money();
    const int day = c.streakAfterPoll;
    const std::string button = "Day" + std::to_string(day + 1);
    EXPECT_EQ(GamePilot::ButtonCentre(*ui().daily, button).has_value(), c.claimable) << button << " can be tapped";
    if (c.claimable) {
      Claim(button);
    } else {
      daily().ClaimReward(day);  // a claim that gets past the button
    }
    EXPECT_EQ(gm().Money() - before, c.claimable ? UIDaily::kLoginCoins[static_cast<std::size_t>(day)] : 0);
  }
}

// The renewal asked a second before local midnight and at midnight (each with the
// fraction of a second the run has on its clock).
struct MidnightCase {
  std::chrono::seconds fromMidnight;
  bool renewed;
  const char* untilNextMidnight;
};

TEST_F(Daily, ChallengesRenewAtLocalMidnightAndNotASecondBefore) {
  BootToMenu();
  const MidnightCase cases[] = {{-1s, false, "00:00:00"}, {0s, true, "23:59:59"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromMidnight.count()) + " s from midnight");
    const auto now = app().gameClock().Now();
    const auto midnight = GameClock::StartOfNextLocalDay(now);
    const auto today = GameClock::StartOfLocalDay(now);
    gm().SetLastChallengeDate(today);
    gm().dQuestCurrent = {5, 5, 5};
    gm().SaveDQuestCurrent();
    // Shift moves whole seconds, so the clock keeps its fraction of a second.
    app().gameClock().Shift(std::chrono::duration_cast<std::chrono::seconds>(
        midnight + c.fromMidnight - std::chrono::floor<std::chrono::seconds>(now)));
    daily().UpdateRewardState();  // what the poll runs
    EXPECT_EQ(gm().LastChallengeDate(), c.renewed ? midnight : today);
    EXPECT_EQ(gm().dQuestCurrent, (c.renewed ? std::vector<int>{0, 0, 0} : std::vector<int>{5, 5, 5}));
    EXPECT_EQ(Text(daily().nextChallenge), c.untilNextMidnight);
  }
}

struct TimeLeftCase {
  double seconds;
  const char* text;
};

TEST(DailyTimeLeft, ShowsHoursMinutesAndSecondsOfTheDay) {
  const TimeLeftCase cases[] = {{0.0, "00:00:00"},     {59.9, "00:00:59"},     {3661.0, "01:01:01"},
                                {86399.0, "23:59:59"}, {90000.0, "01:00:00"}, {266399.0, "01:59:59"}};
  for (const auto& c : cases) EXPECT_EQ(UIDaily::FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace velto
