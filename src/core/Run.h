#pragma once
// Run: the state of the run being played, never stored, and its three turns: the start of
// play, the finish (a win, a revive offer or a loss, with the finish reward and the level
// analytics) and the revive of a failed run.
// Rules:
//  - Play starts in one place: ResumePlay (the flag, then the balls unfrozen); StartPlay is
//    the same with the music. A revive starts the music at once and resumes a second later.
//  - The run hears the ball through the run events it raises (gameplay/RunEvents.h) and
//    announces its end through RunEnded (core/RunEvents.h); it never calls a screen.
//  - The run's coins only change through AddTempMoney, kept inside 0..2^31-1.
//  - A new finish stops one still under way: the last end of a run decides the screen.
#include <cstdint>
#include <vector>

#include "core/RunEvents.h"
#include "platform/Dispatcher.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/services/EventLog.h"

namespace velto {

class GameManager;
class GameObject;
class LevelController;

class Run {
 public:
  explicit Run(GameManager& rules) : rules_(rules) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  int TempMoney = 0;
  bool IsGameplay = false;
  bool IsRevive = false;
  bool IsSpike = false;
  // The menu may offer its upgrade for a video once a run has ended.
  bool isRVUpgrade = false;
  Ref<GameObject> Player;

  // Connects the run to the events the ball raises in this dispatcher.
  void Listen(Dispatcher& dispatcher);
  // A stage is being (re)built: the run starts over, holding no coins and no ball.
  void Reset();
  void StartPlay();
  void ResumePlay();
  void AddTempMoney(std::int64_t amount);
  void Finish(bool win, float delay);
  bool IsFinishing() const { return finishRoutine_.IsRunning(); }
  void Revive();

 private:
  LevelController* Stage() const;
  TimedRoutine FinishRoutine(bool win, float delay);
  TimedRoutine FinishBonus(bool win);
  TimedRoutine FinishWon();
  TimedRoutine FinishLost(float delay);
  void Announce(RunEnd kind) const;
  void CountWinChallenges();
  void CountMerge(int letter);
  void CountLaunchPad();
  EventParams LevelParams() const;

  GameManager& rules_;
  RoutineHandle finishRoutine_;
  std::vector<Connection> connections_;
};

}  // namespace velto
