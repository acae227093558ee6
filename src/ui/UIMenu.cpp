/*
 * Fills the main menu from the game's state and carries out its buttons. EnableUI is the single
 * refresh: UIManager calls it when the menu state runs, and UpgradeDone calls it after a bought or
 * video-earned letter, so price, offer, strip and badges are derived again together. Shop,
 * settings, prestige and daily buttons hand over to UIManager::UIState, while Play goes to one of
 * the tutorials or straight into the run.
 */
#include "ui/UIMenu.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GameManager.h"
#include "core/PrestigeRank.h"
#include "gameplay/Alphabet.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "platform/Application.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/LevelStartEvent.h"
#include "ui/UIManager.h"
#include "ui/rewards/UIShop.h"
#include "ui/rewards/UIDaily.h"
#include "services/CoinText.h"
#include "services/Texts.h"

namespace velto {

namespace {
constexpr int kFirstStagesLevels = 3;  // levels 1 to 3 have a strip of their own
// After the first strip the marks repeat every five levels; marker index 5, one past them, stands
// for the bonus level.
constexpr int kCycleStages = 5;

void ShowObject(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Gives null both for an index outside the list and for an empty handle, so callers need one test.
// The sign is checked before the cast, which would turn -1 into a huge index.
template <typename T>
T* Entry(std::vector<Ref<T>>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].Get()
                                                                     : nullptr;
}

// The sup tag is left open: callers add the closing tag when more text follows, or the rest of the
// label would be raised too.
std::string PrestigeMark(int prestige) { return "<sup><sprite=0>" + PrestigeRankHeld(prestige); }

bool EveryLetterBought() { return GameManager::Instance()->profile().EveryLetterBought(); }
}  // namespace

void UIMenu::Start() {
  anim = gameObject().GetComponent<Animator>();
  const auto connect = [](const Ref<ui::Button>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
  };
  connect(settings, [this] { Setting(); });
  connect(play, [this] { Play(); });
  connect(upgrade, [this] { Upgrade(); });
  connect(shop, [this] { Shop(); });
  connect(prestige, [this] { Prestige(); });
  connect(daily, [this] { Daily(); });
  connect(rvUpgrade, [this] { RVUpgrade(); });
}

int UIMenu::UpgradePrice(int upgradeLevel, int prestigeRank) { return Profile::UpgradePrice(upgradeLevel, prestigeRank); }

int UIMenu::UpgradePrice() const { return GameManager::Instance()->profile().UpgradePrice(); }

void UIMenu::Shown(const Ref<ui::Button>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

// Without a prestige screen the button stays hidden whatever is asked, as it would lead to a state
// with nothing to show.
void UIMenu::ShowPrestigeButton(bool shown) { Shown(prestige, shown && static_cast<bool>(UIManager::Instance()->prestige)); }

void UIMenu::EnableUI() {
  auto* gm = GameManager::Instance();
  auto* ui = UIManager::Instance();
  if (money) money->text = std::to_string(gm->Money());
  const std::string caption = PlayerText("menu.level", std::to_string(gm->Level()));
  if (level) level->text = gm->BonusLevel() ? PlayerText("menu.bonus") : caption;
  if (level1) level1->text = caption;
  AudioManager::Instance()->PlayBGM(BGM::WATER, true);
  if (auto* camera = gm->camMove.Get()) camera->FrameBallAt(ballViewHeight);
  // A notice cut short by leaving the menu (its routine stops with it) must not stay for good.
  notice.Hide();
  ShowObject(bonusDimmer, gm->Level() > kFirstStagesLevels);
  ShowObject(bonusDimmer1, gm->Level() <= kFirstStagesLevels);
  if (upgrade && upgrade->transform().parent()) upgrade->transform().parent()->gameObject().SetActive(!gm->BonusLevel());
  // The badge needs fewer than 5 skins and the price of the next one: with 4 owned it can still
  // show, with 5 it cannot.
  ShowObject(notifShop, gm->TotalSkin() < 5 && gm->Money() >= UIShop::SkinPrice(gm->TotalSkin()));
  Shown(shop, static_cast<bool>(ui->shop));
  Shown(settings, static_cast<bool>(ui->settings));
  Shown(daily, static_cast<bool>(ui->daily));
  // This reset must come before ShowUpgradeOffer, which shows the button again once every letter
  // is bought; the CanPrestige check further down can show it as well.
  ShowPrestigeButton(false);
  ShowUpgradeOffer();
  ShowProgressStrip();
  if (prestigeLvl) prestigeLvl->text = PrestigeTierShown(gm->Prestige());
  ShowStageProblem();
  if (gm->UpgradeTutorial() && !gm->BonusLevel()) {
    // While the upgrade tutorial is outstanding, too little money or a level below 3 ends the
    // refresh here, before the prestige check and the daily lines.
    if (gm->Money() < UpgradePrice() || gm->Level() < 3) return;
    ShowObject(tutorial, true);
    // UIManager refreshes the menu before showing it, so the object may still be inactive; it is
    // switched on first because the routine runs on it.
    gameObject().SetActive(true);
    StartRoutine(UpgradeTutorial());
  }
  if (gm->CanPrestige()) ShowPrestigeButton(true);
  if (auto* dailyScreen = ui->uiDaily.Get()) dailyScreen->SetChallengeData(true);
  ShowDailyBadge();
}

void UIMenu::ShowStageProblem() {
  const std::string& problem = GameManager::Instance()->StageProblem();
  if (stageProblem) {
    stageProblem->text = problem;
    stageProblem->gameObject().SetActive(!problem.empty());
  }
  // With a problem the play button disappears, which also silences the main key; Play tests the
  // same text again.
  Shown(play, problem.empty());
}

void UIMenu::ShowUpgradeOffer() {
  auto* gm = GameManager::Instance();
  const int upgradeLevel = gm->UpgradeLevel();
  const int rank = gm->Prestige();
  if (EveryLetterBought()) {
    // MAX shows on the paid button, which offers nothing now; the video button goes away.
    Shown(rvUpgrade, false);
    Shown(upgrade, true);
    if (upgrade) upgrade->SetInteractable(false);
    ShowPrestigeButton(true);
    const std::string& max = PlayerText("menu.max");
    if (price) price->text = max;
    if (upgradeCharacter) upgradeCharacter->text = rank < 1 ? "Z -> " + max : "Z " + PrestigeMark(rank) + "</sup> -> " + max;
    return;
  }
  // Upgrade levels count from 1 and letter indices from 0, so level 3 offers the step from index 2
  // to index 3.
  const std::string from = AlphabetName(upgradeLevel - 1);
  const std::string to = AlphabetName(upgradeLevel);
  if (upgradeCharacter)
    upgradeCharacter->text =
        rank < 1 ? from + " -> " + to : from + PrestigeMark(rank) + "</sup> -> " + to + PrestigeMark(rank);
  if (price) price->text = coin_text::Trailing(UpgradePrice());
  Shown(rvUpgrade, false);
  Shown(upgrade, true);
  const bool affordable = gm->Money() >= UpgradePrice();
  if (upgrade) upgrade->SetInteractable(affordable);
  // The video button replaces the paid one only when the money is short and isRVUpgrade is set;
  // RVUpgrade clears that flag once the reward is granted.
  if (!affordable && gm->isRVUpgrade) {
    Shown(rvUpgrade, true);
    Shown(upgrade, false);
  }
}

void UIMenu::ShowProgressStrip() {
  auto* gm = GameManager::Instance();
  const int lvl = gm->Level();
  const bool bonus = gm->BonusLevel();
  // The bar index is checked by Entry but the sprite index is not, so progressionBarSpr needs two
  // entries: 0 for a stage ahead, 1 for one reached.
  const auto mark = [this](std::vector<Ref<ui::Image>>& bar, int index, int sprite) {
    if (auto* image = Entry(bar, index)) image->sprite = progressionBarSpr[static_cast<std::size_t>(sprite)];
  };
  if (lvl <= kFirstStagesLevels) {
    for (int j = 0; j < static_cast<int>(progressionBar1.size()); ++j) {
      if (j < kFirstStagesLevels) mark(progressionBar1, j, 0);
      if (auto* marker = Entry(currentStageBar1, j)) marker->SetActive(false);
    }
    for (int j = 0; j < lvl; ++j) mark(progressionBar1, j, 1);
    // On level 2 the first two marks are filled and the marker is at index 1; a bonus level puts
    // it at index 3, past the three stages.
    if (auto* marker = Entry(currentStageBar1, bonus ? kFirstStagesLevels : lvl - 1)) marker->SetActive(true);
    return;
  }
  for (int j = 0; j <= kCycleStages; ++j) {
    if (j != kCycleStages) mark(progressionBar, j, 0);
    if (auto* marker = Entry(currentStageBar, j)) marker->SetActive(false);
  }
  // Level 4 gives k = 1: one mark, marker 0. Level 8 gives k = 0, which means a full strip, so
  // five marks are filled and the marker is at 4. Level 9 starts over with one.
  const int k = (lvl - 3) % kCycleStages;
  for (int j = 0; j < (k == 0 ? kCycleStages : k); ++j) mark(progressionBar, j, 1);
  if (auto* marker = Entry(currentStageBar, bonus ? kCycleStages : (lvl - 4) % kCycleStages)) marker->SetActive(true);
}

void UIMenu::ShowDailyBadge() {
  // A badge already on view is left alone. One under a hidden menu does not count as active, so it
  // is decided afresh on the next entry.
  if (!notifDaily || notifDaily->activeInHierarchy()) return;
  notifDaily->SetActive(UIDaily::ChallengeWaitsForClaim());
}

TimedRoutine UIMenu::UpgradeTutorial() {
  if (!upgrade) co_return;
  // The canvas gives the button a sorting order of its own, so it can be lifted out of the menu's
  // drawing order. It is added once and reused.
  if (!upgradeCanvas) upgradeCanvas = upgrade->gameObject().AddComponent<ui::Canvas>();
  co_await WaitForPhysicsStep{};
  // Checked again because the component may have gone during the wait.
  if (!upgradeCanvas) co_return;
  upgradeCanvas->overrideSorting = true;
  upgradeCanvas->sortingOrder = 2;
}

void UIMenu::Play() {
  auto* gm = GameManager::Instance();
  auto* ui = UIManager::Instance();
  if (!gm->StageProblem().empty()) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  // Undoes the ball framing that EnableUI set up for the menu.
  if (auto* camera = gm->camMove.Get()) camera->ReleaseFraming();
  if (gm->FirstTutorial() && ui->firstTutorial) {
    gameObject().SetActive(false);
    ui->firstTutorial->SetActive(true);
  } else {
    // SetActiveTutorial decides whether the control tutorial still appears or the run starts
    // directly.
    ui->SetActiveTutorial(true);
  }
  SendLevelStartEvent();
  AdsManager::Instance()->SendAdjustEvent(ADJUST_EVENT::LEVEL_START);
  ButtonFeedback::LogClick("start");
}

void UIMenu::Upgrade() {
  auto* gm = GameManager::Instance();
  if (EveryLetterBought() || gm->Money() < UpgradePrice()) return;
  ButtonFeedback::Press(SFX::UPGRADE);
  if (gm->profile().CountsUpgrades()) gm->ChallengeProgress(0, 1);
  // Level and tutorial flag are read before UpgradeLetter changes the profile, so the event
  // reports the starting letter and the lifted button is still put back.
  const int upgradeLevel = gm->UpgradeLevel();
  const bool wasTutorial = gm->UpgradeTutorial();
  if (!gm->profile().UpgradeLetter()) return;
  auto* ads = AdsManager::Instance();
  ads->SendAdjustEvent(ADJUST_EVENT::UPGRADE);
  ads->SendFirebaseAnalytics("upgrade", EventParams{{"starting_letter", AlphabetName(upgradeLevel - 1)},
                                                    {"starting_letter_int", std::to_string(upgradeLevel)},
                                                    {"关卡", std::to_string(gm->Level())}});
  ButtonFeedback::LogClick("upgrade");
  if (wasTutorial) {
    // The lifted button goes back to drawing with the rest of the menu.
    if (upgradeCanvas) upgradeCanvas->overrideSorting = false;
    ShowObject(tutorial, false);
  }
  UpgradeDone();
}

void UIMenu::UpgradeDone() {
  // The menu is refreshed before the character on the stage is upgraded; both the paid and the
  // video path end here.
  EnableUI();
  if (auto* stage = GameManager::Instance()->LevelController.Get()) stage->UpgradeCharacter();
}

void UIMenu::RVUpgrade() {
  if (EveryLetterBought()) return;
  ButtonFeedback::Press(SFX::UPGRADE);
  auto* ads = AdsManager::Instance();
  ButtonFeedback::LogClick("rv_upgrade");
  ads->SendFirebaseAnalytics("rv_attempt", EventParams{{"rv_place", "upgrade"}});
  if (!ads->IsRewardedVideoReady()) {
    notice.Restart(*this);
    return;
  }
  // The reward callback may come after the menu is gone, so it holds a handle and grants nothing
  // in that case.
  Ref<UIMenu> self(this);
  ads->ShowRewardedVideo(
      [self] {
        // The letters are tested again because the profile may have changed since the video was
        // started.
        if (!self || EveryLetterBought()) return;
        auto* gm = GameManager::Instance();
        auto* adsManager = AdsManager::Instance();
        adsManager->SendAdjustEvent(ADJUST_EVENT::UPGRADE);
        adsManager->SendFirebaseAnalytics("rv_rewarded", EventParams{{"rv_reward", "upgrade"}});
        // Cleared before UpgradeDone, whose refresh reads the flag; otherwise the video button
        // could come straight back.
        gm->isRVUpgrade = false;
        gm->profile().GrantLetter();
        self->UpgradeDone();
      },
      nullptr, RV_PLACE::UPGRADE);
}

TimedRoutine UIMenu::_CheckConnection() { return notice._CheckConnection(); }

void UIMenu::AnimationDone() {
  if (anim) anim->SetEnabled(false);
}

void UIMenu::Shop() {
  ButtonFeedback::Press(SFX::ACCEPT);
  if (auto* camera = GameManager::Instance()->camMove.Get()) camera->ZoomCamera(true);
  ButtonFeedback::LogClick("shop");
  UIManager::Instance()->UIState(UISTATE::SHOP, 0);
}

void UIMenu::Setting() {
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("setting");
  UIManager::Instance()->UIState(UISTATE::SETTINGS, 0);
}

void UIMenu::Prestige() {
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("prestige_menu");
  UIManager::Instance()->UIState(UISTATE::PRESTIGE, 0);
}

void UIMenu::Daily() {
  ButtonFeedback::Press(SFX::ACCEPT);
  UIManager::Instance()->UIState(UISTATE::DAILY, 0);
}

}  // namespace velto
