/*
 * Plays by feeding presses and releases into the input. Update first finishes a pending tap, then
 * does the run bookkeeping, then either steers the ball or makes at most one tap on the screen
 * that is showing. A run is opened when the win or loss state appears and closed, with its coins
 * counted, once the menu or play has settled. Both moments also clear the marks that keep an offer
 * from being weighed or taken twice.
 */
#include "pilot/GamePilot.h"

#include <fmt/format.h>

#include "core/GameManager.h"
#include "core/Profile.h"
#include "gameplay/Alphabet.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
bool Showing(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }

// Starts at the object itself and climbs past nested canvases, since ButtonCentre needs the root
// one to convert to view pixels. Gives null when there is none.
const ui::Canvas* RootCanvasOf(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (const auto* canvas = t->gameObject().GetComponent<ui::Canvas>(); canvas && canvas->isRootCanvas()) return canvas;
  return nullptr;
}

// Gives "-" when the level, its player or the ball is missing.
std::string BallLetter(GameManager& gm) {
  const auto* level = gm.LevelController.Get();
  const auto* player = level ? level->playerMove.Get() : nullptr;
  const auto* ball = player ? player->mergeBall.Get() : nullptr;
  return ball ? AlphabetName(ball->ShownLetter()) : "-";
}
}  // namespace

GamePilot::GamePilot(Application& app, Options options)
    : app_(app), options_(options), steering_(app, options.skill), offers_(options.skill.seed) {}

std::optional<Vec2> GamePilot::ButtonCentre(GameObject& screen, const std::string& name) {
  std::optional<Vec2> centre;
  screen.Walk(false, [&](GameObject& object) {
    // A match that cannot be tapped does not end the search, so another object of the same name
    // can still be found.
    if (object.name != name) return true;
    auto* button = object.GetComponent<ui::Selectable>();
    auto* rect = object.GetComponent<ui::RectTransform>();
    if (!button || !rect || !button->IsActiveAndEnabled() || !button->IsInteractable()) return true;
    const ui::Canvas* root = RootCanvasOf(object);
    if (!root) return true;
    const Vec2 view = root->CanvasToView(rect->CanvasCenter());
    const Vec2 size = root->viewSize();
    if (view.x < 0 || view.y < 0 || view.x > size.x || view.y > size.y) return true;  // slid out of sight
    centre = view;
    return false;
  });
  return centre;
}

const std::vector<GamePilot::OfferButtons>& GamePilot::ResultScreenOffers() {
  // Order matters: TapOnScreens answers the first of these that is showing. The lose screen has
  // the same button for both answers.
  static const std::vector<OfferButtons> offers = {
      {&UIManager::revive, "Revive", "NoThanks"},
      {&UIManager::win, "WatchAds", "Continue"},
      {&UIManager::progressSkin, "GetSkin", "Continue", "SkipSkin"},
      {&UIManager::lose, "Continue", "Continue"},
  };
  return offers;
}

std::string GamePilot::Describe(const Run& run) {
  return fmt::format("level {:>3}  {:<8}  {:<4}  letter {}  coins +{}  balance {}  next letter {}  next skin {}  at {:.2f} s",
                     run.level, run.stage, run.won ? "win" : "loss", run.letter, run.coinsPaid, run.balance,
                     run.upgradePrice, run.skinPrice, run.playSeconds);
}

void GamePilot::Update() {
  Input& input = app_.input();
  if (releaseAt_) {
    input.PointerUp(releaseAt_->x, releaseAt_->y);
    releaseAt_.reset();
    // Ends the frame here, so neither steering nor a new tap presses in the frame that lifts the
    // finger.
    return;
  }
  // Runs ahead of the blocker and pause checks, so a run is followed even while taps have to wait.
  FollowRuns();
  auto* ui = UIManager::Instance();
  auto* gm = GameManager::Instance();
  if (ui->currState == UISTATE::INGAME && gm->IsGameplay) {
    steering_.Update();
    return;
  }
  // Lifts the steering finger before a tap puts the pointer down somewhere else.
  steering_.Release();
  if (!ui->booted() || Showing(ui->raycast) || Showing(ui->transition)) return;
  if (app_.time().realtimeSinceStartup() < nextTapTime_) return;
  // Only a tap that landed starts the pause; otherwise the search is repeated next frame.
  if (TapOnScreens()) nextTapTime_ = app_.time().realtimeSinceStartup() + kTapPause;
}

