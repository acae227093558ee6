#pragma once
// Folder pilot/ (drives the game like a player) includes every game folder but app/.
// GamePilot: plays the whole game through its real screens the way a player does, with the
// pointer alone. It taps buttons found by their object names at their centres, steers the
// ball with the Autopilot in play, buys the starting-letter upgrades it can afford, and
// takes or declines the rewarded offers as told (all, none, or each with a seeded chance,
// decided once per showing). Each finished run (a win or a loss, a bonus stage counting
// as one) is recorded once its coins have been paid.
// Use: make one for the running game and call Update() once a frame before
// Application::Frame(); stop when finished().
// Rules: a tap is a press in one frame and a release over the same point in the next; it
// waits while the input blocker is up, and leaves the screens a moment between taps.
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Ref.h"
#include "pilot/Autopilot.h"

namespace velto {

class GameObject;
class UIManager;

class GamePilot {
 public:
  struct Options {
    int levels = -1;           // finished runs to play; -1 plays on for ever
    bool takeRewards = false;  // take the rewarded-video offers, or decline them
    double videoChance = 0.0;  // without takeRewards: the chance of taking each offer
    Autopilot::Skill skill;    // how the ball is steered; its seed also draws the offers
  };
  struct Run {
    int level = 0;
    std::string stage;  // the stage object's name ("Stage4", "Bonus1")
    bool won = false;
    std::string letter;  // the ball's letter when the run ended
    int coinsPaid = 0;   // coins the result screens paid into the balance
    int balance = 0;     // the balance once they were paid
    int upgradePrice = 0;  // the next starting letter's price then
    int skinPrice = 0;     // the next skin's price then
    double playSeconds = 0.0;  // the game's real-time clock then, since the start
  };

  // A result screen's two answers to its rewarded offer, by button name; the second way to
  // decline serves where the first is not offered (the skin progress screen's full bar).
  struct OfferButtons {
    Ref<GameObject> UIManager::*screen;
    const char* take;
    const char* decline;
    const char* otherDecline = nullptr;
  };
  static const std::vector<OfferButtons>& ResultScreenOffers();

  static constexpr float kTapPause = 0.35f;  // real seconds between taps

  GamePilot(Application& app, Options options);

  void Update();
  bool finished() const { return options_.levels >= 0 && static_cast<int>(runs_.size()) >= options_.levels; }
  const std::vector<Run>& runs() const { return runs_; }
  // Called with each finished run as soon as its coins are paid.
  std::function<void(const Run&)> onRun;

  // The centre of an active, interactable button or switch named `name` under `screen`,
  // in view pixels; nothing when there is none.
  static std::optional<Vec2> ButtonCentre(GameObject& screen, const std::string& name);
  // One line per run: level, stage, outcome, letter, coins paid, the balance against the
  // next prices, and when.
  static std::string Describe(const Run& run);

 private:
  void FollowRuns();
  bool TapOnScreens();
  bool Tap(GameObject* screen, const std::string& name);
  bool WantsOffer(const GameObject* screen);

  Application& app_;
  Options options_;
  Autopilot steering_;
  std::vector<Run> runs_;
  std::optional<Run> ending_;  // a run that has ended and is being paid
  int moneyAtEnd_ = 0;
  // The screen whose rewarded offer was tapped during this result (or menu visit).
  const GameObject* offeredOn_ = nullptr;
  // The screen whose offer was last weighed, and the answer, so a showing is weighed once.
  const GameObject* weighedOn_ = nullptr;
  bool wantsOffer_ = false;
  std::mt19937 offers_;
  std::optional<Vec2> releaseAt_;  // a tap pressed last frame
  double nextTapTime_ = 0.0;
};

}  // namespace velto
