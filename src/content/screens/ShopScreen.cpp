// The skin shop over the tilted stage: the balance and the home button at the top, a card
// with the skin grid on two pages (the six shop skins, then the three progress skins) and
// its page arrows and dots, then the buy button with its price and the free-coins offer.
// A cell is its background image, its skin picture, its lock overlay (the second child,
// which the draw lights) and a check badge shown while the skin is worn.
#include <cmath>
#include <string>

#include "content/screens/RewardPieces.h"
#include "core/GameManager.h"
#include "content/screens/RewardScreens.h"
#include "platform/Animator.h"
#include "platform/ui/RectMask.h"
#include "ui/rewards/ShopGridInput.h"
#include "ui/rewards/UIShop.h"
#include "services/CoinText.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
constexpr float kCardY = 610.0f;  // the card's centre above the bottom edge: the ball shows above it
const Vec2 kCardSize{1000.0f, 1000.0f};
// The visible window of the grid: exactly one page wide, so the page waiting beside it
// (UIShop::kPageOffset away) never shows.
const Vec2 kViewSize{UIShop::kPageOffset, 540.0f};
const Vec2 kCellSize{212.0f, 240.0f};
constexpr float kCellGap = 32.0f;
constexpr int kColumns = 3;
constexpr int kShopPageCells = 6;
constexpr float kBobSeconds = 1.6f;
// The page arrows sit inside the card's rim, beside the grid.
constexpr float kArrowSize = 104.0f;
const float kArrowX = 0.5f * kCardSize.x - 36.0f - 0.5f * kArrowSize;

// The skin picture bobs gently; each cell starts at another point of the cycle.
Animator& AddIdleBob(GameObject& cell, int index) {
  auto* animator = cell.AddComponent<Animator>();
  Animator::State idle{.name = "Idle", .loop = true};
  Animator::Track bob{.path = "Skin", .property = Animator::Property::AnchoredPosition};
  constexpr int kSteps = 8;
  const float phase = static_cast<float>(index) * 0.7f;
  for (int k = 0; k <= kSteps; ++k) {
    const float t = kBobSeconds * static_cast<float>(k) / kSteps;
    const float y = 16.0f + 7.0f * std::sin(phase + 6.2831853f * static_cast<float>(k) / kSteps);
    bob.keys.push_back({t, Vec3(0.0f, y, 0.0f)});
  }
  idle.tracks.push_back(std::move(bob));
  animator->states.push_back(std::move(idle));
  animator->defaultState = "Idle";
  return *animator;
}

void AddCell(GameObject& page, UIShop& shop, ui::ToggleGroup& group, int index, Vec2 position) {
  ui::Toggle& toggle = ui::AddToggle(page, {.place = {.position = position,
                                                      .size = kCellSize,
                                                      .name = "Skin" + std::to_string(index)},
                                            .background = sprites::kSkinCellLocked,
                                            .checkmark = sprites::kCheckBadge,
                                            .checkmarkSize = Vec2(72.0f),
                                            .group = &group});
  GameObject& cell = toggle.gameObject();
  cell.GetComponent<ui::Image>()->borderScale = 0.9f;
  // Presses go on to the swipe surface under the grid, so a drag that starts on a cell turns the page.
  cell.GetComponent<ui::Image>()->inputFilter = ui::InputFilter::Pass;
  toggle.pressedScale = 0.92f;
  GameObject& badge = toggle.graphic->gameObject();
  ui::RectTransform& badgeRect = *ui::RectOf(badge);
  badgeRect.SetAnchors(ui::anchor::kTopRight);
  badgeRect.SetAnchoredPosition({-40.0f, -40.0f});
  ui::AddImage(cell, {.place = {.position = {0.0f, 16.0f}, .size = Vec2(170.0f), .name = "Skin"},
                      .sprite = sprites::kSkin0 + index,
                      .preserveAspect = true});
  // The lock overlay is the lock picture itself; the skin shows faintly through it.
  ui::Image& lock = ui::AddImage(cell, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Lock"},
                                        .sprite = sprites::kSkinCellLocked,
                                        .color = Color::FromHex(0xFFFFFF, 0.86f),
                                        .type = ui::ImageType::Sliced,
                                        .inputFilter = ui::InputFilter::Pass});
  lock.borderScale = 0.9f;
  auto* tap = lock.gameObject().AddComponent<LockedSkinTap>();
  tap->skinID = index;
  tap->shop = &shop;
  ui::AddImage(lock.gameObject(), {.place = {.position = {0.0f, 8.0f}, .size = Vec2(104.0f), .name = "LockIcon"},
                                   .sprite = sprites::kIconLock,
                                   .preserveAspect = true});
  // Picture first, lock second (the shop lights that one during the draw), badge on top.
  badge.transform().SetAsLastSibling();

  auto* button = cell.AddComponent<SkinButton>();
  button->skinID = index;
  button->selectedSkinToggle = &toggle;
  button->locked = &lock.gameObject();
  shop.skin.emplace_back(&cell);
  shop.skinAnim.emplace_back(&AddIdleBob(cell, index));
}

