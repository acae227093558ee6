#pragma once
// What the rules announce about a run. The rules raise these through the scene's
// dispatcher where they used to call the screens; the screens listen and show what fits,
// so the rules never name a screen.
// Rules:
//  - Raised synchronously, in the frame and at the point the old screen call stood.
//  - A payout is the run's coins at the moment the run ended (not yet in the balance).

namespace velto {

enum class RunEnd {
  Won,            // the ball dropped into a finish hole
  ReviveOffered,  // the ball failed and the run may go on after a video
  Lost,           // the ball failed and the run is over
  BonusEnded,     // a bonus stage ended (at the chest or not): it always ends on the win screen
};

struct RunEnded {
  RunEnd kind = RunEnd::Lost;
  int payout = 0;
};

// A daily challenge reached its goal during this session for the first time.
struct ChallengeCompleted {
  int slot = 0;
};

// A revived run is back on the track; the ball rolls again a second later.
struct RunRevived {};

// The camera has zoomed back in and play goes on.
struct CameraZoomedIn {};

}  // namespace velto
