/*
 * Holds the player's profile and carries each run from loading a stage to its closing screen.
 * Preload restores the stored data and then calls LoadLevel, which clears the run's coins and
 * flags, swaps the stage and finds its LevelController. FinishGame starts the routine that pays
 * coins, counts challenges and opens the win, revive or lose screen. Level and the bonus flag
 * decide which stage is loaded, so they must be advanced before LoadLevel runs. The waits for a
 * physics step inside loading separate removing the old stage, building the new one and setting it
 * up.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/ClampedCount.h"
#include "core/PrefsExt.h"
#include "gameplay/Alphabet.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"
#include "services/Const.h"
#include "services/FirebaseInit.h"
#include "services/MDL.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
// Seconds between the end of a run and the win screen. A bonus run waits this long whether it was
// won or lost; a lost normal run uses the caller's delay instead.
constexpr float kFinishWait = 3.5f;

// The stored lists' key prefixes; an entry's key is the prefix and its index.
constexpr const char* kSkinBoughtKey = "SaveSkinBought";
// These prefixes name values already stored on players' devices, so renaming one makes its saved
// entries unreachable.
constexpr const char* kQuestCompleteKey = "SaveDQuestComplete";
constexpr const char* kQuestCurrentKey = "SaveDQuestCurrent";
constexpr const char* kQuestIdKey = "SaveDQuestID";
constexpr const char* kQuestClaimKey = "SaveDClaimID";

// Entry 2 of the skins, for example, goes under "SaveSkinBought2". The length is not stored, so
// whoever loads the list has to know it.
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

// Reads only as many entries as the list already holds, so an empty list loads nothing. The value
// in each slot is passed as the default for its key, which is why Preload fills the lists first.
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
}  // namespace

void GameManager::Start() {
  if (cam) camMove = cam->gameObject().GetComponent<CameraMovement>();
}

// --- profile -----------------------------------------------------------------------

std::optional<DateTime> GameManager::LastClaimTime() const {
  // An empty text stands for "never claimed". SetLastClaimTime writes that same empty text when
  // given no value, so the two agree.
  if (userData.lastClaimTime.empty()) return std::nullopt;
  return UserData::ParseDateTime(userData.lastClaimTime);
}

void GameManager::SetLastClaimTime(std::optional<DateTime> v) {
  Store(userData.lastClaimTime, v ? UserData::FormatDateTime(*v) : std::string());
}

DateTime GameManager::LastChallengeDate() const {
  // A date that is empty or cannot be parsed counts as 24 hours before the game clock's present
  // time, so callers always get a usable date.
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

// Lists the profile's key and one key for every list entry. The lengths here must match those
// assigned in Preload, or some stored entries would be left out.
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

// Moves progress one step, with a bonus stage after levels 3, 8, 13 and so on. On level 3 the
// first call only raises the bonus flag and the level stays 3; the next call clears the flag and
// moves to 4.
void GameManager::AddLatestLevel() {
  // The counter stops at the largest level rather than wrapping to a negative one.
  const int next = Level() == std::numeric_limits<int>::max() ? Level() : Level() + 1;
  // The flag is tested first because the level has not moved during a bonus. Otherwise level 3
  // would match the next branch again and never be left.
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
  // The lists get their full length and defaults before loading, since LoadList never grows them.
  skinBought.assign(kSkinCount, false);
  dQuestCompletion.assign(kQuestSlots, false);
  dQuestCurrent.assign(kQuestSlots, 0);
  dQuestID.assign(kQuestSlots, 0);
  // Requirements are not among the stored lists and start at 0 on each launch. ChallengeProgress
  // compares against them, so they need their real values before a run ends.
  dQuestRequirement.assign(kQuestSlots, 0);
  dQuestClaim.assign(kQuestSlots, false);
  LoadSkinBought();
  LoadDQuestComplete();
  LoadDQuestCurrent();
  LoadDQuestID();
  LoadDClaim();
  // The first skin is always owned. Setting it after the load keeps a stored false from taking it
  // away.
  skinBought[0] = true;
  SaveSkinBought();
  if (FirstOpen()) {
    SetFirstOpen(false);
    Application::Current().events().LogEvent("velto_first_open", {});
  }
  co_await LoadLevel(false);
  co_await WaitForPhysicsStep{};
}

// Past the last stage each call draws a new number, so LoadLevel calls this once and keeps the
// result. A retry up there may therefore bring a different stage.
int GameManager::PickStageNumber() const {
  return Level() > Const::TOTAL_LEVEL ? Random::Range(1, Const::TOTAL_LEVEL) : Level();
}

// Level 8 gives 1 and level 13 gives 2. Level 3 would give 0, so it is raised to 1 and shares its
// bonus stage with level 8.
int GameManager::PickBonusNumber() {
  int k = (Level() - 3) / 5;
  if (k > Const::TOTAL_BONUS_LEVEL) k = Random::Range(1, Const::TOTAL_BONUS_LEVEL);
  if (Level() == 3) k = 1;
  return k;
}

// A stage that is missing, or that would leave the run without an end, gives way to the
// first stage of its kind; when that one fails too the game says so on screen.
void GameManager::BuildStage(const std::string& path) {
  stageProblem_.clear();
  const std::string fallback = std::string(BonusLevel() ? Const::BONUS_PATH : Const::STAGE_PATH) + "1";
  // The fallback is tried only when it differs from the path that just failed, so the same stage
  // is not built twice for nothing.
  if (TryBuildStage(path) || (path != fallback && TryBuildStage(fallback))) return;
  stageProblem_ = "This stage could not be built. Please reinstall the game.";
  log::Error("No playable stage for " + path + ": neither it nor " + fallback + " can be built");
}

bool GameManager::TryBuildStage(const std::string& path) {
  TemplatePtr stage = Application::Current().assets().Load(path);
  if (!stage) {
    MDL::LogWarning("This Path: " + path + " may not be found, therefore return null");
    return false;
  }
  Transform* parent = objectParent ? &objectParent->transform() : nullptr;
  GameObject& built = scene().Instantiate(*stage, parent);
  // The check needs the built objects, because it looks for components and tags. The environment
  // is replaced only once a stage has passed.
  if (OffersFinish(built)) {
    environment = &built;
    log::Info("Stage " + path + " built for level " + std::to_string(Level()));
    return true;
  }
  MDL::LogWarning("Stage " + path + (BonusLevel() ? " has no chest" : " has no finish hole for every letter") +
                  " and cannot end a run; it is not played");
  // Destruction takes effect later, so the rejected stage is switched off at once and does not
  // stand in the scene beside the fallback.
  built.SetActive(false);
  scene().Destroy(built);
  return false;
}

// A normal run ends in the hole of the ball's letter, which can be any letter by the
// finish; a bonus run ends at the chest.
bool GameManager::OffersFinish(GameObject& stage) const {
  auto* level = stage.GetComponent<velto::LevelController>();
  if (!level || !level->finish) return false;
  auto tagged = [](GameObject& root, const char* tag) {
    const auto colliders = root.GetComponentsInChildren<Collider>(true);
    return std::any_of(colliders.begin(), colliders.end(), [&](Collider* c) { return c->gameObject().tag == tag; });
  };
  if (!tagged(stage, "Finish")) return false;
  if (BonusLevel()) return tagged(stage, "Chest");
  // The size is checked on its own because all_of looks only at the holes present: a short list,
  // or an empty one, would pass it.
  if (level->finishHoles.size() < static_cast<std::size_t>(velto::LevelController::kHoleCount)) return false;
  return std::all_of(level->finishHoles.begin(), level->finishHoles.end(),
                     [&](const Ref<Transform>& hole) { return hole && tagged(hole->gameObject(), "Hole"); });
}

TimedRoutine GameManager::LoadLevel(bool /*next*/) {
  IsSpike = IsGameplay = IsRevive = false;
  TempMoney = 0;
  // The controller sits on the stage object, so this removes the old stage along with it. The
  // check on the environment after the wait covers a stage that had no controller.
  if (LevelController) scene().Destroy(LevelController->gameObject());
  // The old ball lives until the end of this frame; nothing may follow it meanwhile.
  Player = nullptr;
  const int stage = PickStageNumber();
  if (camMove) camMove->ResetCamera();
  AudioManager::Instance()->pitch = 1.0f;
  co_await WaitForPhysicsStep{};

  if (environment) scene().Destroy(*environment);
  MDL::Log(std::string(Const::STAGE_PATH) + std::to_string(stage));
  if (!BonusLevel()) {
    BuildStage(std::string(Const::STAGE_PATH) + std::to_string(stage));
  } else {
    BonusLevelInt = PickBonusNumber();
    BuildStage(std::string(Const::BONUS_PATH) + std::to_string(BonusLevelInt));
  }
  co_await WaitForPhysicsStep{};

  if (environment) LevelController = environment->GetComponent<velto::LevelController>();
  if (LevelController) LevelController->Init();
  scene().physics().SetGravity({0.0f, -20.0f, 0.0f});
  if (cam) {
    // A camera move started by the zoom methods may still be running; it is stopped here so it
    // does not carry on into the new stage.
    DOKill(*cam);
    DOKill(cam->transform());
    cam->fieldOfView = 60.0f;
  }
  co_await WaitForPhysicsStep{};
}

