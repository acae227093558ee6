/*
 * Runs the login rewards and the daily challenges from state kept in the game manager and its
 * profile. UpdateRewardState compares the last claim with the clock, sets canClaimReward and goes
 * on to UpdateUI, which opens the current day, writes the timers and renews the challenges on a
 * new date. ClaimReward reads that flag, closes the day and hands the coins to the coin fly. The
 * two tabs share SlidePages, which holds canClick down until the slide ends.
 */
#include "ui/rewards/UIDaily.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "services/AdsManager.h"
#include "services/Texts.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/rewards/ChallengeButton.h"
#include "ui/rewards/DailyButton.h"

namespace velto {

namespace {
constexpr int kLastDay = static_cast<int>(UIDaily::kLoginCoins.size()) - 1;

// Gives null for an index outside the list as well as for an empty reference, so callers need a
// single test.
template <typename T>
T* Entry(const std::vector<Ref<T>>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].Get()
                                                                     : nullptr;
}

void ShowObject(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

GameClock::Moment Now() { return Application::Current().gameClock().Now(); }

double HoursBetween(GameClock::Moment from, GameClock::Moment to) {
  return std::chrono::duration<double, std::ratio<3600>>(to - from).count();
}

double SecondsBetween(GameClock::Moment from, GameClock::Moment to) {
  return std::chrono::duration<double>(to - from).count();
}

GameObject* MenuDailyBadge() {
  auto* menu = UIManager::Instance()->uiMenu.Get();
  return menu ? menu->notifDaily.Get() : nullptr;
}
}  // namespace

bool UIDaily::ChallengeWaitsForClaim() {
  const auto* gm = GameManager::Instance();
  const std::size_t slots = std::min(gm->dQuestCompletion.size(), gm->dQuestClaim.size());
  for (std::size_t s = 0; s < slots; ++s)
    if (gm->dQuestCompletion[s] && !gm->dQuestClaim[s]) return true;
  return false;
}

std::string UIDaily::FormatTimeLeft(double seconds) {
  // Fractions are cut off and hours wrap at 24: 90061 seconds, a day, an hour, a minute and a
  // second, gives "01:01:01", and exactly 24 hours gives "00:00:00".
  const long long whole = static_cast<long long>(std::trunc(seconds));
  return fmt::format("{:02}:{:02}:{:02}", whole / 3600 % 24, whole / 60 % 60, whole % 60);
}

void UIDaily::Start() {
  for (int i = 0; i < static_cast<int>(dailyBtns.size()); ++i)
    if (auto* day = Entry(dailyBtns, i)) day->onClick.AddListener([this, i] { ClaimReward(i); });
  if (close) close->onClick.AddListener([this] { Close(); });
  if (reward) reward->onClick.AddListener([this] { Reward(); });
  if (challenge) challenge->onClick.AddListener([this] { Challenge(); });
  if (!coinFly.getCoin.empty() && coinFly.getCoin.front())
    rectCoin = coinFly.getCoin.front()->parentRect();
  // Takes down the input blocker that the coin fly raises when it starts.
  coinFly.onLastArrival = [] { UIManager::Instance()->RaycastTarget(false); };
}

namespace {
// A day's button takes the claim only while it can be claimed, and its claim plate says so.
void SetClaimable(ui::Button* day, bool claimable) {
  if (!day) return;
  day->SetInteractable(claimable);
  if (auto* button = day->gameObject().GetComponent<DailyButton>(); button && button->claimPlate)
    button->claimPlate->SetActive(claimable);
}
}  // namespace

void UIDaily::ShowMarks(int count) {
  for (int i = 0; i < static_cast<int>(claimed.size()); ++i)
    if (auto* mark = Entry(claimed, i)) mark->SetActive(i < count);
}

void UIDaily::EnableUI() {
  auto* gm = GameManager::Instance();
  const int streak = gm->CurrentStreak();
  ShowMarks(streak);
  // The streak's own day is left alone here, since its state depends on canClaimReward and
  // UpdateUI sets it.
  for (int i = 0; i < static_cast<int>(dailyBtns.size()); ++i)
    if (i != streak) SetClaimable(Entry(dailyBtns, i), false);
  if (playerCoin) playerCoin->text = std::to_string(gm->Money());
  SetChallengeData(true);
  ShowObject(notif, ChallengeWaitsForClaim());
  ButtonFeedback::LogClick(page == 1 ? "daily_challenge" : "daily_login");
}

void UIDaily::UpdateRewardState() {
  auto* gm = GameManager::Instance();
  // With no claim stored this stays true, so a new player can take day 1 at once.
  canClaimReward = true;
  if (const auto last = gm->LastClaimTime()) {
    // With the default limits, 20 hours keeps the day closed, 30 hours opens it and 50 hours loses
    // the streak. A clock set back gives a negative span, which counts as still cooling down.
    const double elapsed = HoursBetween(*last, Now());
    if (elapsed > claimDeadline) {
      // The streak is lost; the reward stays claimable, now as day 1.
      gm->profile().LoseStreak();
      // The streak has changed, so the marks and the buttons of the other days must be drawn
      // again; the old day's button would otherwise stay open.
      EnableUI();
    } else if (elapsed < claimCooldown) {
      canClaimReward = false;
    }
  }
  GameObject* menuBadge = MenuDailyBadge();
  if (menuBadge) menuBadge->SetActive(canClaimReward);
  ShowObject(notifLogin, canClaimReward);
  // The menu has one badge for both causes: when the login reward has not lit it, a waiting
  // challenge can.
  if (menuBadge && !menuBadge->activeInHierarchy()) menuBadge->SetActive(ChallengeWaitsForClaim());
  UpdateUI();
}

void UIDaily::UpdateUI() {
  auto* gm = GameManager::Instance();
  const int streak = gm->CurrentStreak();
  SetClaimable(Entry(dailyBtns, streak), canClaimReward);
  // After day 7 the streak is back at 0, but the seven marks stay up through the cooldown and
  // clear only when day 1 can be claimed.
  if (streak == 0 && canClaimReward) ShowMarks(0);  // a new week begins
  const GameClock::Moment now = Now();
  if (nextReward) {
    const auto last = gm->LastClaimTime();
    // A claim made at 10:00 shows 18:30:00 at 15:30, the time left until 10:00 the next day.
    nextReward->text = canClaimReward || !last
                           ? PlayerText("daily.claim_reward")
                           : PlayerText("daily.next_reward",
                                        FormatTimeLeft(SecondsBetween(now, *last + std::chrono::hours(24))));
  }
  const std::string untilMidnight = FormatTimeLeft(SecondsBetween(now, GameClock::StartOfNextLocalDay(now)));
  RenewIfNewDay();
  if (nextChallenge) nextChallenge->text = untilMidnight;
}

void UIDaily::RenewIfNewDay() {
  auto* gm = GameManager::Instance();
  const GameClock::Moment now = Now();
  // Counts calendar dates, not hours: a renewal on one day and a poll at 00:10 on the next differ
  // by 1 and renew. A clock set back gives 0 or less and changes nothing.
  if (GameClock::LocalDaysBetween(gm->LastChallengeDate(), now) < 1) return;
  GetNewChallenge();
}

void UIDaily::ClaimReward(int id) {
  auto* gm = GameManager::Instance();
  ButtonFeedback::Press(SFX::ACCEPT);
  // Only the day the streak stands at pays, and only once until the next poll reopens it.
  if (!canClaimReward || id != gm->CurrentStreak() || id < 0 || id > kLastDay) return;
  canClaimReward = false;
  SetClaimable(Entry(dailyBtns, id), false);
  if (auto* mark = Entry(claimed, id)) mark->SetActive(true);
  AdsManager::Instance()->SendFirebaseAnalytics("claim_daily_login", "day", std::to_string(id + 1));
  // From here on the stored streak may differ from id, so the button and mark above and the coins
  // below all go by id.
  gm->profile().ClaimLoginDay(id, kLastDay + 1, Now());
  tempMoney = kLoginCoins[static_cast<std::size_t>(id)];
  // Money is read before the fly pays. For id 2 and a balance of 1200 the payout is 5000, each
  // coin adds 833 and the last one shows 6200.
  coinFly.SetPayout(gm->Money(), tempMoney);
  GetMoneyAnimation(id);
}

void UIDaily::GetMoneyAnimation(int id) {
  // Only the starting point of the burst depends on these references; Play runs regardless,
  // because it is what stores the coins.
  if (auto* day = Entry(dailyBtns, id); day && rectCoin) coinFly.MoveBurstTo(*rectCoin, day->gameObject());
  coinFly.Play(*this);
}

const std::vector<UIDaily::ChallengeQuest>& UIDaily::Pool(int slot) const {
  return slot == 0 ? challenge1 : slot == 1 ? challenge2 : challenge3;
}

void UIDaily::GetNewChallenge() {
  std::vector<int> kinds;
  // One kind per slot, in slot order. The lower limit of 1 keeps the range valid for an empty
  // pool, whose row SetChallengeData then skips.
  for (int s = 0; s < GameManager::kQuestSlots; ++s)
    kinds.push_back(Random::Range(0, std::max<int>(1, static_cast<int>(Pool(s).size()))));
  // The new kinds must be stored before the rows are filled, since SetChallengeData reads them
  // back. Storing today's start makes the next RenewIfNewDay find 0 days and stop.
  GameManager::Instance()->profile().RenewChallenges(kinds, GameClock::StartOfLocalDay(Now()));
  SetChallengeData(false);
}

void UIDaily::ClampStoredKind(int slot) {
  auto* gm = GameManager::Instance();
  const int kind = gm->dQuestID[static_cast<std::size_t>(slot)];
  const int size = static_cast<int>(Pool(slot).size());
  // An empty pool has to leave here, as std::clamp needs an upper bound not below the lower one.
  // In a pool of 5, a stored 7 becomes 4 and a stored -1 becomes 0.
  if (size == 0 || (kind >= 0 && kind < size)) return;
  const int clamped = std::clamp(kind, 0, size - 1);
  log::Warning(fmt::format("Daily challenge slot {}: the stored kind {} is not among its {} challenges; it becomes {}",
                           slot, kind, size, clamped));
  gm->profile().SetChallengeKind(slot, clamped);
}

void UIDaily::SetChallengeData(bool isUpdate) {
  auto* gm = GameManager::Instance();
  for (int s = 0; s < GameManager::kQuestSlots; ++s) {
    // Must come before the pool is indexed with the stored kind below.
    ClampStoredKind(s);
    const auto& pool = Pool(s);
    auto* row = Entry(challengeButton, s);
    if (pool.empty() || !row) continue;
    const ChallengeQuest& d = pool[static_cast<std::size_t>(gm->dQuestID[static_cast<std::size_t>(s)])];
    // A refresh keeps the row's challenge as it stands; SetData is for one just drawn.
    if (isUpdate)
      row->UpdateData(d.mission, d.requirement, d.reward);
    else
      row->SetData(d.mission, d.requirement, d.reward);
  }
}

void UIDaily::ShowChallengeBadges() {
  ShowObject(notif, false);
  if (!ChallengeWaitsForClaim()) return;
  ShowObject(notif, true);
  // The menu badge is only switched on here, not off, because it may be lit for a login reward.
  if (GameObject* menuBadge = MenuDailyBadge()) menuBadge->SetActive(true);
}

void UIDaily::Challenge() {
  ButtonFeedback::Press(SFX::ACCEPT);
  // During a slide page still names the old page, so a second press then would start from the
  // wrong one.
  if (!canClick || page == 1) return;
  ButtonFeedback::LogClick("daily_challenge");
  if (reward) reward->SetInteractable(true);
  if (challenge) challenge->SetInteractable(false);
  SlidePages(+1);
}

void UIDaily::Reward() {
  ButtonFeedback::Press(SFX::ACCEPT);
  if (!canClick || page == 0) return;
  ButtonFeedback::LogClick("daily_login");
  if (reward) reward->SetInteractable(false);
  if (challenge) challenge->SetInteractable(true);
  SlidePages(-1);
}

// The page `step` away slides in to the middle while the current one slides out to the
// other side; the second slide's end settles the page.
void UIDaily::SlidePages(int step) {
  // From page 0 with step +1, page 1 moves to the middle and page 0 to x = -700; step -1 from page
  // 1 sends that page to +700.
  auto* incoming = Entry(containerSkin, page + step);
  auto* outgoing = Entry(containerSkin, page);
  if (!incoming || !outgoing) return;
  // Set only after both pages are known to exist: the slide's end is what sets it back, and
  // without a slide the tabs would stay dead.
  canClick = false;
  const Vec2 outTo{-static_cast<float>(step) * kPageShift, 0.0f};
  ui::DOAnchorPos(*incoming, Vec2(0.0f), kPageSeconds);
  Ref<UIDaily> self(this);
  Ref<ui::RectTransform> out(outgoing);
  ui::DOAnchorPos(*outgoing, outTo, kPageSeconds)->OnComplete([self, out, outTo, step] {
    if (!self) return;
    if (out) {
      out->SetOffsetMin(outTo);
      out->SetOffsetMax(outTo);
    }
    self->canClick = true;
    self->page += step;
  });
}

void UIDaily::Close() {
  ButtonFeedback::Press(SFX::ACCEPT);
  UIManager::Instance()->UIState(UISTATE::MENU, 0);
}

}  // namespace velto
