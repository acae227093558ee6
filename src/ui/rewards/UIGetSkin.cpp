/*
 * Shows the progress towards the next skin and lets the player take it for a rewarded video or
 * move on. EnableUI resets the screen, starts the ProgressFill routine and picks the target; the
 * routine counts the bar up, reveals the buttons and then advances the level. RewardSkin and
 * Continue both end in Leave. The flags advanced_ and leaving_ limit each showing to one level
 * step and one exit.
 */
#include "ui/rewards/UIGetSkin.h"

#include <fmt/format.h>

#include <cstddef>
#include <string>

#include "core/GameManager.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UITweens.h"
#include "services/AdsManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "ui/rewards/UIShop.h"

namespace velto {

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
void Show(const Ref<ui::Button>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}
// A skin outside the list counts as not owned.
bool Owned(const std::vector<bool>& skinBought, int skin) {
  return skin >= 0 && static_cast<std::size_t>(skin) < skinBought.size() && skinBought[static_cast<std::size_t>(skin)];
}
int SpriteOf(const std::vector<int>& sprites, int skin) {
  return skin >= 0 && static_cast<std::size_t>(skin) < sprites.size() ? sprites[static_cast<std::size_t>(skin)] : -1;
}
}  // namespace

// Maps a level to its place in the current run, counted from 1. With five levels per skin, level 5
// gives 5 and level 6 gives 1; the second modulo keeps level 0 in range, at 5.
int UIGetSkin::Progress(int level) { return ((level - 1) % kLevelsPerSkin + kLevelsPerSkin) % kLevelsPerSkin + 1; }

bool UIGetSkin::OwnsEveryProgressSkin(const std::vector<bool>& skinBought) {
  for (int skin = kFirstProgressSkin; skin <= kLastProgressSkin; ++skin)
    if (!Owned(skinBought, skin)) return false;
  return true;
}

bool UIGetSkin::isFullSkin() const { return OwnsEveryProgressSkin(GameManager::Instance()->skinBought); }

void UIGetSkin::Start() {
  if (getSkin) getSkin->onClick.AddListener([this] { GetSkin(); });
  if (cont[0]) cont[0]->onClick.AddListener([this] { Continue(false); });
  if (cont[1]) cont[1]->onClick.AddListener([this] { Continue(true); });
}

void UIGetSkin::EnableUI() {
  advanced_ = false;
  leaving_ = false;
  for (const auto& button : cont) Show(button, false);
  Show(getSkin, false);
  if (background) background->sprite = backgroundSpr[0];
  Show(transition, false);
  Show(tadaa, false);
  // A full bar or a notice left from the last showing must not show during this fill.
  Show(fullBar, false);
  notice.Hide();
  if (percent) percent->gameObject().SetActive(true);
  // A fill left from an earlier showing would write to the same label and advance the level
  // itself.
  progressFill_.Stop();
  progressFill_ = StartRoutine(ProgressFill());
  // ChooseTarget would search forever with every progress skin owned.
  if (isFullSkin()) return;
  ChooseTarget();
}

void UIGetSkin::ChooseTarget() {
  auto* gm = GameManager::Instance();
  int target = gm->RandomSkin();
  if (target > kLastProgressSkin) {
    log::Warning(fmt::format("Skin progress: stored target skin {} is out of range; aiming at skin {}", target,
                             kLastProgressSkin));
    target = kLastProgressSkin;
  }
  // Downwards from the current target, wrapping below the progress skins to the last one;
  // at least one of them is missing, so the search ends.
  for (;;) {
    // Continue stores the target minus one, so a value below the first progress skin is normal
    // here and wraps without a warning.
    if (target < kFirstProgressSkin) target = kLastProgressSkin;
    if (!Owned(gm->skinBought, target)) break;
    --target;
  }
  // Writes to the profile only when the search moved the target.
  if (target != gm->RandomSkin()) gm->profile().SetRandomSkin(target);
  ShowTarget(target);
}