TimedRoutine GameManager::RetryLevel() {
  TempMoney = 0;
  IsGameplay = false;
  co_await LoadLevel(false);
}

TimedRoutine GameManager::SkipLevel() {
  // Progress moves first because LoadLevel picks the stage from it.
  AddLatestLevel();
  co_await LoadLevel(false);
}

// --- end of a run ------------------------------------------------------------------

void GameManager::FinishGame(bool win, float delay) {
  // Only one ending can be pending: a later call stops the earlier routine and its result replaces
  // it.
  if (finishRoutine_.IsRunning()) StopRoutine(finishRoutine_);
  finishRoutine_ = StartRoutine(FinishRoutine(win, delay));
}

TimedRoutine GameManager::FinishRoutine(bool win, float delay) {
  isRVUpgrade = true;
  log::Info(std::string(BonusLevel() ? "Bonus run " : "Run ") + (win ? "won" : "lost") + " on level " + std::to_string(Level()));
  if (BonusLevel())
    co_await FinishBonus(win);
  else if (win)
    co_await FinishWon();
  else
    co_await FinishLost(delay);
}

TimedRoutine GameManager::FinishBonus(bool win) {
  co_await WaitForSeconds{kFinishWait};
  AudioManager::Instance()->PlayBGM(false);
  // Rank 3 pays 1500 and rank 0 pays nothing. ChestPrize computes the same amount, so the two must
  // change together.
  if (win) AddTempMoney(std::int64_t{Prestige()} * 500);
  // Counted after the prize is added, so a won chest counts towards the coin challenge. A lost
  // bonus run still counts the coins it collected.
  if (!dQuestCompletion[1] && (dQuestID[1] == 0 || dQuestID[1] == 1)) ChallengeProgress(1, TempMoney);
  AdsManager::Instance()->SendFirebaseAnalytics(
      "level_end", EventParams{{"关卡", "b" + std::to_string(BonusLevelInt)}, {"skin_int", std::to_string(SkinUsed() + 1)}});
  UIManager::Instance()->UIState(UISTATE::WIN, 0);
}

