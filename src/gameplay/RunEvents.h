#pragma once
// What the ball and the stage report while a run plays. Gameplay raises these through the
// scene's dispatcher at the moment the thing happens and decides nothing about them; the
// rules listen and apply what the thing is worth (coins, challenges, the end of the run).
// Rules:
//  - Each event is raised synchronously where the rule used to be called, so its effects
//    land in the same frame and in the same order as the ball's own reactions around it.
//  - Only the player's ball raises them; the other balls of a stage report nothing.

namespace velto {

class GameObject;

// A stage being set up found the player's ball (empty when it has none); the run follows it.
struct StageBallFound {
  GameObject* ball = nullptr;
};

// The player's ball took a coin off the track worth `amount`.
struct CoinPicked {
  int amount = 0;
};

// The player's ball crossed a launch pad.
struct LaunchPadTaken {};

// The player's ball merged with a ball of its letter; `letter` is the letter it has now.
struct BallsMerged {
  int letter = 0;
};

// The player's ball touched a spike: it loses a letter, or the run ends (BallFailed follows).
// `letter` is the letter it had when it touched; `endsRun` says which of the two follows.
struct SpikeHit {
  int letter = 0;
  bool endsRun = false;
};

// The player's ball dropped into its finish hole or reached the chest of a bonus stage.
struct BallFinished {};

// Water, or a spike at the starting letter, ended the run; the outcome shows after `delay`
// seconds. The ball has already stopped and named its fail reason.
struct BallFailed {
  float delay = 0.0f;
};

// A stage's coin reward appeared and pays `amount` into the run.
struct CoinRewardShown {
  int amount = 0;
};

}  // namespace velto
