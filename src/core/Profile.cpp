/*
 * Keeps progress in two forms: one record, data, written as a whole, and several lists stored
 * entry by entry under indexed keys. Load must run before the other operations, because it gives
 * the lists their lengths and the slot and skin checks reject whatever lies outside them. An
 * operation checks its conditions first, then changes memory and saves what it touched, so a
 * refusal leaves both unchanged. For challenges, progress, completion and claim are separate
 * steps, and the caller moves a slot from one to the next.
 */
#include "core/Profile.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/ClampedCount.h"
#include "core/PrefsExt.h"
#include "core/PrestigeRank.h"
#include "platform/Application.h"
#include "platform/Log.h"

namespace velto {

namespace {
// The stored lists' key prefixes; an entry's key is the prefix and its index.
constexpr const char* kSkinBoughtKey = "SaveSkinBought";
constexpr const char* kQuestCompleteKey = "SaveDQuestComplete";
constexpr const char* kQuestCurrentKey = "SaveDQuestCurrent";
constexpr const char* kQuestIdKey = "SaveDQuestID";
constexpr const char* kQuestClaimKey = "SaveDClaimID";

constexpr int kLargestInt = std::numeric_limits<int>::max();

// The list's current length decides how many keys are written. Booleans go through PrefsExt as 1
// or 0, other elements as plain ints.
template <typename T>
void SaveList(const std::vector<T>& list, const std::string& prefix) {
  auto& prefs = Application::Current().prefs();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if constexpr (std::is_same_v<T, bool>)
      PrefsExt::SetBool(prefix + std::to_string(i), list[i]);
    else
      prefs.SetInt(prefix + std::to_string(i), list[i]);
  }
}

// Fills the entries the list already has and never grows it, so it must be sized beforehand. A
// missing key keeps the value already in place, which makes the assigned values the defaults.
template <typename T>
void LoadList(std::vector<T>& list, const std::string& prefix) {
  auto& prefs = Application::Current().prefs();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string key = prefix + std::to_string(i);
    if constexpr (std::is_same_v<T, bool>)
      list[i] = PrefsExt::GetBool(key, list[i]);
    else
      list[i] = prefs.GetInt(key, list[i]);
  }
}

// Negative values become 0 and large ones stop at the largest int.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, kLargestInt)); }

// The index must already be known not to be negative: -1 would turn into a huge position.
std::size_t At(int index) { return static_cast<std::size_t>(index); }
}  // namespace

// ---- storage ----

void Profile::Load() {
  data = UserData::Load();
  skinBought.assign(kSkinCount, false);
  dQuestCompletion.assign(kQuestSlots, false);
  dQuestCurrent.assign(kQuestSlots, 0);
  dQuestID.assign(kQuestSlots, 0);
  // Requirements have no stored keys, so they stay 0 after a load until SetRequirement supplies
  // them.
  dQuestRequirement.assign(kQuestSlots, 0);
  dQuestClaim.assign(kQuestSlots, false);
  LoadSkinBought();
  LoadDQuestComplete();
  LoadDQuestCurrent();
  LoadDQuestID();
  LoadDClaim();
  // Skin 0 is owned in every profile. Setting it after the lists are read overrides a stored
  // false.
  skinBought[0] = true;
  SaveSkinBought();
}

std::vector<std::string> Profile::StoredKeys() {
  // A new stored list has to be added here as well, or its keys will be absent from the result.
  const std::pair<const char*, int> lists[] = {{kSkinBoughtKey, kSkinCount},
                                               {kQuestCompleteKey, kQuestSlots},
                                               {kQuestCurrentKey, kQuestSlots},
                                               {kQuestIdKey, kQuestSlots},
                                               {kQuestClaimKey, kQuestSlots}};
  std::vector<std::string> keys{UserData::kKey};
  for (const auto& [prefix, length] : lists)
    for (int i = 0; i < length; ++i) keys.push_back(prefix + std::to_string(i));
  return keys;
}

