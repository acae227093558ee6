#pragma once
// UIShop: the skin shop, nine skin cells on two pages. Tapping an owned skin puts it on
// (the stage's balls change at once). The buy button charges a price that grows with each
// purchase and runs the skin draw: a roulette over the locked cells, ever slower, that
// reveals the skin the remote "skin_order" names for this purchase (see SkinOrder). A
// second button pays 2500 coins for a rewarded video. The progress skins (6..8) are not
// sold; the skin progress screen grants them through GetFreeSkin.
// Rules:
//  - Init runs once at boot, while the shop is hidden, and builds the grid state from the
//    stored skins; EnableUI refreshes only the balance and the price.
//  - One draw at a time: Buy does nothing while a draw runs, when the coins do not reach
//    the price or when nothing is left to sell. The price is taken at the reveal, together
//    with the skin, so a draw cut short (the shop hidden mid-draw) costs nothing and
//    leaves the shop ready to buy again.
//  - The free coins are paid only by the video's reward notification; a video closed early
//    runs EnableUI alone.
//  - A tap on a locked skin says how that skin is had (bought with Random skin, or won
//    through the skin bar) for a few seconds; it changes nothing else.
//  - A sideways swipe over the grid turns the page as the arrows do, without their click.
//  - GetFreeSkin gives a progress skin only: a target outside 6..8 (a damaged value) is
//    clamped into that range with a log line, never a shop skin given away.
#include <vector>

#include "core/Profile.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "ui/AdsNotReadyNotice.h"
#include "ui/rewards/CoinFly.h"
#include "ui/rewards/SkinButton.h"

namespace velto {

namespace ui {
class Button;
class Image;
class Label;
class RectTransform;
class Toggle;
class ToggleGroup;
}  // namespace ui

class UIShop final : public Component {
 public:
  static constexpr int kFreeCoins = Profile::kFreeCoins;
  static constexpr float kPageOffset = 700.0f;  // where a page waits beside the view
  static constexpr float kPageSlideSeconds = 0.5f;
  static constexpr int kSaleCells = 6;          // the draw lights cells 0..5

  Ref<Animator> anim;
  Ref<ui::Button> backHome;
  Ref<ui::Button> prev, next;
  Ref<ui::Label> money;
  AdsNotReadyNotice notice;  // adsNotReady, checkConnection and the CheckConnection handle
  int skinTotal = 5;
  Ref<ui::Button> buySkin;
  Ref<GameObject> soldOut;
  Ref<GameObject> notEnoughMoney;
  Ref<GameObject> purchasing;
  Ref<ui::Button> changeBtn;
  Ref<ui::ToggleGroup> toggleGroup;
  Ref<ui::Label> price;
  int selectedLockedSkin = -1;  // sprite of the cell the draw lights
  std::vector<Ref<ui::Image>> lockedSkin;
  std::vector<Ref<SkinButton>> lockedSkinButton;
  std::vector<Ref<GameObject>> skin;  // the nine cells, in skin order
  std::vector<Ref<SkinButton>> skinButton;
  std::vector<Ref<ui::Toggle>> skinBtn;
  std::vector<Ref<ui::Image>> skinImg;
  std::vector<int> skinSpr;  // cell looks: [0] owned, [1] in use, [2] locked (also the lock picture)
  std::vector<Ref<Animator>> skinAnim;
  Ref<GameObject> notif;
  int tempID = 0;
  int tempRnd = -1;
  CoinFly coinFly;  // temp, tempTotalCoin, getCoin, coinObj
  int page = 0;
  bool canClick = true;
  std::vector<Ref<ui::Image>> pages;
  std::vector<int> pagesSpr;  // [0] an inactive page's dot, [1] the current page's
  std::vector<Ref<ui::RectTransform>> containerSkin;
  // A large picture of the skin worn, over the stage's ball, whose letter would hide it.
  Ref<ui::Image> preview;
  std::vector<int> previewSpr;  // per skin
  Ref<GameObject> howToGet;  // the plate that says how a locked skin is had
  Ref<ui::Label> howToGetText;
  static constexpr float kHowToGetSeconds = 2.5f;

  // The price of the next skin after `totalSkin` purchases.
  static int SkinPrice(int totalSkin) { return Profile::SkinPrice(totalSkin); }

  TimedRoutine Init();
  void OnDisable() override;
  void EnableUI();
  void UpdatePrice();
  void ChangeSkin(bool act, int skinID);
  void BuySkin();
  TimedRoutine _BuySkin(int rand);
  void ChangeButton();
  // Unlocks and puts on the progress skin the profile's RandomSkin names.
  void GetFreeSkin();
  void Home();
  void Next(bool isSwipe);
  void Prev(bool isSwipe);
  // A tap on the locked cell of `skinID`.
  void ShowHowToGet(int skinID);
  TimedRoutine _CheckConnection();
  void GetMoneyAnimation();

  bool isDrawing() const { return draw_.IsRunning(); }

 private:
  void SetUpCell(int index);
  void ConnectButtons();
  bool SoldOut() const;
  void ShowSoldOut();
  void ShowOwnedCell(int index);
  void UnlockCell(int index);
  void SetCellSprite(int index, int look);
  void SetLockPicture(int index, int sprite);
  void SetSkinAnimations(bool enabled);
  void ShowPreview();
  int RandomLockedCell() const;
  void Reveal(int index);
  void EndDraw();
  void SlidePage(int step);

  TimedRoutine HideHowToGet();

  RoutineHandle draw_;
  RoutineHandle howToGet_;
  bool drawOpen_ = false;  // from Buy until the draw's end, also when hiding the shop cut it
  int drawnSkin_ = -1;
};

}  // namespace velto
