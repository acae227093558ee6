/*
 * Builds the skin grid, sells skins through a timed draw, pays coins for a video and slides the
 * pages. Init has to run first: it fills the lists the other methods index and connects the
 * toggles that call ChangeSkin. A purchase goes from BuySkin through the _BuySkin routine to
 * Reveal, where the profile takes the coins and gives the skin. EndDraw restores the grid when
 * that fails or the shop is hidden, with drawOpen_ marking a draw as unfinished. A tap, a reveal
 * and a free skin all end in ChangeSkin.
 */
#include "ui/rewards/UIShop.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UITweens.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "services/SkinOrder.h"
#include "services/Texts.h"

namespace velto {

namespace {
// The looks are indices into skinSpr, so their values must follow the order of that list.
constexpr int kLookOwned = 0;
constexpr int kLookInUse = 1;
constexpr int kLookLocked = 2;
constexpr int kFirstProgressSkin = 6;
constexpr int kRouletteMin = 13;  // random picks before the reveal, 13..19
constexpr int kRouletteMax = 20;
constexpr float kRevealWait = 1.0f;
constexpr float kRevealPunch = 0.2f;
constexpr int kRevealVibrateMs = 100;
constexpr float kHomeDelay = 0.35f;

// Gives null for an index outside the list, so callers can pass -1 ("no cell") or a page past the
// end and only need to test the pointer.
template <typename T>
T* At(const std::vector<Ref<T>>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].Get()
                                                                     : nullptr;
}

void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetText(const Ref<ui::Label>& label, int value) {
  if (label) label->text = std::to_string(value);
}

void SetInteractable(const Ref<ui::Button>& button, bool on) {
  if (button) button->SetInteractable(on);
}

bool Owns(const GameManager& gm, int skinIndex) { return gm.profile().OwnsSkin(skinIndex); }

void DressBalls(int skinIndex) {
  if (auto* stage = GameManager::Instance()->LevelController.Get()) stage->ChangeCharacter(skinIndex);
}

// The image of a cell's second child: its lock picture.
ui::Image* LockPictureOf(GameObject& cell) {
  Transform& t = cell.transform();
  return t.childCount() > 1 ? t.GetChild(1).gameObject().GetComponent<ui::Image>() : nullptr;
}
}  // namespace

// ---- set-up and refresh ----

TimedRoutine UIShop::Init() {
  // Replaces the field's default; SoldOut and the roulette length in BuySkin both measure
  // purchases against it.
  skinTotal = SkinOrder::kForSale;
  anim = gameObject().GetComponent<Animator>();
  if (buySkin) buySkin->onClick.AddListener([this] { BuySkin(); });
  if (changeBtn) changeBtn->onClick.AddListener([this] { ChangeButton(); });
  skinButton.assign(skin.size(), {});
  skinBtn.assign(skin.size(), {});
  skinImg.assign(skin.size(), {});
  // SetUpCell appends to these two lists instead of assigning by index, so they must start empty.
  lockedSkin.clear();
  lockedSkinButton.clear();
  for (int i = 0; i < static_cast<int>(skin.size()); ++i) {
    if (GameObject* cell = At(skin, i)) {
      skinImg[static_cast<std::size_t>(i)] = cell->GetComponent<ui::Image>();
      skinBtn[static_cast<std::size_t>(i)] = cell->GetComponent<ui::Toggle>();
      skinButton[static_cast<std::size_t>(i)] = cell->GetComponent<SkinButton>();
      if (auto* button = At(skinButton, i)) button->skinID = i;
    }
    // One physics step passes before each cell is set up, so Init spans several frames. The
    // listeners are connected only after the loop, and until then a tap on a cell changes no skin.
    co_await WaitForPhysicsStep{};
    SetUpCell(i);
  }
  ConnectButtons();
  auto* gm = GameManager::Instance();
  // Comes after ConnectButtons so that the toggle's change reaches ChangeSkin and dresses the
  // balls. The next line paints the cell even when it has no toggle or the toggle was already on.
  if (auto* inUse = At(skinBtn, gm->SkinUsed())) inUse->SetIsOn(true);
  SetCellSprite(gm->SkinUsed(), kLookInUse);
  if (SoldOut()) ShowSoldOut();
}

