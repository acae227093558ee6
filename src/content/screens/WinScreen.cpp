// The win screen: the level badge and banner, the run's coins on a card with the
// multiplier dial and its needle, the video button with the multiplied preview, Continue.
#include "content/UIParticleSystems.h"
#include "content/screens/RewardPieces.h"
#include "content/screens/RewardScreens.h"
#include "ui/rewards/UIWin.h"
#include "services/CoinText.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
const Color kGold = Color::FromHex(0xFFC928);

// The ribbon hangs from the parent's top edge. With the pivot at the holder's own top and y at
// -330, it fills the strip from 330 to 550 below that edge, and the zero width adds nothing to the
// stretch. The caller receives the holder and not the title, so switching that one object hides
// ribbon and text together.
void AddBanner(GameObject& parent, GameObject*& banner, const std::string& name, const std::string& title) {
  ui::RectTransform& holder = ui::AddRect(parent, {.anchors = ui::anchor::kTopStretch,
                                                   .pivot = {0.5f, 1.0f},
                                                   .position = {0.0f, -330.0f},
                                                   .size = {0.0f, 220.0f},
                                                   .name = name});
  uikit::AddTitle(holder.gameObject(), {.place = {.anchors = ui::anchor::kCenter,
                                                  .position = {0.0f, 0.0f},
                                                  .size = {760.0f, 150.0f},
                                                  .name = "Title"},
                                        .text = title,
                                        .fontSize = 104.0f,
                                        .ribbon = true});
  banner = &holder.gameObject();
}

// Two discs make the badge: the orange one of 170 inside the gold one of 200 leaves a gold ring 15
// wide. The number is a child of the badge and moves with it. The returned label lets the caller
// replace the starting "1".
ui::Label& AddLevelBadge(GameObject& parent) {
  ui::Image& badge = ui::AddImage(parent, {.place = {.anchors = ui::anchor::kTop,
                                                     .position = {0.0f, -250.0f},
                                                     .size = Vec2(200.0f),
                                                     .name = "LevelBadge"},
                                           .sprite = sprites::kCircle,
                                           .color = kGold});
  ui::AddImage(badge.gameObject(), {.place = {.size = Vec2(170.0f), .name = "Inner"},
                                    .sprite = sprites::kCircle,
                                    .color = Color::FromHex(0xFF9A1F)});
  return uikit::AddText(badge.gameObject(), {.place = {.size = {180.0f, 120.0f}, .name = "Level"},
                                             .text = "1",
                                             .fontSize = 96.0f});
}
}  // namespace