Vec2 CellPosition(int slot, int rows) {
  const int column = slot % kColumns, row = slot / kColumns;
  const float x = (static_cast<float>(column) - 1.0f) * (kCellSize.x + kCellGap);
  const float top = 0.5f * static_cast<float>(rows - 1) * (kCellSize.y + kCellGap);
  return {x, top - static_cast<float>(row) * (kCellSize.y + kCellGap)};
}

// One page of the grid, stretched over the window and moved sideways by its anchored
// position, so setting both corner offsets slides it whole.
GameObject& AddPage(GameObject& view, UIShop& shop, float x, const char* name) {
  ui::RectTransform& page = ui::AddRect(view, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = name});
  page.SetAnchoredPosition({x, 0.0f});
  shop.containerSkin.emplace_back(&page);
  return page.gameObject();
}

void AddGrid(GameObject& card, UIShop& shop) {
  ui::RectTransform& view = ui::AddRect(card, {.anchors = ui::anchor::kTop,
                                              .pivot = {0.5f, 1.0f},
                                              .position = {0.0f, -40.0f},
                                              .size = kViewSize,
                                              .name = "Pages"});
  view.gameObject().AddComponent<ui::RectMask>();
  // The swipe surface lies under both pages, first in draw order.
  ui::AddImage(view.gameObject(), {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Swipe"},
                                   .color = Color::FromHex(0xFFFFFF, 0.0f),
                                   .inputFilter = ui::InputFilter::Stop})
      .gameObject()
      .AddComponent<PageSwipe>()
      ->shop = &shop;
  auto* group = view.gameObject().AddComponent<ui::ToggleGroup>();
  shop.toggleGroup = group;
  GameObject& first = AddPage(view.gameObject(), shop, 0.0f, "ShopSkins");
  GameObject& second = AddPage(view.gameObject(), shop, UIShop::kPageOffset, "ProgressSkins");
  for (int i = 0; i < kShopPageCells; ++i) AddCell(first, shop, *group, i, CellPosition(i, 2));
  for (int i = kShopPageCells; i < GameManager::kSkinCount; ++i) {
    const Vec2 at = CellPosition(i - kShopPageCells, 1) + Vec2(0.0f, 70.0f);
    AddCell(second, shop, *group, i, at);
  }
  uikit::AddText(second, {.place = {.position = {0.0f, -130.0f}, .size = {680.0f, 140.0f}, .name = "ProgressHint"},
                          .text = PlayerText("shop.progress_hint"),
                          .fontSize = 46.0f,
                          .color = kInk,
                          .outlined = false, .wrap = true});
  shop.skinSpr = {sprites::kSkinCellOwned, sprites::kSkinCellInUse, sprites::kSkinCellLocked};
  shop.selectedLockedSkin = sprites::kSkinCellPick;
}

void AddPaging(GameObject& card, UIShop& shop) {
  shop.prev = &uikit::AddIconButton(card, {.place = {.anchors = ui::anchor::kTop,
                                                     .position = {-kArrowX, -310.0f},
                                                     .size = Vec2(kArrowSize),
                                                     .name = "Prev"},
                                           .icon = sprites::kIconBack,
                                           .tone = uikit::Tone::Blue});
  shop.next = &uikit::AddIconButton(card, {.place = {.anchors = ui::anchor::kTop,
                                                     .position = {kArrowX, -310.0f},
                                                     .size = Vec2(kArrowSize),
                                                     .name = "Next"},
                                           .icon = sprites::kIconBack,
                                           .tone = uikit::Tone::Blue});
  // The arrow of Next is Prev's, turned round.
  shop.next->gameObject().transform().GetChild(0).SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
  shop.prev->gameObject().SetActive(false);
  for (int i = 0; i < 2; ++i) {
    shop.pages.emplace_back(&ui::AddImage(card, {.place = {.anchors = ui::anchor::kTop,
                                                           .position = {static_cast<float>(i) * 56.0f - 28.0f, -620.0f},
                                                           .size = Vec2(34.0f),
                                                           .name = "Dot" + std::to_string(i + 1)},
                                                 .sprite = i == 0 ? sprites::kPageDotCurrent : sprites::kPageDot}));
  }
  shop.pagesSpr = {sprites::kPageDot, sprites::kPageDotCurrent};
}