// The lists stay in cell order even when a cell is missing, so index i is always cell i.
void UIShop::SetUpCell(int index) {
  GameObject* cell = At(skin, index);
  lockedSkin.emplace_back(cell ? LockPictureOf(*cell) : nullptr);
  lockedSkinButton.emplace_back(At(skinButton, index));
  if (!cell) return;
  const bool owned = Owns(*GameManager::Instance(), index);
  SetCellSprite(index, owned ? kLookOwned : kLookLocked);
  ui::Toggle* toggle = At(skinBtn, index);
  // An owned skin is what makes a toggle interactable; _BuySkin later reads this state to find the
  // owned cells.
  if (toggle) toggle->SetInteractable(owned);
  if (auto* button = At(skinButton, index); button && owned) Show(button->locked, false);
  if (toggle && toggleGroup) toggle->SetGroup(toggleGroup.Get());
}

void UIShop::ConnectButtons() {
  for (int i = 0; i < static_cast<int>(skinBtn.size()); ++i)
    if (auto* toggle = At(skinBtn, i)) toggle->onValueChanged.AddListener([this, i](bool on) { ChangeSkin(on, i); });
  if (next) next->onClick.AddListener([this] { Next(false); });
  if (prev) prev->onClick.AddListener([this] { Prev(false); });
  if (backHome) backHome->onClick.AddListener([this] { Home(); });
}

// Also runs after the free coins have landed and after a failed video, not only when the shop
// opens.
void UIShop::EnableUI() {
  SetText(money, GameManager::Instance()->Money());
  UpdatePrice();
  notice.Hide();
  ShowPreview();
  // A hint cut short by leaving the shop (its routine stops with it) must not greet the next visit.
  if (howToGet) howToGet->SetActive(false);
}

void UIShop::UpdatePrice() {
  auto* gm = GameManager::Instance();
  auto* screens = UIManager::Instance();
  const int cost = Profile::SkinPrice(gm->TotalSkin());
  // canBuy starts as false and turns true only when the coins reach the price and something is
  // left. The notif mark follows it.
  screens->canBuy = false;
  SetText(price, cost);
  Show(notEnoughMoney, false);
  if (gm->Money() < cost || SoldOut())
    Show(notEnoughMoney, true);
  else
    screens->canBuy = true;
  Show(notif, screens->canBuy);
}

// Either test is enough: the number of purchases has reached the total, or no skin for sale is
// still missing, whatever the count says.
bool UIShop::SoldOut() const {
  auto* gm = GameManager::Instance();
  return gm->TotalSkin() >= skinTotal || SkinOrder::LeftForSale(gm->skinBought) == 0;
}

void UIShop::ShowSoldOut() {
  Show(soldOut, true);
  SetInteractable(buySkin, false);
}

// ---- cells ----

void UIShop::SetCellSprite(int index, int look) {
  // A look beyond skinSpr leaves the old sprite in place. So does a missing image, because At then
  // returns null.
  if (auto* image = At(skinImg, index); image && static_cast<std::size_t>(look) < skinSpr.size())
    image->sprite = skinSpr[static_cast<std::size_t>(look)];
}

void UIShop::SetLockPicture(int index, int sprite) {
  if (auto* picture = At(lockedSkin, index)) picture->sprite = sprite;
}

void UIShop::SetSkinAnimations(bool enabled) {
  for (const auto& animator : skinAnim)
    if (animator) animator->SetEnabled(enabled);
}

// Hiding the locked object is more than looks: RandomLockedCell takes a cell as locked while that
// object is active, so this also removes the cell from the roulette.
void UIShop::ShowOwnedCell(int index) {
  SetCellSprite(index, kLookOwned);
  if (auto* toggle = At(skinBtn, index)) toggle->SetInteractable(true);
  if (auto* button = At(skinButton, index)) Show(button->locked, false);
}

