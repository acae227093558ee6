/*
 * Carries a run from the ball's events to the announcement of its end. Listen turns the events
 * into coins, flags and challenge progress, and a finish or failure goes through Finish into one
 * coroutine, which branches to the bonus, won or lost ending. Each ending raises RunEnded with the
 * coins held at that moment, so coins have to be added before Announce. Reset clears the run for a
 * new stage, while Revive puts a failed ball back and resumes play a second later.
 */
#include "core/Run.h"

#include <string>

#include "core/ChestPrize.h"
#include "core/ClampedCount.h"
#include "core/GameManager.h"
#include "gameplay/Alphabet.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/RunEvents.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"

namespace velto {

namespace {
// Seconds between the end of a won or bonus run and its announcement; a lost run waits the delay
// its event carries instead.
constexpr float kFinishWait = 3.5f;
constexpr float kReviveRollDelay = 1.0f;
}  // namespace

// The handlers capture this, so the run has to stay at its address while connected.
void Run::Listen(Dispatcher& dispatcher) {
  connections_.clear();
  connections_.push_back(dispatcher.Connect<StageBallFound>([this](const StageBallFound& e) { Player = e.ball; }));
  connections_.push_back(dispatcher.Connect<CoinPicked>([this](const CoinPicked& e) { AddTempMoney(e.amount); }));
  connections_.push_back(dispatcher.Connect<CoinRewardShown>([this](const CoinRewardShown& e) { AddTempMoney(e.amount); }));
  connections_.push_back(dispatcher.Connect<LaunchPadTaken>([this](const LaunchPadTaken&) { CountLaunchPad(); }));
  connections_.push_back(dispatcher.Connect<BallsMerged>([this](const BallsMerged& e) { CountMerge(e.letter); }));
  connections_.push_back(dispatcher.Connect<SpikeHit>([this](const SpikeHit&) { IsSpike = true; }));
  // The delay is 0 because only FinishLost uses one.
  connections_.push_back(dispatcher.Connect<BallFinished>([this](const BallFinished&) { Finish(true, 0.0f); }));
  connections_.push_back(dispatcher.Connect<BallFailed>([this](const BallFailed& e) {
    // Play stops at the moment of failure, before the delay is waited out.
    IsGameplay = false;
    Finish(false, e.delay);
  }));
}

void Run::Reset() {
  IsSpike = IsGameplay = IsRevive = false;
  TempMoney = 0;
  // The old ball lives until the end of this frame; nothing may follow it meanwhile.
  Player = nullptr;
}

// Looked up on each call, since loading a level replaces the stage; it can be null, so callers
// test it.
LevelController* Run::Stage() const { return rules_.LevelController.Get(); }

void Run::StartPlay() {
  AudioManager::Instance()->PlayBGM(true);
  ResumePlay();
}

void Run::ResumePlay() {
  IsGameplay = true;
  if (LevelController* stage = Stage()) stage->UnfreezeBall();
}

void Run::AddTempMoney(std::int64_t amount) { TempMoney = ClampedAdd(TempMoney, amount); }

// --- the challenges the ball moves on -------------------------------------------------

void Run::CountLaunchPad() {
  GameManager& gm = rules_;
  // The empty test comes first because it guards the indexing. A completed challenge takes no more
  // progress.
  if (!gm.dQuestCompletion.empty() && !gm.dQuestCompletion[1] && gm.dQuestID[1] == 4) gm.ChallengeProgress(1, 1);
}

void Run::CountMerge(int letter) {
  GameManager& gm = rules_;
  if (!gm.dQuestCompletion.empty() && !gm.dQuestCompletion[2] && gm.dQuestID[2] == 2) gm.ChallengeProgress(2, 1);
  // Letters count from A as 0, so only 25, the Z, passes. The CanPrestige test keeps later merges
  // from raising the offer again.
  if (gm.prestigeOrder && !gm.CanPrestige() && letter > 24) gm.SetCanPrestige(true);
}

void Run::CountWinChallenges() {
  GameManager& gm = rules_;
  const LevelController* stage = Stage();
  // Without a ball the letter falls back to 0, the A, which moves on no challenge that asks for a
  // letter.
  const int letter = stage && stage->playerMove && stage->playerMove->mergeBall ? stage->playerMove->mergeBall->currText : 0;
  for (const int slot : gm.profile().SlotsAWinCounts(letter, IsRevive, IsSpike)) gm.ChallengeProgress(slot, 1);
}

// --- end of a run ----------------------------------------------------------------------

void Run::Finish(bool win, float delay) {
  // Stopping the old routine keeps its pending announcement from following the new one. Coins it
  // added before its wait stay in TempMoney.
  if (finishRoutine_.IsRunning()) rules_.StopRoutine(finishRoutine_);
  finishRoutine_ = rules_.StartRoutine(FinishRoutine(win, delay));
}

void Run::Announce(RunEnd kind) const {
  rules_.scene().dispatcher().Trigger(RunEnded{kind, TempMoney});
}

TimedRoutine Run::FinishRoutine(bool win, float delay) {
  isRVUpgrade = true;
  log::Info(std::string(rules_.BonusLevel() ? "Bonus run " : "Run ") + (win ? "won" : "lost") + " on level " +
            std::to_string(rules_.Level()));
  // The bonus test comes first, so a failed bonus run is never offered a revive; it ends in
  // FinishBonus without the chest prize.
  if (rules_.BonusLevel())
    co_await FinishBonus(win);
  else if (win)
    co_await FinishWon();
  else
    co_await FinishLost(delay);
}

TimedRoutine Run::FinishBonus(bool win) {
  GameManager& gm = rules_;
  co_await WaitForSeconds{kFinishWait};
  AudioManager::Instance()->PlayBGM(false);
  // The prize goes in before the challenge counts the coins: 40 picked up and a prize of 500 count
  // as 540.
  if (win) AddTempMoney(ChestPrize(gm.Prestige()));
  gm.CountCoinsChallenge(TempMoney);
  AdsManager::Instance()->SendFirebaseAnalytics(
      "level_end",
      EventParams{{"关卡", "b" + std::to_string(gm.BonusLevelInt)}, {"skin_int", std::to_string(gm.SkinUsed() + 1)}});
  Announce(RunEnd::BonusEnded);
}

TimedRoutine Run::FinishWon() {
  const LevelController* stage = Stage();
  // Reward and challenges are settled before the wait, from the state the ball finished in;
  // without a stage the reward is that of hole 0.
  AddTempMoney(rules_.FinishReward(stage ? stage->finishID : 0));
  CountWinChallenges();
  co_await WaitForSeconds{kFinishWait};
  AudioManager::Instance()->PlayBGM(false);
  AdsManager::Instance()->SendFirebaseAnalytics("level_end", LevelParams());
  AdsManager::Instance()->SendAdjustEvent(ADJUST_EVENT::COMPLETE_LEVEL);
  Announce(RunEnd::Won);
  // The routine outlives its announcement by a second, so IsFinishing stays true that long.
  co_await WaitForSeconds{1.0f};
}

TimedRoutine Run::FinishLost(float delay) {
  co_await WaitForSeconds{delay};
  auto* ads = AdsManager::Instance();
  const bool reviveEnabled = ads->firebaseInit && ads->firebaseInit->reviveEnable;
  // One revive per run: Revive sets IsRevive and only Reset clears it. An offered revive returns
  // here, before the loss is reported.
  if (!IsRevive && reviveEnabled) {
    AudioManager::Instance()->PlayBGM(false);
    Announce(RunEnd::ReviveOffered);
    co_return;
  }
  EventParams params = LevelParams();
  const LevelController* stage = Stage();
  const std::string reason = stage && stage->playerMove ? stage->playerMove->failReason : "";
  // Inserted before the last entry, so fail_reason stands just ahead of skin_int; LevelParams must
  // never return an empty list.
  params.insert(params.end() - 1, {"fail_reason", reason});
  ads->SendFirebaseAnalytics("level_fail", params);
  ads->SendAdjustEvent(ADJUST_EVENT::LEVEL_FAIL);
  AudioManager::Instance()->PlayBGM(false);
  Announce(RunEnd::Lost);
}

EventParams Run::LevelParams() const {
  const GameManager& gm = rules_;
  // Upgrade level 1 becomes index 0, the A, and 26 becomes 25. The added 26 keeps the index from
  // going negative: level 0 gives -1, then 25.
  const int start = ((gm.UpgradeLevel() - 1) % 26 + 26) % 26;
  const LevelController* stage = Stage();
  const int end = stage && stage->playerMove ? stage->playerMove->GetCurrLetter() : start;
  return {
      {"关卡", std::to_string(gm.Level())},
      {"starting_letter", AlphabetName(start)},
      {"starting_letter_int", std::to_string(start + 1)},
      {"ending_letter", AlphabetName(end)},
      {"ending_letter_int", std::to_string(end + 1)},
      {"skin_int", std::to_string(gm.SkinUsed() + 1)},
  };
}

// --- revive ----------------------------------------------------------------------------

// The ball goes back to the nearest revive point behind it, the music comes back at once,
// and the ball rolls a second later so the player can take hold of it again.
void Run::Revive() {
  LevelController* stage = Stage();
  if (!stage || !Player) return;
  Transform& ball = Player->transform();
  Transform* point = stage->NearestRevivePoint();
  const float z = point ? point->position().z : ball.position().z;
  // Half the scale is the ball's radius, so it rests on the track: a scale of 3 puts its centre at
  // height 1.5.
  ball.SetPosition({0.0f, ball.localScale().x / 2.0f, z});
  if (rules_.camMove) rules_.camMove->ResetPosition();
  rules_.scene().dispatcher().Trigger(RunRevived{});
  IsRevive = true;
  AudioManager::Instance()->PlayBGM(true);
  if (stage->playerMove) stage->playerMove->ResetPlayer();
  // The callback holds a Ref and tests it, because the game manager may be gone when the second is
  // over.
  Ref<GameManager> rules(&rules_);
  Chronos::WaitOnSecond(
      [rules] {
        if (rules) rules->run().ResumePlay();
      },
      kReviveRollDelay);
}

}  // namespace velto