void GameManager::CountWinChallenges() {
  // If any link to the ball is missing the letter is 0, which meets neither letter challenge
  // below.
  const int letter = LevelController && LevelController->playerMove && LevelController->playerMove->mergeBall
                         ? LevelController->playerMove->mergeBall->currText
                         : 0;
  if (!dQuestCompletion[0] && (dQuestID[0] == 0 || dQuestID[0] == 1)) ChallengeProgress(0, 1);
  if (!dQuestCompletion[1] && ((dQuestID[1] == 2 && letter > 11) || (dQuestID[1] == 3 && letter > 24)))
    ChallengeProgress(1, 1);
  // Ids 0 and 1 need a win without a revive, and id 3 a win with IsSpike still false. Id 2 gets no
  // progress here.
  if (!dQuestCompletion[2] && (((dQuestID[2] == 0 || dQuestID[2] == 1) && !IsRevive) || (dQuestID[2] == 3 && !IsSpike)))
    ChallengeProgress(2, 1);
}

// With a base of 50, an increment of 10, hole 3 and prestige 1, the reward is (50 + 30) * 2 = 160.
// A negative result becomes 0.
int GameManager::FinishReward(int hole) const {
  // Each factor fits 36 bits at most, so the product cannot overflow 64.
  const std::int64_t perHole = std::clamp<std::int64_t>(std::int64_t{baseReward} + std::int64_t{rewardIncrement} * hole,
                                                        std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return ClampedAdd(0, perHole * (std::int64_t{Prestige()} + 1));
}

TimedRoutine GameManager::FinishWon() {
  // Coins and challenges are settled before the wait, while the finished run's controller and ball
  // are still the ones to read.
  AddTempMoney(FinishReward(LevelController ? LevelController->finishID : 0));
  CountWinChallenges();
  co_await WaitForSeconds{kFinishWait};
  AudioManager::Instance()->PlayBGM(false);
  AdsManager::Instance()->SendFirebaseAnalytics("level_end", LevelParams());
  AdsManager::Instance()->SendAdjustEvent(ADJUST_EVENT::COMPLETE_LEVEL);
  UIManager::Instance()->UIState(UISTATE::WIN, 0);
  co_await WaitForSeconds{1.0f};
}

TimedRoutine GameManager::FinishLost(float delay) {
  co_await WaitForSeconds{delay};
  auto* ads = AdsManager::Instance();
  const bool reviveEnabled = ads->firebaseInit && ads->firebaseInit->reviveEnable;
  // The first loss of a run with revives enabled stops at the revive screen and is not reported as
  // a failure. A loss after a revive, or without the setting, goes on to the report and the lose
  // screen.
  if (!IsRevive && reviveEnabled) {
    AudioManager::Instance()->PlayBGM(false);
    UIManager::Instance()->UIState(UISTATE::REVIVE, 0);
    co_return;
  }
  EventParams params = LevelParams();
  const std::string reason = LevelController && LevelController->playerMove ? LevelController->playerMove->failReason : "";
  // Puts the reason just before the last parameter, skin_int. This relies on LevelParams never
  // returning an empty list.
  params.insert(params.end() - 1, {"fail_reason", reason});
  ads->SendFirebaseAnalytics("level_fail", params);
  ads->SendAdjustEvent(ADJUST_EVENT::LEVEL_FAIL);
  AudioManager::Instance()->PlayBGM(false);
  UIManager::Instance()->UIState(UISTATE::LOSE, 0);
}

EventParams GameManager::LevelParams() const {
  // Wraps the upgrade level onto 0..25: 1 gives 0 and 27 gives 0 again. The second remainder is
  // needed because C++ keeps the sign, so level 0 yields -1 first and then 25.
  const int start = ((UpgradeLevel() - 1) % 26 + 26) % 26;
  const int end = LevelController && LevelController->playerMove ? LevelController->playerMove->GetCurrLetter() : start;
  return {
      {"关卡", std::to_string(Level())},
      {"starting_letter", AlphabetName(start)},
      {"starting_letter_int", std::to_string(start + 1)},
      {"ending_letter", AlphabetName(end)},
      {"ending_letter_int", std::to_string(end + 1)},
      {"skin_int", std::to_string(SkinUsed() + 1)},
  };
}

void GameManager::AddMoney(std::int64_t amount) { SetMoney(ClampedAdd(Money(), amount)); }

void GameManager::AddTempMoney(std::int64_t amount) { TempMoney = ClampedAdd(TempMoney, amount); }

// The slot is used as an index without a check, so it must be below kQuestSlots. The progress is
// saved at once.
void GameManager::AddChallengeProgress(int slot, std::int64_t amount) {
  const auto s = static_cast<std::size_t>(slot);
  dQuestCurrent[s] = ClampedAdd(dQuestCurrent[s], amount);
  SaveDQuestCurrent();
}

// The notice is switched on only for the first challenge completed while IsQuestComplete is false.
// The slot's own completion flag is not set here.
void GameManager::ChallengeProgress(int slot, std::int64_t amount) {
  const auto s = static_cast<std::size_t>(slot);
  AddChallengeProgress(slot, amount);
  if (dQuestCurrent[s] >= dQuestRequirement[s]) {
    auto* ui = UIManager::Instance();
    if (!IsQuestComplete && ui->challengeDone) ui->challengeDone->SetActive(true);
    IsQuestComplete = true;
  }
}

void GameManager::Revive() {
  if (!LevelController || !Player) return;
  Transform& ball = Player->transform();
  Transform* point = LevelController->NearestRevivePoint();
  const float z = point ? point->position().z : ball.position().z;
  // The ball returns to the middle of the track at half its scale in height: a scale of 2 puts its
  // centre at 1. With no revive point it keeps its own distance along z.
  ball.SetPosition({0.0f, ball.localScale().x / 2.0f, z});
  if (camMove) camMove->ResetPosition();
  UIManager::Instance()->UIState(UISTATE::INGAME, 0);
  IsRevive = true;
  AudioManager::Instance()->PlayBGM(true);
  if (LevelController->playerMove) LevelController->playerMove->ResetPlayer();
  // The callback runs a second later, when this manager may be gone; the Ref lets it notice that
  // and do nothing.
  Ref<GameManager> self(this);
  Chronos::WaitOnSecond(
      [self] {
        if (!self) return;
        self->IsGameplay = true;
        if (self->LevelController) self->LevelController->UnfreezeBall();
      },
      1.0f);
}

// --- camera and helpers ------------------------------------------------------------

void GameManager::ZoomOutCamera() {
  IsGameplay = false;
  // Ignoring the time scale lets the camera move even while the game is paused.
  if (cam) DOMove(cam->transform(), {0.0f, 30.0f, -5.0f}, 0.7f)->SetIgnoreTimeScale();
}

// Play resumes only when the move completes: the time scale returns to 1 and the ball is released.
// Without a camera the call returns early and none of this happens.
void GameManager::ZoomInCamera() {
  if (!cam) return;
  Ref<GameManager> self(this);
  DOMove(cam->transform(), {0.0f, 30.0f, -5.0f}, 0.7f)->SetIgnoreTimeScale().OnComplete([self] {
    if (!self) return;
    self->IsGameplay = true;
    Application::Current().time().SetTimeScale(1.0f);
    if (auto& curved = UIManager::Instance()->curvedWorld) {
      curved->SetEnabled(false);
      curved->SetEnabled(true);
    }
    if (self->LevelController) self->LevelController->UnfreezeBall();
  });
}

TimedRoutine GameManager::Wait(std::function<void()> action, float time) {
  co_await WaitForSeconds{time};
  action();
}

// The third argument only selects this overload; its value is ignored, so even false waits in real
// time.
TimedRoutine GameManager::Wait(std::function<void()> action, float time, bool /*isRealtime*/) {
  co_await WaitForSecondsRealtime{time};
  action();
}

// A ball at z 50 with the finish at 200 gives 0.25. The ratio assumes the track starts near z = 0,
// and it is not clamped, so a ball past the finish gives more than 1.
float GameManager::ProgressBar() const {
  if (!IsGameplay || !Player || !LevelController || !LevelController->finish) return 0.0f;
  return Player->transform().position().z / LevelController->finish->position().z;
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  return 2.0f * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

}  // namespace velto