void UIShop::UnlockCell(int index) {
  ShowOwnedCell(index);
  if (auto* button = At(skinButton, index))
    button->UnlockSkin();
  else
    GameManager::Instance()->profile().UnlockSkin(index);  // a grid without this cell still records the skin
}

// Putting the skin on goes through its toggle, so the group turns the old one off and a
// later tap on the old skin changes it back; a grid without the toggle calls ChangeSkin.
void UIShop::ChangeSkin(bool act, int skinID) {
  // The toggle that was switched off reports here too; its cell only loses the "in use" look, and
  // the profile is left alone.
  if (!act) {
    SetCellSprite(skinID, kLookOwned);
    return;
  }
  // While the shop is hidden, as when Init switches on the worn skin's toggle, no click is played.
  if (gameObject().activeInHierarchy()) ButtonFeedback::Press(SFX::ACCEPT);
  auto* gm = GameManager::Instance();
  tempID = skinID;
  // Has to come before WearSkin: afterwards SkinUsed names the new skin, and the old cell would
  // keep its "in use" look.
  SetCellSprite(gm->SkinUsed(), kLookOwned);
  gm->profile().WearSkin(skinID);
  SetCellSprite(skinID, kLookInUse);
  DressBalls(gm->SkinUsed());
  ShowPreview();
}

void UIShop::ShowPreview() {
  const int used = GameManager::Instance()->SkinUsed();
  if (preview && used >= 0 && used < static_cast<int>(previewSpr.size()))
    preview->sprite = previewSpr[static_cast<std::size_t>(used)];
}

namespace {
// A toggle that is already on has no change to report, so ChangeSkin is called directly; otherwise
// the skin would not be put on.
void PutOn(UIShop& shop, int skinIndex) {
  ui::Toggle* toggle = At(shop.skinBtn, skinIndex);
  if (toggle && !toggle->isOn())
    toggle->SetIsOn(true);
  else
    shop.ChangeSkin(true, skinIndex);
}
}  // namespace

// ---- buying ----

void UIShop::BuySkin() {
  auto* gm = GameManager::Instance();
  const int cost = Profile::SkinPrice(gm->TotalSkin());
  // Checked again here rather than trusting the button's state. The price is computed from the
  // same TotalSkin that the profile's count gives at this moment.
  if (isDrawing() || SoldOut() || gm->Money() < cost) return;
  ButtonFeedback::LogClick("buy_skin");
  SetText(price, cost);
  // With 1200 coins and a price of 1000 the label reads 200 while Money() still returns 1200.
  SetText(money, gm->Money() - cost);  // shown now; the coins go at the reveal
  Show(notif, false);
  UIManager::Instance()->RaycastTarget(true);
  ButtonFeedback::Press(SFX::ACCEPT);
  // The upper bound is exclusive, giving 13 to 19. For the last purchase there is nothing to
  // choose between, so rand is 1 and the draw goes straight to its final pass.
  const int rand = gm->TotalSkin() < skinTotal - 1 ? Random::Range(kRouletteMin, kRouletteMax) : 1;
  // Set before the routine starts, so that OnDisable recognises the draw from its first step on.
  drawOpen_ = true;
  draw_ = StartRoutine(_BuySkin(rand));
}

// Picks among the sale cells that still show their lock, each with the same chance. With cells 1,
// 3 and 4 locked, Range gives 0 to 2 and so one of these. It returns -1 when none is locked.
int UIShop::RandomLockedCell() const {
  std::vector<int> lockedCells;
  for (int i = 0; i < kSaleCells; ++i)
    if (auto* button = At(lockedSkinButton, i); button && button->locked && button->locked->activeSelf())
      lockedCells.push_back(i);
  if (lockedCells.empty()) return -1;
  return lockedCells[static_cast<std::size_t>(Random::Range(0, static_cast<int>(lockedCells.size())))];
}

