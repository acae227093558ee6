#pragma once
// Folder core/ (the rules) includes only core/, gameplay/, services/ and platform/.
// GameManager: the front of the rules, under the names the rest of the game knows. Its
// parts are the profile (core/Profile.h, the one writer of stored data), the run
// (core/Run.h) and the stages (core/StageDirector.h); their fields show here as
// references so every familiar name still reaches them. It advances the level counter
// with its bonus schedule.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Profile.h"
#include "core/Run.h"
#include "core/StageDirector.h"
#include "core/UserData.h"
#include "platform/Dispatcher.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "services/SceneSingleton.h"
#include "services/Tuning.h"

namespace velto {

class CameraMovement;
class LevelController;

class GameManager final : public SceneSingleton<GameManager> {
  // First, so the references below bind to parts that already exist.
  Profile profile_;
  Run run_{*this};
  StageDirector stages_{*this};

 public:
  static constexpr int kSkinCount = Profile::kSkinCount;
  static constexpr int kQuestSlots = Profile::kQuestSlots;

  // The stored progress and its operations: what screens call to change it.
  Profile& profile() { return profile_; }
  const Profile& profile() const { return profile_; }

  // Tuning values: the scene's tuning record, which remote configuration writes; the
  // names stay here for the rules and the tests that set them.
  Tuning& tuning = Tuning::Current();
  int& baseReward = tuning.baseReward;
  int& rewardIncrement = tuning.rewardIncrement;
  std::string& skinOrder = tuning.skinOrder;
  bool& tutorialStart = tuning.tutorialStart;
  bool& noConnectionBlock = tuning.noConnectionBlock;
  int& cameraType = tuning.cameraType;
  bool& prestigeOrder = tuning.prestigeOrder;

  // Scene references.
  Ref<Camera>& cam = stages_.cam;
  Ref<GameObject>& objectParent = stages_.objectParent;
  std::vector<std::shared_ptr<Material>> ballMaterials;
  Ref<CameraMovement>& camMove = stages_.camMove;

  // Profile data: the names every caller knows, bound to the profile that owns them.
  UserData& userData = profile_.data;
  std::vector<bool>& skinBought = profile_.skinBought;
  std::vector<bool>& dQuestCompletion = profile_.dQuestCompletion;
  std::vector<int>& dQuestCurrent = profile_.dQuestCurrent;
  std::vector<int>& dQuestID = profile_.dQuestID;
  std::vector<bool>& dQuestClaim = profile_.dQuestClaim;
  std::vector<int>& dQuestRequirement = profile_.dQuestRequirement;

  // Run state, never stored.
  int& TempMoney = run_.TempMoney;
  int& BonusLevelInt = stages_.BonusLevelInt;
  bool& IsGameplay = run_.IsGameplay;
  bool& IsRevive = run_.IsRevive;
  bool& IsSpike = run_.IsSpike;
  bool IsQuestComplete = false;
  bool& isRVUpgrade = run_.isRVUpgrade;
  Ref<GameObject>& Player = run_.Player;
  Ref<velto::LevelController>& LevelController = stages_.LevelController;
  Ref<GameObject>& environment = stages_.environment;

  Run& run() { return run_; }
  StageDirector& stages() { return stages_; }

  void Awake() override;
  void Start() override;

  TimedRoutine Preload();
  TimedRoutine LoadLevel(bool next);
  TimedRoutine RetryLevel();
  TimedRoutine SkipLevel();
  void AddLatestLevel();
  void FinishGame(bool win, float delay);
  void Revive();
  void ZoomInCamera();
  void ZoomOutCamera();
  TimedRoutine Wait(std::function<void()> action, float time);
  TimedRoutine Wait(std::function<void()> action, float time, bool isRealtime);
  float ProgressBar() const;
  static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);

  // Every change of the balance, the run's coins and challenge progress is one of these
  // adds, kept inside 0..2^31-1 (ClampedCount); spending is a negative amount.
  void AddMoney(std::int64_t amount) { profile_.Pay(amount); }
  void AddTempMoney(std::int64_t amount);
  // Adds to a daily-challenge slot's progress and saves it, without the done notice.
  void AddChallengeProgress(int slot, std::int64_t amount) { profile_.ProgressChallenge(slot, amount); }
  // Adds to a daily-challenge slot's progress and raises the done notice once.
  void ChallengeProgress(int slot, std::int64_t amount);
  // Counts coins a run paid for the coins challenge, when it counts them.
  void CountCoinsChallenge(std::int64_t coins);
  bool IsFinishing() const { return run_.IsFinishing(); }
  // Why no stage could be built for this level, for the screen; empty when one was.
  const std::string& StageProblem() const { return stages_.StageProblem(); }