// Buy: the price with its coin, under a line that says what it buys; a grey face while the
// coins do not reach, a plate once all five are sold.
void AddBuy(GameObject& card, UIShop& shop) {
  const Vec2 size{440.0f, 190.0f};
  const Vec2 at{-230.0f, 150.0f};
  ui::Button& buy = uikit::AddPrimaryButton(card, {.place = {.position = at, .size = size, .name = "BuySkin"},
                                                   .tone = uikit::Tone::Green});
  shop.buySkin = &buy;
  GameObject& button = buy.gameObject();
  ui::Image& grey = ui::AddImage(button, {.place = {.anchors = ui::anchor::kStretch,
                                                    .size = Vec2(0.0f),
                                                    .name = "NotEnoughMoney"},
                                          .sprite = sprites::kButtonGrey,
                                          .type = ui::ImageType::Sliced});
  shop.notEnoughMoney = &grey.gameObject();
  uikit::AddText(button, {.place = {.position = {0.0f, 40.0f}, .size = {400.0f, 60.0f}, .name = "Caption"},
                          .text = PlayerText("shop.random_skin"), .fontSize = 44.0f});
  ui::AddImage(button, {.place = {.position = {-90.0f, -28.0f}, .size = Vec2(72.0f), .name = "Coin"},
                        .sprite = sprites::kCoin, .preserveAspect = true});
  shop.price = &uikit::AddText(button, {.place = {.anchors = ui::anchor::kCenter, .pivot = {0.0f, 0.5f},
                                                  .position = {-44.0f, -28.0f}, .size = {230.0f, 80.0f},
                                                  .name = "Price"},
                                        .text = "4000", .fontSize = 66.0f, .align = ui::TextAlign::Left});
  shop.notif = &ui::AddImage(button, {.place = {.anchors = ui::anchor::kTopRight, .position = {-16.0f, -16.0f},
                                                .size = Vec2(56.0f), .name = "Badge"},
                                      .sprite = sprites::kBadge})
                    .gameObject();
  ui::Image& plate = uikit::AddPanel(card, {.place = {.position = at, .size = size, .name = "SoldOut"},
                                            .style = uikit::PanelStyle::Dark});
  uikit::AddText(plate.gameObject(), {.place = {.size = {400.0f, 90.0f}, .name = "Text"}, .text = PlayerText("shop.sold_out"),
                                      .fontSize = 64.0f});
  shop.soldOut = &plate.gameObject();
  shop.soldOut->SetActive(false);
}

void AddFreeCoins(GameObject& card, UIShop& shop) {
  ui::Button& free = uikit::AddPrimaryButton(card, {.place = {.position = {230.0f, 150.0f}, .size = {440.0f, 190.0f},
                                                              .name = "FreeCoins"},
                                                    .tone = uikit::Tone::Orange});
  shop.changeBtn = &free;
  GameObject& button = free.gameObject();
  ui::AddImage(button, {.place = {.position = {-130.0f, 0.0f}, .size = Vec2(110.0f), .name = "Icon"},
                        .sprite = sprites::kIconVideo, .preserveAspect = true});
  uikit::AddText(button, {.place = {.position = {60.0f, 4.0f}, .size = {280.0f, 90.0f}, .name = "Amount"},
                          .text = coin_text::Trailing("+" + std::to_string(UIShop::kFreeCoins)), .fontSize = 60.0f});
}

// "Picking..." covers the page dots while the draw runs.
void AddPurchasing(GameObject& card, UIShop& shop) {
  ui::Image& strip = uikit::AddPanel(card, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 362.0f},
                                                      .size = {700.0f, 100.0f}, .name = "Purchasing"},
                                            .style = uikit::PanelStyle::Dark});
  uikit::AddText(strip.gameObject(), {.place = {.size = {660.0f, 80.0f}, .name = "Text"},
                                      .text = PlayerText("shop.picking"), .fontSize = 50.0f,
                                      .color = Color::FromHex(0xFFD23F), .wrap = true});
  shop.purchasing = &strip.gameObject();
  shop.purchasing->SetActive(false);
}