TimedRoutine UIShop::_BuySkin(int rand) {
  auto* gm = GameManager::Instance();
  // Paints the owned cells plain, including the worn one. That is why EndDraw has to give the worn
  // cell its "in use" look back.
  for (int i = 0; i < static_cast<int>(skinBtn.size()); ++i)
    if (auto* toggle = At(skinBtn, i); toggle && toggle->interactable()) SetCellSprite(i, kLookOwned);
  SetInteractable(buySkin, false);
  int last = 0;
  tempRnd = -1;
  drawnSkin_ = -1;
  Show(purchasing, true);
  UIManager::Instance()->RaycastTarget(true);
  // Each pass lights one cell, and the last one settles the skin. With rand 13, twelve random
  // passes wait 1/12, 1/11 and so on up to 1 s, about 3.1 s in all; the thirteenth is final and
  // waits kRevealWait before the reveal.
  while (rand > 0) {
    SetSkinAnimations(false);
    const bool final = rand == 1;
    // The remote order is read at the last moment, so a fetch during the draw still counts.
    const int index = final ? SkinOrder::SkinOfPurchase(gm->skinOrder, gm->TotalSkin(), gm->skinBought)
                            : RandomLockedCell();
    // Without a cell the pass only waits. If that happens on the final pass, drawnSkin_ becomes -1
    // and Reveal charges nothing.
    if (index >= 0) {
      // The same cell can come up twice in a row; it then stays lit without a second sound.
      if (index != tempRnd) AudioManager::Instance()->PlaySFX(SFX::RANDOM);
      // The cell lit before gets its lock picture back before the next one lights, also when both
      // are the same cell. On the first pass this touches cell 0, which already shows its lock or
      // has it hidden.
      SetLockPicture(last, skinSpr.size() > kLookLocked ? skinSpr[kLookLocked] : -1);
      tempRnd = index;
      last = index;
      SetLockPicture(index, selectedLockedSkin);
    }
    --rand;
    if (final) {
      drawnSkin_ = index;
      co_await WaitForSeconds{kRevealWait};
    } else {
      co_await WaitForSeconds{1.0 / rand};
    }
  }
  Reveal(drawnSkin_);
  drawnSkin_ = -1;
}

// Completes the draw or calls it off. Both early exits go through EndDraw and switch RaycastTarget
// off again, since BuySkin switched it on.
void UIShop::Reveal(int index) {
  auto* gm = GameManager::Instance();
  auto* screens = UIManager::Instance();
  if (index < 0) {
    log::Warning("Shop: the draw found no skin left to sell; nothing is charged");
    EndDraw();
    screens->RaycastTarget(false);
    return;
  }
  // The skin, its price, the count and wearing it go to disk in one write: a crash keeps
  // the old profile or the new one, never a skin without its price.
  const int wasWorn = gm->SkinUsed();
  // The profile checks the price once more, because the balance may have changed during the
  // seconds of the draw.
  if (!gm->profile().BuySkin(index)) {
    log::Warning(fmt::format("Shop: {} coins no longer reach the price {} of skin {}; nothing is charged", gm->Money(),
                             Profile::SkinPrice(gm->TotalSkin()), index));
    EndDraw();
    screens->RaycastTarget(false);
    return;
  }
  if (GameObject* cell = At(skin, index)) {
    // The cell's animator stays off while the punch tween works on its scale; the animations
    // return when the tween completes. Without a cell there is no tween to wait for, so they
    // return at once.
    if (auto* animator = At(skinAnim, index)) animator->SetEnabled(false);
    Ref<UIShop> self(this);
    DOPunchScale(cell->transform(), Vec3(kRevealPunch), kRevealPunch, 10, 1.0f)->OnComplete([self] {
      if (self) self->SetSkinAnimations(true);
    });
  } else {
    SetSkinAnimations(true);
  }
  SetLockPicture(index, skinSpr.size() > kLookLocked ? skinSpr[kLookLocked] : -1);
  ShowOwnedCell(index);
  // The profile already wears the new skin, so ChangeSkin can no longer find the old cell through
  // SkinUsed. The index saved in wasWorn is needed for it.
  SetCellSprite(wasWorn, kLookOwned);
  screens->RaycastTarget(false);
  AdsManager::Instance()->SendFirebaseAnalytics("get_skin", EventParams{{"skin_int", std::to_string(index)}});
  PutOn(*this, index);
  SetText(money, gm->Money());
  // Must precede the SoldOut test below, which switches the button off again after the last
  // purchase.
  SetInteractable(buySkin, true);
  AudioManager::Instance()->PlaySFX(SFX::GETSKIN);
  DressBalls(gm->SkinUsed());
  UpdatePrice();
  if (SoldOut()) ShowSoldOut();
  Application::Current().device().Vibrate(kRevealVibrateMs);
  Show(purchasing, false);
  // From here on, hiding the shop no longer counts as cutting a draw short.
  drawOpen_ = false;
  screens->RaycastTarget(false);
}