  // Profile properties: each setter writes the whole profile (TutorialCount excepted).
  bool Sound() const { return userData.sound; }
  void SetSound(bool v) { profile_.Store(&UserData::sound, v); }
  bool Vibrate() const { return userData.vibrate; }
  void SetVibrate(bool v) { profile_.Store(&UserData::vibrate, v); }
  bool BGM() const { return userData.BGM; }
  void SetBGM(bool v) { profile_.Store(&UserData::BGM, v); }
  bool BonusLevel() const { return userData.bonusLevel; }
  void SetBonusLevel(bool v) { profile_.Store(&UserData::bonusLevel, v); }
  bool FirstTutorial() const { return userData.firstTutorial; }
  void SetFirstTutorial(bool v) { profile_.Store(&UserData::firstTutorial, v); }
  bool UpgradeTutorial() const { return userData.upgradeTutorial; }
  void SetUpgradeTutorial(bool v) { profile_.Store(&UserData::upgradeTutorial, v); }
  bool FirstOpen() const { return userData.firstOpen; }
  void SetFirstOpen(bool v) { profile_.Store(&UserData::firstOpen, v); }
  bool CanPrestige() const { return userData.canPrestige; }
  void SetCanPrestige(bool v) { profile_.Store(&UserData::canPrestige, v); }
  int Money() const { return userData.money; }
  void SetMoney(int v) { profile_.Store(&UserData::money, v); }
  int Level() const { return userData.level; }
  void SetLevel(int v) { profile_.Store(&UserData::level, v); }
  int RandomSkin() const { return userData.randomSkin; }
  void SetRandomSkin(int v) { profile_.SetRandomSkin(v); }
  int CurrentStreak() const { return userData.currentStreak; }
  void SetCurrentStreak(int v) { profile_.Store(&UserData::currentStreak, v); }
  int UpgradeLevel() const { return userData.upgradeLevel; }
  void SetUpgradeLevel(int v) { profile_.Store(&UserData::upgradeLevel, v); }
  int SkinUsed() const { return userData.usedSkin; }
  void SetSkinUsed(int v) { profile_.WearSkin(v); }
  int TotalSkin() const { return userData.totalSkin; }
  void SetTotalSkin(int v) { profile_.Store(&UserData::totalSkin, v); }
  int Prestige() const { return userData.prestige; }
  // The coins finish hole `hole` pays: (base + increment × hole) × (prestige + 1), kept
  // inside 0..2^31-1 whatever the tuning values and the stored rank.
  int FinishReward(int hole) const { return profile_.FinishReward(hole, baseReward, rewardIncrement); }
  void SetPrestige(int v) { profile_.Store(&UserData::prestige, v); }
  int TutorialCount() const { return userData.tutorialCount; }
  // Counted in memory only: it reaches disk with the next write of the profile.
  void SetTutorialCount(int v) { userData.tutorialCount = v; }
  std::optional<DateTime> LastClaimTime() const { return profile_.LastClaimTime(); }
  void SetLastClaimTime(std::optional<DateTime> v);
  DateTime LastChallengeDate() const;
  void SetLastChallengeDate(DateTime v);

  // Per-index lists, one preference key per element.
  void SaveSkinBought() { profile_.SaveSkinBought(); }
  void LoadSkinBought() { profile_.LoadSkinBought(); }
  void SaveDQuestComplete() { profile_.SaveDQuestComplete(); }
  void LoadDQuestComplete() { profile_.LoadDQuestComplete(); }
  void SaveDQuestCurrent() { profile_.SaveDQuestCurrent(); }
  void LoadDQuestCurrent() { profile_.LoadDQuestCurrent(); }
  void SaveDQuestID() { profile_.SaveDQuestID(); }
  void LoadDQuestID() { profile_.LoadDQuestID(); }
  void SaveDClaim() { profile_.SaveDClaim(); }
  void LoadDClaim() { profile_.LoadDClaim(); }
  // Every preference key the stored profile lives under: the record and each list entry.
  static std::vector<std::string> StoredKeys() { return Profile::StoredKeys(); }

 private:
  Connection audioSettings_;
};

}  // namespace velto