void Profile::SaveSkinBought() const { SaveList(skinBought, kSkinBoughtKey); }
void Profile::LoadSkinBought() { LoadList(skinBought, kSkinBoughtKey); }
void Profile::SaveDQuestComplete() const { SaveList(dQuestCompletion, kQuestCompleteKey); }
void Profile::LoadDQuestComplete() { LoadList(dQuestCompletion, kQuestCompleteKey); }
void Profile::SaveDQuestCurrent() const { SaveList(dQuestCurrent, kQuestCurrentKey); }
void Profile::LoadDQuestCurrent() { LoadList(dQuestCurrent, kQuestCurrentKey); }
void Profile::SaveDQuestID() const { SaveList(dQuestID, kQuestIdKey); }
void Profile::LoadDQuestID() { LoadList(dQuestID, kQuestIdKey); }
void Profile::SaveDClaim() const { SaveList(dQuestClaim, kQuestClaimKey); }
void Profile::LoadDClaim() { LoadList(dQuestClaim, kQuestClaimKey); }

// ---- rules ----

// A damaged profile may hold any rank; reckoned in 64 bits, the price stops at the
// largest balance instead of wrapping.
int Profile::UpgradePrice(int upgradeLevel, int prestige) {
  // One rank weighs as much as 26 letters, so prices keep climbing after a prestige resets the
  // level.
  const std::int64_t n = std::int64_t{upgradeLevel} + std::int64_t{26} * prestige;
  // Integer division raises the factor once per five letters. Level 7 at rank 0 gives n = 7, 7 / 5
  // = 1 and 2.5 cut to 2, so the price is 2 × 8 × 200 = 3200.
  const auto steps = static_cast<std::int64_t>(static_cast<float>(n / 5) * 1.5f + 1.0f);
  const double price = static_cast<double>(steps) * static_cast<double>(n + 1) * 200.0;
  // The limit is tested while the price is still a double, because a huge rank can exceed 64 bits
  // and converting that would be undefined.
  return price >= kLargestInt ? kLargestInt : ClampToInt(static_cast<std::int64_t>(price));
}

// With 3 skins counted the next costs 3 × 2000 + 4000 = 10000.
int Profile::SkinPrice(int totalSkin) { return ClampToInt(std::int64_t{totalSkin} * 2000 + 4000); }

int Profile::PrestigePrice(int prestige) {
  return ClampToInt(std::int64_t{prestige} * kPrestigePricePerRank + kFirstPrestigePrice);
}

int Profile::FinishReward(int hole, int baseReward, int rewardIncrement) const {
  // Each factor fits 36 bits at most, so the product cannot overflow 64.
  const std::int64_t perHole = std::clamp<std::int64_t>(std::int64_t{baseReward} + std::int64_t{rewardIncrement} * hole,
                                                        std::numeric_limits<int>::min(), kLargestInt);
  // Adding to 0 applies the range limits, so a negative amount per hole pays nothing.
  return ClampedAdd(0, perHole * PrestigeCoinFactor(data.prestige));
}

int Profile::WinPayout(int runCoins, int multiplier) { return ClampedProduct(runCoins, multiplier); }

bool Profile::OwnsSkin(int skin) const {
  return skin >= 0 && At(skin) < skinBought.size() && skinBought[At(skin)];
}

// The slot must exist in all five lists, so code past this check may index whichever it needs.
bool Profile::ValidSlot(int slot) const {
  return slot >= 0 && At(slot) < dQuestCurrent.size() && At(slot) < dQuestCompletion.size() &&
         At(slot) < dQuestClaim.size() && At(slot) < dQuestID.size() && At(slot) < dQuestRequirement.size();
}

// ---- coins ----

int Profile::Pay(std::int64_t amount) {
  data.money = ClampedAdd(data.money, amount);
  data.Save();
  return data.money;
}