void GamePilot::FollowRuns() {
  auto* ui = UIManager::Instance();
  auto* gm = GameManager::Instance();
  const UISTATE state = ui->currState;
  // The result state lasts many frames; a filled ending_ keeps the run from being opened again.
  if (!ending_ && (state == UISTATE::WIN || state == UISTATE::LOSE)) {
    ending_ = Run{gm->Level(), gm->environment ? gm->environment->name : "-", state == UISTATE::WIN, BallLetter(*gm), 0};
    moneyAtEnd_ = gm->Money();
    offeredOn_ = nullptr;
    weighedOn_ = nullptr;
    return;
  }
  const bool settled = (state == UISTATE::MENU || state == UISTATE::INGAME) && !Showing(ui->transition);
  if (!ending_ || !settled) return;
  // A balance of 1200 at the end and 1350 now gives 150. This runs before the same Update can tap
  // the menu, so an upgrade bought there does not reduce the figure.
  ending_->coinsPaid = gm->Money() - moneyAtEnd_;
  ending_->balance = gm->Money();
  ending_->upgradePrice = Profile::UpgradePrice(gm->UpgradeLevel(), gm->Prestige());
  ending_->skinPrice = Profile::SkinPrice(gm->TotalSkin());
  ending_->playSeconds = app_.time().realtimeSinceStartup();
  runs_.push_back(*ending_);
  ending_.reset();
  offeredOn_ = nullptr;
  weighedOn_ = nullptr;
  // Called last, when the run is already in runs() and ending_ is clear.
  if (onRun) onRun(runs_.back());
}

bool GamePilot::Tap(GameObject* screen, const std::string& name) {
  if (!screen || !screen->activeInHierarchy()) return false;
  const auto centre = ButtonCentre(*screen, name);
  if (!centre) return false;
  app_.input().PointerDown(centre->x, centre->y);
  releaseAt_ = centre;
  return true;
}

bool GamePilot::WantsOffer(const GameObject* screen) {
  if (options_.takeRewards) return true;
  if (options_.videoChance <= 0.0) return false;
  // The draw is kept for the screen because this may be asked again on later frames while a button
  // is not ready. Redrawing a chance of 0.1 for 60 frames would almost surely end in a yes.
  if (weighedOn_ != screen) {
    weighedOn_ = screen;
    wantsOffer_ = std::uniform_real_distribution<double>(0.0, 1.0)(offers_) < options_.videoChance;
  }
  return wantsOffer_;
}

bool GamePilot::TapOnScreens() {
  auto* ui = UIManager::Instance();
  // A rewarded video plays over everything; it is closed once its close button shows.
  if (GameObject* video = app_.scene().FindObject("RewardedVideo")) {
    // Returns even when the close button is not there yet, so nothing beneath the video gets
    // tapped.
    if (video->activeInHierarchy()) return Tap(video, "CloseVideo");
  }
  for (const OfferButtons& result : ResultScreenOffers()) {
    GameObject* screen = (ui->*result.screen).Get();
    if (!Showing(ui->*result.screen)) continue;
    // The screen is marked only after the tap landed. If the take button cannot be tapped, the
    // decline below is tried in the same call.
    if (offeredOn_ != screen && WantsOffer(screen) && Tap(screen, result.take)) {
      offeredOn_ = screen;
      return true;
    }
    return Tap(screen, result.decline) || (result.otherDecline && Tap(screen, result.otherDecline));
  }
  if (Tap(ui->firstTutorial.Get(), "Next") || Tap(ui->firstTutorial.Get(), "Start")) return true;
  if (Tap(ui->tutorial.Get(), "Close")) return true;
  if (!Showing(ui->mainMenu) || ui->currState != UISTATE::MENU) return false;
  GameObject* menu = ui->mainMenu.Get();
  if (offeredOn_ != menu && WantsOffer(menu) && Tap(menu, "RVUpgrade")) {
    offeredOn_ = menu;
    return true;
  }
  // Upgrade is tapped again on later calls for as long as it can be; once ButtonCentre no longer
  // finds it usable, Play gets its turn.
  return Tap(menu, "Upgrade") || Tap(menu, "Play");
}

}  // namespace velto
