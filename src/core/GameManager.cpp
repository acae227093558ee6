#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/ClampedCount.h"
#include "core/PrefsExt.h"
#include "core/RunEvents.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayView.h"
#include "platform/Application.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace velto {

namespace {
// The stored lists' key prefixes; an entry's key is the prefix and its index.
constexpr const char* kSkinBoughtKey = "SaveSkinBought";
constexpr const char* kQuestCompleteKey = "SaveDQuestComplete";
constexpr const char* kQuestCurrentKey = "SaveDQuestCurrent";
constexpr const char* kQuestIdKey = "SaveDQuestID";
constexpr const char* kQuestClaimKey = "SaveDClaimID";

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
// Gameplay's view of the run and the profile: every read asks the game manager of the
// scene at that moment, as gameplay did when it called the manager itself.
class ManagerView final : public PlayView {
 public:
  bool IsGameplay() const override { return GM().IsGameplay; }
  bool BonusLevel() const override { return GM().BonusLevel(); }
  int Prestige() const override { return GM().Prestige(); }
  int UpgradeLevel() const override { return GM().UpgradeLevel(); }
  int SkinUsed() const override { return GM().SkinUsed(); }
  int FinishReward(int hole) const override { return GM().FinishReward(hole); }
  int CameraType() const override { return GM().cameraType; }
  GameObject* Player() const override { return GM().Player.Get(); }
  velto::LevelController* Stage() const override { return GM().LevelController.Get(); }
  Camera* Cam() const override { return GM().cam.Get(); }
  const std::vector<std::shared_ptr<Material>>& BallMaterials() const override { return GM().ballMaterials; }

 private:
  static GameManager& GM() { return *GameManager::Instance(); }
};

const ManagerView kManagerView;
}  // namespace

void GameManager::Awake() {
  PlayView::Provide(kManagerView);
  run_.Listen(scene().dispatcher());
}

void GameManager::Start() {
  if (cam) camMove = cam->gameObject().GetComponent<CameraMovement>();
}

// --- profile -----------------------------------------------------------------------

std::optional<DateTime> GameManager::LastClaimTime() const {
  if (userData.lastClaimTime.empty()) return std::nullopt;
  return UserData::ParseDateTime(userData.lastClaimTime);
}

void GameManager::SetLastClaimTime(std::optional<DateTime> v) {
  Store(userData.lastClaimTime, v ? UserData::FormatDateTime(*v) : std::string());
}

DateTime GameManager::LastChallengeDate() const {
  const auto yesterday = Application::Current().gameClock().Now() - std::chrono::hours(24);
  if (userData.lastChallengeDate.empty()) return yesterday;
  return UserData::ParseDateTime(userData.lastChallengeDate).value_or(yesterday);
}

void GameManager::SetLastChallengeDate(DateTime v) { Store(userData.lastChallengeDate, UserData::FormatDateTime(v)); }

void GameManager::SaveSkinBought() { SaveList(skinBought, kSkinBoughtKey); }
void GameManager::LoadSkinBought() { LoadList(skinBought, kSkinBoughtKey); }
void GameManager::SaveDQuestComplete() { SaveList(dQuestCompletion, kQuestCompleteKey); }
void GameManager::LoadDQuestComplete() { LoadList(dQuestCompletion, kQuestCompleteKey); }
void GameManager::SaveDQuestCurrent() { SaveList(dQuestCurrent, kQuestCurrentKey); }
void GameManager::LoadDQuestCurrent() { LoadList(dQuestCurrent, kQuestCurrentKey); }
void GameManager::SaveDQuestID() { SaveList(dQuestID, kQuestIdKey); }
void GameManager::LoadDQuestID() { LoadList(dQuestID, kQuestIdKey); }
void GameManager::SaveDClaim() { SaveList(dQuestClaim, kQuestClaimKey); }
void GameManager::LoadDClaim() { LoadList(dQuestClaim, kQuestClaimKey); }

