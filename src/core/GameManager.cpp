#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/ClampedCount.h"
#include "core/RunEvents.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayView.h"
#include "platform/Application.h"
#include "platform/Physics.h"
#include "platform/Tween.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"

namespace velto {

namespace {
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

// Gameplay reads the run through the view; the sound switches reach the stored profile
// through the audio manager's event.
void GameManager::Awake() {
  PlayView::Provide(kManagerView);
  run_.Listen(scene().dispatcher());
  audioSettings_ = scene().dispatcher().Connect<AudioSettingChanged>([this](const AudioSettingChanged& changed) {
    if (changed.setting == AudioSettingChanged::Setting::Sound)
      SetSound(changed.on);
    else
      SetBGM(changed.on);
  });
}

void GameManager::Start() {
  if (cam) camMove = cam->gameObject().GetComponent<CameraMovement>();
}

// --- profile -----------------------------------------------------------------------

void GameManager::SetLastClaimTime(std::optional<DateTime> v) {
  profile_.Store(&UserData::lastClaimTime, v ? UserData::FormatDateTime(*v) : std::string());
}

DateTime GameManager::LastChallengeDate() const {
  return profile_.LastChallengeDate(Application::Current().gameClock().Now());
}

void GameManager::SetLastChallengeDate(DateTime v) {
  profile_.Store(&UserData::lastChallengeDate, UserData::FormatDateTime(v));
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
  profile_.Load();
  if (FirstOpen()) {
    SetFirstOpen(false);
    AdsManager::Instance()->SendBareAnalytics("velto_first_open");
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

void GameManager::AddTempMoney(std::int64_t amount) { run_.AddTempMoney(amount); }

void GameManager::ChallengeProgress(int slot, std::int64_t amount) {
  if (!profile_.ProgressChallenge(slot, amount)) return;
  if (!IsQuestComplete) scene().dispatcher().Trigger(ChallengeCompleted{slot});
  IsQuestComplete = true;
}

void GameManager::CountCoinsChallenge(std::int64_t coins) {
  if (profile_.CountsCoins()) ChallengeProgress(Profile::kCoinsSlot, coins);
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
  return Chronos::Delayed(std::move(action), time, WaitClock::Scaled);
}

TimedRoutine GameManager::Wait(std::function<void()> action, float time, bool /*isRealtime*/) {
  return Chronos::Delayed(std::move(action), time, WaitClock::Realtime);
}

float GameManager::ProgressBar() const {
  if (!IsGameplay || !Player || !LevelController || !LevelController->finish) return 0.0f;
  return Player->transform().position().z / LevelController->finish->position().z;
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  return 2.0f * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

}  // namespace velto