// How a locked skin is had, where the draw's strip shows (the two never show together).
void AddHowToGet(GameObject& card, UIShop& shop) {
  ui::Image& strip = uikit::AddPanel(card, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 362.0f},
                                                      .size = {860.0f, 100.0f}, .name = "HowToGet"},
                                            .style = uikit::PanelStyle::Dark});
  shop.howToGetText = &uikit::AddText(strip.gameObject(), {.place = {.size = {820.0f, 80.0f}, .name = "Text"},
                                                           .text = PlayerText("shop.how_to_get_sale"), .fontSize = 46.0f});
  shop.howToGet = &strip.gameObject();
  shop.howToGet->SetActive(false);
}

// The skin worn, large, between the title and the card, over the stage's ball behind.
void AddPreview(GameObject& root, UIShop& shop) {
  const float cardTop = kCardY + 0.5f * kCardSize.y;
  const float titleBottom = 300.0f + 0.5f * 160.0f;
  const float middle = 0.5f * ((1920.0f - cardTop) + titleBottom);
  shop.preview = &ui::AddImage(root, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -middle},
                                                .size = Vec2(300.0f), .name = "Preview"},
                                      .sprite = sprites::kSkin0, .preserveAspect = true});
  for (int i = 0; i < GameManager::kSkinCount; ++i) shop.previewSpr.push_back(sprites::kSkin0 + i);
}

// The card rises in as the shop opens and the whole screen fades as it closes.
void AddOpenClose(GameObject& root) {
  ui::AddCanvasGroup(root);
  auto* anim = root.AddComponent<Animator>();
  Animator::State open{.name = "Open"};
  open.tracks.push_back({.path = "Card", .property = Animator::Property::AnchoredPosition,
                         .keys = {{0.0f, Vec3(0.0f, kCardY - 260.0f, 0.0f)}, {0.18f, Vec3(0.0f, kCardY + 14.0f, 0.0f)},
                                  {0.26f, Vec3(0.0f, kCardY, 0.0f)}}});
  open.tracks.push_back({.property = Animator::Property::Alpha, .keys = {{0.0f, Vec3(0.0f)}, {0.16f, Vec3(1.0f)}}});
  Animator::State close{.name = "Close"};
  close.tracks.push_back({.path = "Card", .property = Animator::Property::AnchoredPosition,
                          .keys = {{0.0f, Vec3(0.0f, kCardY, 0.0f)}, {0.3f, Vec3(0.0f, kCardY - 220.0f, 0.0f)}}});
  close.tracks.push_back({.property = Animator::Property::Alpha, .keys = {{0.0f, Vec3(1.0f)}, {0.3f, Vec3(0.0f)}}});
  anim->states.push_back(std::move(open));
  anim->states.push_back(std::move(close));
  anim->defaultState = "Open";
}
}  // namespace

void BuildShopScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Shop"});
  auto* shop = root.AddComponent<UIShop>();
  uikit::AddTitle(root, {.place = {.position = {0.0f, -300.0f}, .name = "Title"}, .text = PlayerText("shop.title"), .fontSize = 104.0f,
                         .ribbon = true});
  AddPreview(root, *shop);
  ui::Image& card = uikit::AddPanel(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, kCardY},
                                                     .size = kCardSize, .name = "Card"}});
  AddGrid(card.gameObject(), *shop);
  AddPaging(card.gameObject(), *shop);
  AddPurchasing(card.gameObject(), *shop);
  AddHowToGet(card.gameObject(), *shop);
  AddBuy(card.gameObject(), *shop);
  AddFreeCoins(card.gameObject(), *shop);

  const Balance balance = AddBalance(root);
  shop->money = balance.amount;
  shop->backHome = &uikit::AddIconButton(root, {.place = {.name = "Home"}, .icon = sprites::kIconHome,
                                                .tone = uikit::Tone::Red});
  AddCoinFly(root, shop->coinFly, balance,
             {.anchors = ui::anchor::kBottom, .position = {230.0f, kCardY - 0.5f * kCardSize.y + 150.0f}});
  AddAdsNotice(root, shop->notice, {.position = {0.0f, 1400.0f}});
  AddOpenClose(root);
}

}  // namespace velto::content