std::vector<std::string> GameManager::StoredKeys() {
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

void GameManager::AddLatestLevel() {
  // The counter stops at the largest level rather than wrapping to a negative one.
  const int next = Level() == std::numeric_limits<int>::max() ? Level() : Level() + 1;
  if (BonusLevel()) {
    SetBonusLevel(false);
    SetLevel(next);
  } else if (Level() >= 3 && (Level() - 3) % 5 == 0) {
    SetBonusLevel(true);
  } else {
    SetLevel(next);
  }
}

// --- stages ------------------------------------------------------------------------

TimedRoutine GameManager::Preload() {
  auto& device = Application::Current().device();
  device.targetFrameRate = 60;
  device.multiTouchEnabled = false;
  device.screenNeverSleeps = true;
  userData = UserData::Load();
  skinBought.assign(kSkinCount, false);
  dQuestCompletion.assign(kQuestSlots, false);
  dQuestCurrent.assign(kQuestSlots, 0);
  dQuestID.assign(kQuestSlots, 0);
  dQuestRequirement.assign(kQuestSlots, 0);
  dQuestClaim.assign(kQuestSlots, false);
  LoadSkinBought();
  LoadDQuestComplete();
  LoadDQuestCurrent();
  LoadDQuestID();
  LoadDClaim();
  skinBought[0] = true;
  SaveSkinBought();
  if (FirstOpen()) {
    SetFirstOpen(false);
    Application::Current().events().LogEvent("velto_first_open", {});
  }
  co_await LoadLevel(false);
  co_await WaitForPhysicsStep{};
}

TimedRoutine GameManager::LoadLevel(bool /*next*/) {
  run_.Reset();
  co_await stages_.LoadLevel(StageChoice{Level(), BonusLevel()});
}

TimedRoutine GameManager::RetryLevel() {
  TempMoney = 0;
  IsGameplay = false;
  co_await LoadLevel(false);
}

TimedRoutine GameManager::SkipLevel() {
  AddLatestLevel();
  co_await LoadLevel(false);
}

// --- end of a run ------------------------------------------------------------------

void GameManager::FinishGame(bool win, float delay) { run_.Finish(win, delay); }

int GameManager::FinishReward(int hole) const {
  // Each factor fits 36 bits at most, so the product cannot overflow 64.
  const std::int64_t perHole = std::clamp<std::int64_t>(std::int64_t{baseReward} + std::int64_t{rewardIncrement} * hole,
                                                        std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return ClampedAdd(0, perHole * (std::int64_t{Prestige()} + 1));
}

void GameManager::AddMoney(std::int64_t amount) { SetMoney(ClampedAdd(Money(), amount)); }

void GameManager::AddTempMoney(std::int64_t amount) { run_.AddTempMoney(amount); }

void GameManager::AddChallengeProgress(int slot, std::int64_t amount) {
  const auto s = static_cast<std::size_t>(slot);
  dQuestCurrent[s] = ClampedAdd(dQuestCurrent[s], amount);
  SaveDQuestCurrent();
}

void GameManager::ChallengeProgress(int slot, std::int64_t amount) {
  const auto s = static_cast<std::size_t>(slot);
  AddChallengeProgress(slot, amount);
  if (dQuestCurrent[s] >= dQuestRequirement[s]) {
    if (!IsQuestComplete) scene().dispatcher().Trigger(ChallengeCompleted{slot});
    IsQuestComplete = true;
  }
}

void GameManager::Revive() { run_.Revive(); }

// --- camera and helpers ------------------------------------------------------------

void GameManager::ZoomOutCamera() {
  IsGameplay = false;
  if (cam) DOMove(cam->transform(), {0.0f, 30.0f, -5.0f}, 0.7f)->SetIgnoreTimeScale();
}

void GameManager::ZoomInCamera() {
  if (!cam) return;
  Ref<GameManager> self(this);
  DOMove(cam->transform(), {0.0f, 30.0f, -5.0f}, 0.7f)->SetIgnoreTimeScale().OnComplete([self] {
    if (!self) return;
    Application::Current().time().SetTimeScale(1.0f);
    self->scene().dispatcher().Trigger(CameraZoomedIn{});
    self->run_.ResumePlay();
  });
}

TimedRoutine GameManager::Wait(std::function<void()> action, float time) {
  co_await WaitForSeconds{time};
  action();
}

TimedRoutine GameManager::Wait(std::function<void()> action, float time, bool /*isRealtime*/) {
  co_await WaitForSecondsRealtime{time};
  action();
}

float GameManager::ProgressBar() const {
  if (!IsGameplay || !Player || !LevelController || !LevelController->finish) return 0.0f;
  return Player->transform().position().z / LevelController->finish->position().z;
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  return 2.0f * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

}  // namespace velto