bool Profile::Spend(std::int64_t cost) {
  // A negative cost is refused because Pay(-cost) would then add coins. A cost equal to the
  // balance is accepted and leaves 0.
  if (cost < 0 || cost > data.money) return false;
  Pay(-cost);
  return true;
}

// ---- skins ----

void Profile::UnlockSkin(int skin) {
  // An index outside the list is ignored. Neither the balance nor totalSkin changes here, so
  // unlocking this way does not raise SkinPrice.
  if (skin < 0 || At(skin) >= skinBought.size()) return;
  skinBought[At(skin)] = true;
  SaveSkinBought();
  data.Save();
}

void Profile::WearSkin(int skin) { Store(&UserData::usedSkin, skin); }

bool Profile::BuySkin(int skin) {
  // The cost is fixed before totalSkin rises: the first purchase at a count of 0 costs 4000, the
  // next 6000.
  const int cost = SkinPrice(data.totalSkin);
  if (skin < 0 || At(skin) >= skinBought.size() || data.money < cost) return false;
  skinBought[At(skin)] = true;
  SaveSkinBought();
  data.money -= cost;
  // The cap stops the count, and with it the price, at kSkinCount.
  data.totalSkin = std::min(data.totalSkin + 1, kSkinCount);
  data.usedSkin = skin;
  data.Save();
  return true;
}

void Profile::SetRandomSkin(int skin) { Store(&UserData::randomSkin, skin); }

// ---- letters and rank ----

bool Profile::UpgradeLetter() {
  const int price = UpgradePrice();
  // Both refusals come before the coins are taken, so a failed upgrade costs nothing.
  if (EveryLetterBought() || data.money < price) return false;
  data.money -= price;
  data.upgradeLevel += 1;
  data.upgradeTutorial = false;
  data.Save();
  return true;
}

// Gives a letter without payment, under the same upper limit as UpgradeLetter, and leaves
// upgradeTutorial as it is.
bool Profile::GrantLetter() {
  if (EveryLetterBought()) return false;
  Store(&UserData::upgradeLevel, data.upgradeLevel + 1);
  return true;
}

// Takes no coins and does not test canPrestige, so the caller settles both beforehand. Letters
// start over at level 1, and a rank at the largest int stays there.
void Profile::TakePrestige() {
  data.canPrestige = false;
  if (data.prestige < kLargestInt) data.prestige += 1;
  data.upgradeLevel = 1;
  data.Save();
}

// ---- daily challenges ----

bool Profile::ProgressChallenge(int slot, std::int64_t amount) {
  if (!ValidSlot(slot)) {
    log::Warning("Challenge progress for slot " + std::to_string(slot) + ", which does not exist, is dropped");
    return false;
  }
  dQuestCurrent[At(slot)] = ClampedAdd(dQuestCurrent[At(slot)], amount);
  SaveDQuestCurrent();
  // True means the requirement is met, and it stays true on later calls. CompleteChallenge is what
  // tells the first time from a repeat.
  return dQuestCurrent[At(slot)] >= dQuestRequirement[At(slot)];
}

bool Profile::CountsCoins() const {
  return ValidSlot(kCoinsSlot) && !dQuestCompletion[kCoinsSlot] && (dQuestID[kCoinsSlot] == 0 || dQuestID[kCoinsSlot] == 1);
}

std::vector<int> Profile::SlotsAWinCounts(int letter, bool revived, bool spiked) const {
  // A slot that is missing or already completed never counts, whatever its kind.
  const auto open = [&](int slot, auto&& kindCounts) {
    return ValidSlot(slot) && !dQuestCompletion[At(slot)] && kindCounts(dQuestID[At(slot)]);
  };
  std::vector<int> slots;
  if (open(0, [](int kind) { return kind == 0 || kind == 1; })) slots.push_back(0);
  // Letter 12 is enough for kind 2, while kind 3 needs 25.
  if (open(1, [&](int kind) { return (kind == 2 && letter > 11) || (kind == 3 && letter > 24); })) slots.push_back(1);
  // Kinds 0 and 1 need a run without a revive, kind 3 one without a spike, and a win does not
  // count for kind 2. With kinds 0, 3, 3 and letter 25, a spiked win returns slots 0 and 1.
  if (open(2, [&](int kind) { return ((kind == 0 || kind == 1) && !revived) || (kind == 3 && !spiked); }))
    slots.push_back(2);
  return slots;
}

