#pragma once
// Profile: the player's stored progress and the one writer of it. It owns the record
// (UserData, under "_data") and the per-index lists, each entry under its own key: the
// owned skins ("SaveSkinBought0".."8") and, for the three daily-challenge slots, the
// completion ("SaveDQuestComplete"), the progress ("SaveDQuestCurrent"), the kind
// ("SaveDQuestID") and the claim ("SaveDClaimID"), plus the requirement the daily screen
// sets (never stored). Keys and formats are those of every saved profile: never rename.
// Rules:
//  - Every operation checks, changes and saves in one write: the store gets each changed
//    entry and the record, then goes to disk once. An operation that refuses (coins
//    short, a sold-out letter, a slot or skin out of range) changes and saves nothing.
//  - The challenge steps (progress, done, claim, kind) only set their store entries: they
//    happen in play, several a second, and reach disk with the next write of the profile
//    (a claim with its coins, in the same write).
//  - Counts (the balance, challenge progress) change only through ClampedAdd, so they
//    stay inside 0..2^31-1 whatever the amount.
//  - Each rule lives here once: the prices, the finish reward, the payout of a win, which
//    challenge counts coins. Screens ask and call; they never write the profile.
//  - A challenge reaching its requirement is told by the return value; showing the
//    notice is the caller's business.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/UserData.h"

namespace velto {

class Profile {
 public:
  static constexpr int kSkinCount = UserData::kSkinCount;
  static constexpr int kQuestSlots = 3;
  static constexpr int kEveryLetterBought = UserData::kLetterCount;  // Z bought: nothing left to upgrade
  static constexpr int kCoinsSlot = 1;  // the challenge slot whose first two kinds count coins

  UserData data;
  std::vector<bool> skinBought = std::vector<bool>(kSkinCount, false);
  std::vector<bool> dQuestCompletion = std::vector<bool>(kQuestSlots, false);
  std::vector<int> dQuestCurrent = std::vector<int>(kQuestSlots, 0);
  std::vector<int> dQuestID = std::vector<int>(kQuestSlots, 0);
  std::vector<bool> dQuestClaim = std::vector<bool>(kQuestSlots, false);
  std::vector<int> dQuestRequirement = std::vector<int>(kQuestSlots, 0);  // set by the daily screen

  // Reads the record and the lists from the store; skin 0 is always owned.
  void Load();
  // Every key the profile lives under: the record and each list entry.
  static std::vector<std::string> StoredKeys();
  // The lists, one store entry per element; they reach disk with the next Save.
  void SaveSkinBought() const;
  void LoadSkinBought();
  void SaveDQuestComplete() const;
  void LoadDQuestComplete();
  void SaveDQuestCurrent() const;
  void LoadDQuestCurrent();
  void SaveDQuestID() const;
  void LoadDQuestID();
  void SaveDClaim() const;
  void LoadDClaim();

  // ---- rules ----
  static int UpgradePrice(int upgradeLevel, int prestige);
  static int SkinPrice(int totalSkin);
  static constexpr int kFirstPrestigePrice = 50000;
  static constexpr int kPrestigePricePerRank = 5000;
  static int PrestigePrice(int prestige);
  // The coins finish hole `hole` pays: (base + increment × hole) × (prestige + 1).
  int FinishReward(int hole, int baseReward, int rewardIncrement) const;
  // What a won run pays into the balance: its coins times the win screen's multiplier
  // (1 without a video).
  static int WinPayout(int runCoins, int multiplier);
  // The coins a rewarded video on the shop pays.
  static constexpr int kFreeCoins = 2500;
  int UpgradePrice() const { return UpgradePrice(data.upgradeLevel, data.prestige); }
  bool EveryLetterBought() const { return data.upgradeLevel >= kEveryLetterBought; }
  bool OwnsSkin(int skin) const;

  // ---- coins ----
  // Adds coins (clamped); returns the balance after.
  int Pay(std::int64_t amount);
  // Takes `cost` coins; false, with nothing changed, when the balance is short.
  bool Spend(std::int64_t cost);

  // ---- skins ----
  void UnlockSkin(int skin);
  void WearSkin(int skin);
  // Charges the price of the next skin, owns and wears `skin` and counts the purchase.
  bool BuySkin(int skin);
  void SetRandomSkin(int skin);

  // ---- letters and rank ----
  // Buys the next starting letter for its price; ends the upgrade tutorial.
  bool UpgradeLetter();
  // A letter a video paid for.
  bool GrantLetter();
  // One rank up (kept below the largest int), back to letter A, the offer gone.
  void TakePrestige();

  // ---- daily challenges ----
  // Adds to a slot's progress (clamped, stored); true when it has reached its requirement.
  bool ProgressChallenge(int slot, std::int64_t amount);
  // Whether the coins of a run count for the challenge now: slot 1 of kind 0 or 1, open.
  bool CountsCoins() const;
  // Counts coins for the coins challenge when it counts them; true when it has reached
  // its requirement.
  bool CountCoins(std::int64_t coins);
  // The slots a won run moves on by one, in slot order: slot 0 of kind 0 or 1; slot 1 of
  // kind 2 past letter L (index 11) or of kind 3 at Z; slot 2 of kind 0 or 1 without a
  // revive or of kind 3 without a spike hit. Done challenges count no more.
  std::vector<int> SlotsAWinCounts(int letter, bool revived, bool spiked) const;
  // Whether buying a letter counts: slot 0 of kind 2 or 3, open.
  bool CountsUpgrades() const;
  // Marks a reached challenge done; true the first time.
  bool CompleteChallenge(int slot);
  // Claims a done challenge once; false when it is not done or claimed already.
  bool ClaimChallenge(int slot);
  // Today's challenges: progress, completion and claims reset, the new kinds stored.
  void RenewChallenges(const std::vector<int>& kinds, DateTime startOfDay);
  void SetChallengeKind(int slot, int kind);
  // What today's challenge of a slot asks for; held in memory only.
  void SetRequirement(int slot, int requirement);

  // ---- login days ----
  // Claims login day `day` of `days` at `now`: the streak moves on (past the last day back to 0).
  void ClaimLoginDay(int day, int days, DateTime now);
  // The streak is lost: the next claim is day 1.
  void LoseStreak();

  // ---- dates ----
  std::optional<DateTime> LastClaimTime() const;
  // The stored date the challenges were renewed; a day before `now` when none is stored.
  DateTime LastChallengeDate(DateTime now) const;

  // ---- settings and flags ----
  void SetVibrate(bool on) { Store(&UserData::vibrate, on); }
  void JumpToLevel(int level) { Store(&UserData::level, level); }
  void EndFirstTutorial() { Store(&UserData::firstTutorial, false); }
  // One more play that showed the control tutorial; kept in memory until the next save,
  // as the count only matters within the first plays.
  void CountControlTutorial() { ++data.tutorialCount; }
  // The developer's coin switch: the balance replaced outright at a start.
  void OverwriteBalance(int coins) { Store(&UserData::money, coins); }

  // One field set and the record saved: what the front's property setters forward to.
  template <typename T>
  void Store(T UserData::*field, T value) {
    data.*field = value;
    data.Save();
  }

 private:
  bool ValidSlot(int slot) const;
};

}  // namespace velto