void UIGetSkin::ShowTarget(int skin) {
  if (skinImg[0]) skinImg[0]->sprite = SpriteOf(skinImgSilhouette, skin);
  if (skinImg[1]) skinImg[1]->sprite = SpriteOf(skinImgSpr, skin);
}

void UIGetSkin::SetPercent(int shown) {
  if (percent) percent->text = std::to_string(shown) + "%";
}

TimedRoutine UIGetSkin::ProgressFill() {
  const int p = Progress(GameManager::Instance()->Level());
  // For p = 3 the label starts at 40 and the bar runs to 0.6, so the steps of 2 must number ten to
  // end at 60. The factor 20 likewise needs five levels per skin.
  int shown = p * 20 - 20;
  SetPercent(shown);
  if (fill) fill->SetFillAmount(static_cast<float>(shown) / 100.0f);
  co_await WaitForSeconds{kStartWait};
  if (fill) ui::DOFillAmount(*fill, static_cast<float>(p * 2) / 10.0f, kFillSeconds)->SetEase(Ease::Linear);
  for (int step = 0; step < kCountSteps; ++step) {
    shown += 2;
    SetPercent(shown);
    co_await WaitForSeconds{kCountStepWait};
  }
  co_await WaitForPhysicsStep{};
  const bool full = p == kLevelsPerSkin;
  if (full) {
    // The transition object goes up first, and the picture behind it changes after the flash time.
    Show(transition, true);
    co_await WaitForSeconds{kFlashSeconds};
    if (percent) percent->gameObject().SetActive(false);
    Show(tadaa, true);
    if (background) background->sprite = backgroundSpr[1];
  }
  ShowButtons(full);
  if (full) {
    co_await WaitForSeconds{kFullBarWait};
    Show(transition, false);
  }
  // Comes last, and does nothing if the player has already left, since Leave advances the level
  // too.
  AdvanceLevel();
}

void UIGetSkin::ShowButtons(bool full) {
  Show(fullBar, full);
  // cont[0] keeps the target skin for the next level; cont[1] moves on to another, and is the one
  // continue button left on a full bar.
  Show(cont[0], !full);
  Show(cont[1], true);
  Show(getSkin, static_cast<bool>(UIManager::Instance()->uiShop));
}

void UIGetSkin::AdvanceLevel() {
  if (advanced_) return;
  advanced_ = true;
  GameManager::Instance()->AddLatestLevel();
}

void UIGetSkin::GetSkin() {
  if (leaving_) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  auto* ads = AdsManager::Instance();
  // Without a video the screen stays open and leaving_ stays false, so the player can try again or
  // continue.
  if (!ads->IsRewardedVideoReady()) {
    notice.Restart(*this);
    return;
  }
  // The callbacks may run after the screen is gone, so they hold a checked reference. If both run,
  // leaving_ lets only the first take effect.
  Ref<UIGetSkin> self(this);
  ads->ShowRewardedVideo(
      [self] {
        if (self) self->RewardSkin();
      },
      [self] {
        if (self) self->Continue(true);
      },
      RV_PLACE::GET_SKIN);
}

void UIGetSkin::RewardSkin() {
  if (leaving_) return;
  leaving_ = true;
  auto* ui = UIManager::Instance();
  ui->RaycastTarget(true);
  if (ui->uiShop) ui->uiShop->GetFreeSkin();
  Leave();
}

void UIGetSkin::Continue(bool act) {
  if (leaving_) return;
  leaving_ = true;
  ButtonFeedback::Press(SFX::ACCEPT);
  UIManager::Instance()->RaycastTarget(true);
  if (act) {
    auto* gm = GameManager::Instance();
    // Steps the stored target down by one; the next ChooseTarget wraps it and skips owned skins.
    gm->profile().SetRandomSkin(gm->RandomSkin() - 1);
  }
  Leave();
}

// The next stage is built for the level after this one, even when the player leaves
// before the bar has finished.
void UIGetSkin::Leave() {
  AdvanceLevel();
  UIManager::Instance()->StartTransition(0.0f, true);
}

TimedRoutine UIGetSkin::_CheckConnection() { return notice._CheckConnection(); }

}  // namespace velto