// Hiding the shop stops its routines; a draw stopped that way is undone, unpaid.
void UIShop::OnDisable() {
  if (!drawOpen_) return;
  log::Info("Shop: the skin draw was cut short; nothing is charged");
  EndDraw();
}

// Puts back what the roulette changed: the lit lock picture, the animations, the worn cell's look
// and the buy button. A tempRnd of -1, when no cell was lit yet, changes no picture.
void UIShop::EndDraw() {
  SetLockPicture(tempRnd, skinSpr.size() > kLookLocked ? skinSpr[kLookLocked] : -1);
  SetSkinAnimations(true);
  SetCellSprite(GameManager::Instance()->SkinUsed(), kLookInUse);
  SetInteractable(buySkin, true);
  if (SoldOut()) ShowSoldOut();
  Show(purchasing, false);
  drawnSkin_ = -1;
  drawOpen_ = false;
}

// ---- free coins and the free progress skin ----

void UIShop::ChangeButton() {
  auto* gm = GameManager::Instance();
  auto* ads = AdsManager::Instance();
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("get_coins");
  ads->SendFirebaseAnalytics("get_coins_click", EventParams{{"coins_before", std::to_string(gm->Money())}});
  ads->SendFirebaseAnalytics("rv_attempt", EventParams{{"rv_place", "get_coins"}});
  if (!ads->IsRewardedVideoReady()) {
    notice.Restart(*this);
    return;
  }
  Ref<UIShop> self(this);
  ads->ShowRewardedVideo(
      [self] {
        if (!self) return;
        AdsManager::Instance()->SendFirebaseAnalytics("rv_rewarded", EventParams{{"rv_reward", "get_coins"}});
        // The payout is given the balance from before the coins and the amount to add, so it must
        // be set before the fly starts.
        self->coinFly.SetPayout(GameManager::Instance()->Money(), kFreeCoins);
        self->GetMoneyAnimation();
      },
      [self] {
        if (self) self->EnableUI();
      },
      RV_PLACE::GET_COIN);
}

void UIShop::GetMoneyAnimation() {
  Ref<UIShop> self(this);
  // The callback has to be in place before Play. EnableUI then reads the new balance and may open
  // the buy button's offer, as the price can now be within reach.
  coinFly.onLastArrival = [self] {
    UIManager::Instance()->RaycastTarget(false);
    if (self) self->EnableUI();
  };
  coinFly.Play(*this);
}

void UIShop::GetFreeSkin() {
  auto* gm = GameManager::Instance();
  int index = gm->RandomSkin();
  if (index < kFirstProgressSkin || index >= GameManager::kSkinCount) {
    // The progress screen always aims at a progress skin; anything else is a damaged value.
    const int clamped = std::clamp(index, kFirstProgressSkin, GameManager::kSkinCount - 1);
    // For example, a stored 3 gives skin 6, and a number past the end gives the last skin.
    log::Warning(fmt::format("Shop: the free skin {} is no progress skin; giving skin {}", index, clamped));
    index = clamped;
  }
  UnlockCell(index);
  // The old cell is repainted while SkinUsed still names it; after WearSkin on the next line it
  // names the new skin.
  SetCellSprite(gm->SkinUsed(), kLookOwned);
  gm->profile().WearSkin(index);
  PutOn(*this, index);
}

