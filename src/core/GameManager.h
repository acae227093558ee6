#pragma once
// Folder core/ (the rules) includes only core/, gameplay/, services/ and platform/.
// GameManager: the hub of play. The stored profile and the per-index lists belong to its
// Profile (the one writer of stored data); the front keeps their names, forwarding. It
// builds the stage of the current level (or the bonus stage), ends runs as a win, a
// revive offer or a loss with the finish reward and the level analytics, advances the
// level counter with its bonus schedule, and revives a failed run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Profile.h"
#include "core/UserData.h"
#include "platform/Dispatcher.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/services/EventLog.h"
#include "services/SceneSingleton.h"
#include "services/Tuning.h"

namespace velto {

class CameraMovement;
class LevelController;

class GameManager final : public SceneSingleton<GameManager> {
  // First, so the reference members below bind to a built profile.
  Profile profile_;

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
  Ref<Camera> cam;
  Ref<GameObject> objectParent;
  std::vector<std::shared_ptr<Material>> ballMaterials;
  Ref<CameraMovement> camMove;

  // Profile data: the names every caller knows, bound to the profile that owns them.
  UserData& userData = profile_.data;
  std::vector<bool>& skinBought = profile_.skinBought;
  std::vector<bool>& dQuestCompletion = profile_.dQuestCompletion;
  std::vector<int>& dQuestCurrent = profile_.dQuestCurrent;
  std::vector<int>& dQuestID = profile_.dQuestID;
  std::vector<bool>& dQuestClaim = profile_.dQuestClaim;
  std::vector<int>& dQuestRequirement = profile_.dQuestRequirement;

  // Run state, never stored.
  int TempMoney = 0;
  int BonusLevelInt = 0;
  bool IsGameplay = false;
  bool IsRevive = false;
  bool IsSpike = false;
  bool IsQuestComplete = false;
  bool isRVUpgrade = false;
  Ref<GameObject> Player;
  Ref<velto::LevelController> LevelController;
  Ref<GameObject> environment;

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
  bool IsFinishing() const { return finishRoutine_.IsRunning(); }
  // Why no stage could be built for this level, for the screen; empty when one was.
  const std::string& StageProblem() const { return stageProblem_; }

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
  TimedRoutine FinishRoutine(bool win, float delay);
  TimedRoutine FinishBonus(bool win);
  TimedRoutine FinishWon();
  TimedRoutine FinishLost(float delay);
  void CountWinChallenges();
  EventParams LevelParams() const;
  int PickStageNumber() const;
  int PickBonusNumber();
  void BuildStage(const std::string& path);
  bool TryBuildStage(const std::string& path);
  bool OffersFinish(GameObject& stage) const;

  RoutineHandle finishRoutine_;
  Connection audioSettings_;
  std::string stageProblem_;
};

}  // namespace velto
