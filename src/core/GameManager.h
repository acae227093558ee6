#pragma once
// GameManager: the front of the rules, under the names the rest of the game knows. It owns
// the stored profile and the per-index lists and advances the level counter with its bonus
// schedule; the run (core/Run.h) and the stages (core/StageDirector.h) are its parts, and
// their fields show here as references so every familiar name still reaches them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Run.h"
#include "core/StageDirector.h"
#include "core/UserData.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "services/SceneSingleton.h"

namespace velto {

class CameraMovement;
class LevelController;

class GameManager final : public SceneSingleton<GameManager> {
  // First, so the references below bind to parts that already exist.
  Run run_{*this};
  StageDirector stages_{*this};

 public:
  static constexpr int kSkinCount = 9;
  static constexpr int kQuestSlots = 3;

  // Tuning values; remote configuration may overwrite them.
  int baseReward = 100;
  int rewardIncrement = 50;
  std::string skinOrder = "136254";  // the remote default, until a fetch brings another
  bool tutorialStart = true;
  bool noConnectionBlock = true;
  int cameraType = 0;
  bool prestigeOrder = false;

  // Scene references.
  Ref<Camera>& cam = stages_.cam;
  Ref<GameObject>& objectParent = stages_.objectParent;
  std::vector<std::shared_ptr<Material>> ballMaterials;
  Ref<CameraMovement>& camMove = stages_.camMove;

  // Profile data.
  UserData userData;
  std::vector<bool> skinBought;
  std::vector<bool> dQuestCompletion;
  std::vector<int> dQuestCurrent;
  std::vector<int> dQuestID;
  std::vector<bool> dQuestClaim;
  std::vector<int> dQuestRequirement;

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
  void AddMoney(std::int64_t amount);
  void AddTempMoney(std::int64_t amount);
  // Adds to a daily-challenge slot's progress and saves it, without the done notice.
  void AddChallengeProgress(int slot, std::int64_t amount);
  // Adds to a daily-challenge slot's progress and raises the done notice once.
  void ChallengeProgress(int slot, std::int64_t amount);
  bool IsFinishing() const { return run_.IsFinishing(); }
  // Why no stage could be built for this level, for the screen; empty when one was.
  const std::string& StageProblem() const { return stages_.StageProblem(); }

  // Profile properties: each setter writes the whole profile (TutorialCount excepted).
  bool Sound() const { return userData.sound; }
  void SetSound(bool v) { Store(userData.sound, v); }
  bool Vibrate() const { return userData.vibrate; }
  void SetVibrate(bool v) { Store(userData.vibrate, v); }
  bool BGM() const { return userData.BGM; }
  void SetBGM(bool v) { Store(userData.BGM, v); }
  bool BonusLevel() const { return userData.bonusLevel; }
  void SetBonusLevel(bool v) { Store(userData.bonusLevel, v); }
  bool FirstTutorial() const { return userData.firstTutorial; }
  void SetFirstTutorial(bool v) { Store(userData.firstTutorial, v); }
  bool UpgradeTutorial() const { return userData.upgradeTutorial; }
  void SetUpgradeTutorial(bool v) { Store(userData.upgradeTutorial, v); }
  bool FirstOpen() const { return userData.firstOpen; }
  void SetFirstOpen(bool v) { Store(userData.firstOpen, v); }
  bool CanPrestige() const { return userData.canPrestige; }
  void SetCanPrestige(bool v) { Store(userData.canPrestige, v); }
  int Money() const { return userData.money; }
  void SetMoney(int v) { Store(userData.money, v); }
  int Level() const { return userData.level; }
  void SetLevel(int v) { Store(userData.level, v); }
  int RandomSkin() const { return userData.randomSkin; }
  void SetRandomSkin(int v) { Store(userData.randomSkin, v); }
  int CurrentStreak() const { return userData.currentStreak; }
  void SetCurrentStreak(int v) { Store(userData.currentStreak, v); }
  int UpgradeLevel() const { return userData.upgradeLevel; }
  void SetUpgradeLevel(int v) { Store(userData.upgradeLevel, v); }
  int SkinUsed() const { return userData.usedSkin; }
  void SetSkinUsed(int v) { Store(userData.usedSkin, v); }
  int TotalSkin() const { return userData.totalSkin; }
  void SetTotalSkin(int v) { Store(userData.totalSkin, v); }
  int Prestige() const { return userData.prestige; }
  // The coins finish hole `hole` pays: (base + increment × hole) × (prestige + 1), kept
  // inside 0..2^31-1 whatever the tuning values and the stored rank.
  int FinishReward(int hole) const;
  void SetPrestige(int v) { Store(userData.prestige, v); }
  int TutorialCount() const { return userData.tutorialCount; }
  void SetTutorialCount(int v) { userData.tutorialCount = v; }
  std::optional<DateTime> LastClaimTime() const;
  void SetLastClaimTime(std::optional<DateTime> v);
  DateTime LastChallengeDate() const;
  void SetLastChallengeDate(DateTime v);

  // Per-index lists, one preference key per element.
  void SaveSkinBought();
  void LoadSkinBought();
  void SaveDQuestComplete();
  void LoadDQuestComplete();
  void SaveDQuestCurrent();
  void LoadDQuestCurrent();
  void SaveDQuestID();
  void LoadDQuestID();
  void SaveDClaim();
  void LoadDClaim();
  // Every preference key the stored profile lives under: the record and each list entry.
  static std::vector<std::string> StoredKeys();

 private:
  template <typename T>
  void Store(T& field, T value) {
    field = value;
    userData.Save();
  }
};

}  // namespace velto