// ---- leaving and pages ----

void UIShop::Home() {
  Application::Current().device().Vibrate(ButtonFeedback::kVibrateMs);
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  if (auto* camera = GameManager::Instance()->camMove.Get()) camera->ZoomCamera(false);
  // The notice's routine is stopped by hand, so it does not go on while the shop closes.
  notice.CheckConnection.Stop();
  UIManager::Instance()->UIState(UISTATE::MENU, kHomeDelay);
  if (anim) anim->Play("Close");
}

void UIShop::Next(bool isSwipe) {
  if (!isSwipe) ButtonFeedback::Press(SFX::ACCEPT);
  SlidePage(1);
}

void UIShop::Prev(bool isSwipe) {
  if (!isSwipe) ButtonFeedback::Press(SFX::ACCEPT);
  SlidePage(-1);
}

// The coming page slides in to the centre while the current one slides out to the side
// it leaves by; the page number changes when the slide ends.
void UIShop::SlidePage(int step) {
  // At the first or last page the coming page is null and the call does nothing, so a swipe past
  // the end is harmless.
  ui::RectTransform* leaving = At(containerSkin, page);
  ui::RectTransform* coming = At(containerSkin, page + step);
  if (!canClick || !leaving || !coming) return;
  canClick = false;
  // Fits two pages: after a step forward only Prev is left, after a step back only Next.
  if (next) next->gameObject().SetActive(step < 0);
  if (prev) prev->gameObject().SetActive(step > 0);
  ui::DOAnchorPos(*coming, Vec2(0.0f), kPageSlideSeconds);
  if (auto* dot = At(pages, page + step); dot && pagesSpr.size() > 1) dot->sprite = pagesSpr[1];
  if (auto* dot = At(pages, page); dot && !pagesSpr.empty()) dot->sprite = pagesSpr[0];
  // A step forward from page 0 sends it to x = -700, and a step back from page 1 sends that one to
  // +700, where it waits for its return.
  const Vec2 aside(-kPageOffset * static_cast<float>(step), 0.0f);
  Ref<UIShop> self(this);
  Ref<ui::RectTransform> left(leaving);
  ui::DOAnchorPos(*leaving, aside, kPageSlideSeconds)->OnComplete([self, left, aside, step] {
    if (left) {
      // With both offsets equal, a page stretched over its parent keeps the parent's size and is
      // only moved aside.
      left->SetOffsetMin(aside);
      left->SetOffsetMax(aside);
    }
    if (!self) return;
    // canClick stays false for the whole slide, so page cannot change under it and a second swipe
    // cannot start from a half-moved page.
    self->canClick = true;
    self->page += step;
  });
}

TimedRoutine UIShop::_CheckConnection() { return notice._CheckConnection(); }

void UIShop::ShowHowToGet(int skinID) {
  if (!howToGet || isDrawing()) return;
  // Cells 0 to 5 are sold, so skin 5 gets the sale text and skin 6 the progress text.
  const bool forSale = skinID < kSaleCells;
  if (howToGetText) howToGetText->text = PlayerText(forSale ? "shop.how_to_get_sale" : "shop.how_to_get_progress");
  howToGet->SetActive(true);
  // The earlier timer must stop first: after a second tap 2 s into the hint, it would otherwise
  // hide the new text after half a second instead of 2.5 s.
  howToGet_.Stop();
  howToGet_ = StartRoutine(HideHowToGet());
}

TimedRoutine UIShop::HideHowToGet() {
  co_await WaitForSeconds{kHowToGetSeconds};
  if (howToGet) howToGet->SetActive(false);
}

}  // namespace velto