// The tree is built from the dimmer upwards, and each piece that changes later is handed to UIWin
// as it is made. Texts such as the coin amounts hold starting values only, so a new widget that
// must change at run time needs its own link to the component.
void BuildWinScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Win"});
  auto* win = root.AddComponent<UIWin>();
  uikit::AddDimmer(root, {.alpha = 0.55f});

  GameObject* levelBanner = nullptr;
  GameObject* bonusBanner = nullptr;
  AddBanner(root, levelBanner, "LevelBanner", PlayerText("win.level_complete"));
  AddBanner(root, bonusBanner, "BonusBanner", PlayerText("win.bonus_cleared"));
  win->levelBanner = levelBanner;
  win->bonus = bonusBanner;
  // Both banners take the same strip of the screen, so one has to be off. The level banner is the
  // one left showing by default.
  bonusBanner->SetActive(false);
  win->level = &AddLevelBadge(root);

  ui::Image& card = uikit::AddPanel(root, {.place = {.position = {0.0f, -60.0f}, .size = {920.0f, 1040.0f},
                                                     .name = "Card"}});
  GameObject& body = card.gameObject();
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -90.0f}, .name = "Caption"},
                        .text = PlayerText("win.your_reward"),
                        .fontSize = 62.0f,
                        .color = kInk,
                        .outlined = false});
  AddRewardGlow(body, {0.0f, 300.0f}, 420.0f);
  // The label sits at almost the same height as the glow added just before it, 290 against 300.
  // Moving one means moving the other.
  win->reward = &uikit::AddText(body, {.place = {.position = {0.0f, 290.0f},
                                                 .size = {760.0f, 150.0f},
                                                 .name = "Reward"},
                                       .text = coin_text::Leading(0),
                                       .fontSize = 120.0f,
                                       .color = Color::FromHex(0xFFFFFF)});

  // The dial and the needle share one scale of their art, so the needle turns about the
  // dial's centre (12 art pixels above its bottom edge) and its tip reaches the rim.
  constexpr float kArtScale = 1.3f;
  // The pivot is on the bottom edge, so y = -190 places the dial's flat side and the art grows
  // upwards from there. At the shared scale it measures 780 x 405.6.
  ui::Image& dial = ui::AddImage(body, {.place = {.pivot = {0.5f, 0.0f},
                                                  .position = {0.0f, -190.0f},
                                                  .size = Vec2(600.0f, 312.0f) * kArtScale,
                                                  .name = "Dial"},
                                        .sprite = sprites::kNeedleDial});
  // The needle is 416 long and its pivot lies a tenth of the way up, so 41.6 hangs below the
  // turning point and 374.4 reaches above it. The turning point is 15.6 above the dial's bottom
  // edge, which leaves 390 up to the dial's top. Changing the length or the pivot alone breaks
  // this fit.
  ui::Image& needle = ui::AddImage(dial.gameObject(), {.place = {.anchors = ui::anchor::kBottom,
                                                                 .pivot = {0.5f, 0.1f},
                                                                 .position = {0.0f, 12.0f * kArtScale},
                                                                 .size = Vec2(64.0f, 320.0f) * kArtScale,
                                                                 .name = "Needle"},
                                                       .sprite = sprites::kNeedle});
  win->needle = ui::RectOf(needle.gameObject());

  // The label starts at zero coins, written with the same helper as the reward above, so both
  // amounts begin in the same form.
  ui::Button& watch = uikit::AddPrimaryButton(body, {.place = {.anchors = ui::anchor::kBottom,
                                                               .position = {0.0f, 150.0f},
                                                               .size = {700.0f, 190.0f},
                                                               .name = "WatchAds"},
                                                     .text = coin_text::Leading(0),
                                                     .tone = uikit::Tone::Orange,
                                                     .icon = sprites::kIconVideo});
  win->watchAds = &watch;
  // The button helper returns the button and not its text, so the label is looked up among the
  // button's children. A second label under this button would make it unclear which one gets the
  // amount.
  win->rewardText = watch.gameObject().GetComponentInChildren<ui::Label>(true);

  // Continue hangs from the root and not from the card, so its offset counts from the bottom of
  // the screen and moving the card leaves it in place.
  win->cont = &uikit::AddSecondaryButton(root, {.place = {.anchors = ui::anchor::kBottom,
                                                          .position = {0.0f, 230.0f},
                                                          .size = {520.0f, 160.0f},
                                                          .name = "Continue"},
                                                .text = PlayerText("win.continue"),
                                                .tone = uikit::Tone::Green});

  // Confetti rains over the card each time the screen comes up; it never takes a press.
  ui::RectTransform& confetti = ui::AddRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Confetti"});
  confetti.gameObject().AddComponent<UIParticleSystems>()->playOnEnable = true;

  // The balance has to exist before the coin fly, which takes it as an argument. UIWin gets the
  // amount from the same object, so both work with one balance display.
  const Balance balance = AddBalance(root);
  win->playerCoin = balance.amount;
  // The offset repeats the one given to Continue above; keep the two in step if the button moves.
  AddCoinFly(root, win->coinFly, balance, {.position = {0.0f, 230.0f}});
  AddAdsNotice(root, win->notice, {.position = {0.0f, 470.0f}});
}

}  // namespace velto::content