bool Profile::CountsUpgrades() const {
  return ValidSlot(0) && !dQuestCompletion[0] && (dQuestID[0] == 2 || dQuestID[0] == 3);
}

// When coins do not count, the short circuit returns false and leaves progress untouched.
bool Profile::CountCoins(std::int64_t coins) { return CountsCoins() && ProgressChallenge(kCoinsSlot, coins); }

// Returns true just for the call that completes the slot, so a caller can tie a one-time notice to
// it.
bool Profile::CompleteChallenge(int slot) {
  if (!ValidSlot(slot) || dQuestCompletion[At(slot)]) return false;
  dQuestCompletion[At(slot)] = true;
  SaveDQuestComplete();
  return true;
}

// A reward can be claimed once, and only after completion. This records the claim; paying is left
// to the caller.
bool Profile::ClaimChallenge(int slot) {
  if (!ValidSlot(slot) || dQuestClaim[At(slot)] || !dQuestCompletion[At(slot)]) return false;
  dQuestClaim[At(slot)] = true;
  SaveDClaim();
  return true;
}

void Profile::RenewChallenges(const std::vector<int>& kinds, DateTime startOfDay) {
  std::fill(dQuestCurrent.begin(), dQuestCurrent.end(), 0);
  std::fill(dQuestCompletion.begin(), dQuestCompletion.end(), false);
  std::fill(dQuestClaim.begin(), dQuestClaim.end(), false);
  // A shorter list of kinds leaves the remaining slots with their old kind, and extra kinds are
  // dropped. Requirements are not touched, so new kinds need SetRequirement again.
  for (std::size_t s = 0; s < kinds.size() && s < dQuestID.size(); ++s) dQuestID[s] = kinds[s];
  SaveDQuestComplete();
  SaveDQuestCurrent();
  SaveDClaim();
  SaveDQuestID();
  Store(&UserData::lastChallengeDate, UserData::FormatDateTime(startOfDay));
}

void Profile::SetRequirement(int slot, int requirement) {
  if (ValidSlot(slot)) dQuestRequirement[At(slot)] = requirement;
}

void Profile::SetChallengeKind(int slot, int kind) {
  if (!ValidSlot(slot)) return;
  dQuestID[At(slot)] = kind;
  SaveDQuestID();
}

// ---- login days ----

void Profile::ClaimLoginDay(int day, int days, DateTime now) {
  // The streak wraps after the last day: with 7 days, claiming day 5 stores 6 and claiming day 6
  // stores 0.
  data.currentStreak = day + 1 >= days ? 0 : day + 1;
  data.lastClaimTime = UserData::FormatDateTime(now);
  data.Save();
}

void Profile::LoseStreak() {
  // An empty time makes LastClaimTime return no value, the same as for a player who never claimed.
  data.lastClaimTime.clear();
  data.currentStreak = 0;
  data.Save();
}

// ---- dates ----

std::optional<DateTime> Profile::LastClaimTime() const {
  if (data.lastClaimTime.empty()) return std::nullopt;
  return UserData::ParseDateTime(data.lastClaimTime);
}

DateTime Profile::LastChallengeDate(DateTime now) const {
  // A missing or unreadable date counts as 24 hours before now, so the caller always gets a usable
  // date in the past.
  const auto yesterday = now - std::chrono::hours(24);
  if (data.lastChallengeDate.empty()) return yesterday;
  return UserData::ParseDateTime(data.lastChallengeDate).value_or(yesterday);
}

}  // namespace velto
