// The daily screen: the balance and a close button, a ribbon title, two tabs, and a card
// whose masked window slides between the seven login days and the three challenges. The
// pools of challenges live here: each list is ordered by the kinds the counters know.
#include <string>

#include "content/screens/RewardPieces.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/Animator.h"
#include "platform/ui/RectMask.h"
#include "services/Texts.h"
#include "ui/rewards/ChallengeButton.h"
#include "ui/rewards/DailyButton.h"
#include "ui/rewards/UIDaily.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
const Color kGold = Color::FromHex(0xFFC928);
const Color kDayCard = Color::FromHex(0xFFF1C9);
const Color kDoneGreen = Color::FromHex(0x3CC25A);
constexpr float kPageWidth = UIDaily::kPageShift;  // one page fills the window
constexpr float kPageHeight = 1060.0f;
constexpr float kCardY = -140.0f;                  // the card's centre below the screen's
// Three rows and two gaps take 3 * 280 + 2 * 24 = 888; with the 150 kept free above them they end
// at 1038, just inside the page height of 1060. A taller row or a fourth one would run into the
// window's mask.
constexpr float kRowHeight = 280.0f;
constexpr float kRowGap = 24.0f;

// Slot 0 counts won levels (kinds 0, 1) and upgrades paid with coins (2, 3); slot 1 coins
// (0, 1), wins as M or higher (2), wins as Z (3) and launch pads (4); slot 2 wins without
// a revive (0, 1), merges (2) and wins without a spike (3). Each text names the number its
// requirement counts to and what counts, since the row shows progress against it.
std::vector<UIDaily::ChallengeQuest> WinsAndUpgrades() {
  // Each entry starts with its kind, then its text, then the count it asks for. The count and the
  // text are separate, so asking for 4 wins instead of 3 means changing the wording of
  // challenge.win_3 too. The texts are looked up when the screen is built, not at program start.
  return {
      {0, PlayerText("challenge.win_3"), 3, 1500},
      {1, PlayerText("challenge.win_5"), 5, 3000},
      {2, PlayerText("challenge.upgrade_1"), 1, 1000},
      {3, PlayerText("challenge.upgrade_3"), 3, 2500},
  };
}
std::vector<UIDaily::ChallengeQuest> CoinsAndLetters() {
  // The required counts are in different units: 1000 and 5000 are coins, 2 and 1 are wins, and 5
  // is launch pads.
  return {
      {0, PlayerText("challenge.coins_1000"), 1000, 1500},
      {1, PlayerText("challenge.coins_5000"), 5000, 4000},
      {2, PlayerText("challenge.win_m"), 2, 2000},
      {3, PlayerText("challenge.win_z"), 1, 5000},
      {4, PlayerText("challenge.pads_5"), 5, 2000},
  };
}
std::vector<UIDaily::ChallengeQuest> CleanRuns() {
  return {
      {0, PlayerText("challenge.no_revive_2"), 2, 1500},
      {1, PlayerText("challenge.no_revive_4"), 4, 3000},
      {2, PlayerText("challenge.merge_30"), 30, 2000},
      {3, PlayerText("challenge.no_spike_2"), 2, 2500},
  };
}

GameObject& AddBadge(GameObject& on) {
  GameObject& badge = ui::AddImage(on, {.place = {.anchors = ui::anchor::kTopRight, .position = {-14.0f, -14.0f},
                                                  .size = Vec2(60.0f), .name = "Badge"},
                                        .sprite = sprites::kBadge})
                          .gameObject();
  // Starts hidden; the caller keeps the returned object in UIDaily, which is how the badge can be
  // shown later.
  badge.SetActive(false);
  return badge;
}

// The page being shown is its tab's non-interactable state, so a tab shows bright while
// it is the page and faded while it is the way to the other one.
ui::Button& AddTab(GameObject& parent, float x, const std::string& text, uikit::Tone tone, const char* name) {
  ui::Button& tab = uikit::AddSecondaryButton(parent, {.place = {.anchors = ui::anchor::kTop,
                                                                 .position = {x, -430.0f},
                                                                 .size = {420.0f, 140.0f},
                                                                 .name = name},
                                                       .text = text,
                                                       .tone = tone});
  tab.disabledColor = Color::FromHex(0xFFFFFF);
  tab.normalColor = Color::FromHex(0xFFFFFF, 0.55f);
  return tab;
}

ui::RectTransform& AddPage(GameObject& window, float x, const char* name) {
  ui::RectTransform& page = ui::AddRect(window, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = name});
  // Giving both offsets the same x moves the page sideways without changing its size, so it stays
  // exactly as large as the window. With x at kPageShift its left edge lies on the window's right
  // edge.
  page.SetOffsetMin({x, 0.0f});
  page.SetOffsetMax({x, 0.0f});
  return page;
}

// The claim plate over the day's amount, shown while the day can be taken: a green button
// face that breathes. It takes no press itself; the day's card under it does.
GameObject& AddClaimPlate(GameObject& card, Vec2 at, Vec2 size) {
  GameObject& plate = ui::AddImage(card, {.place = {.position = at, .size = size, .name = "ClaimPlate"},
                                          .sprite = sprites::kButtonGreen, .type = ui::ImageType::Sliced})
                          .gameObject();
  // The text box is 16 narrower and 20 lower than the plate, which keeps the word off the button's
  // rim: a 190 x 84 plate leaves 174 x 64 for it.
  uikit::AddText(plate, {.place = {.position = {0.0f, 4.0f}, .size = size - Vec2(16.0f, 20.0f), .name = "Text"},
                         .text = PlayerText("daily.claim"), .fontSize = 46.0f});
  auto* anim = plate.AddComponent<Animator>();
  Animator::State idle{.name = "Idle", .loop = true};
  // The first and last keys are both 1, so the one-second loop restarts without a jump; the plate
  // is largest, 1.08, at the half second.
  idle.tracks.push_back({.property = Animator::Property::LocalScale,
                         .keys = {{0.0f, Vec3(1.0f)}, {0.5f, Vec3(1.08f, 1.08f, 1.0f)}, {1.0f, Vec3(1.0f)}}});
  anim->states.push_back(std::move(idle));
  anim->defaultState = "Idle";
  plate.SetActive(false);
  return plate;
}

// One login day: a card with its number, a coin and the amount; a check covers it once
// claimed. Day 7 is the wide one at the bottom.
void AddDay(GameObject& page, UIDaily& daily, int day, Vec2 position, Vec2 size) {
  // Days count from 1 and the table from 0, so day 7 reads entry 6. The same number goes into the
  // DailyButton and the amount label, so what is shown and what the button holds agree.
  const int coins = UIDaily::kLoginCoins[static_cast<std::size_t>(day - 1)];
  ui::Button& button = ui::AddButton(page, {.place = {.anchors = ui::anchor::kTop, .position = position, .size = size,
                                                      .name = "Day" + std::to_string(day)},
                                            .sprite = sprites::kPanel, .color = day == 7 ? kGold : kDayCard});
  auto* dayButton = button.gameObject().AddComponent<DailyButton>();
  dayButton->reward = coins;
  GameObject& card = button.gameObject();
  uikit::AddText(card, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -42.0f},
                                  .size = {size.x - 20.0f, 64.0f}, .name = "Day"},
                        .text = PlayerText("daily.day", std::to_string(day)), .fontSize = 50.0f, .color = kInk, .outlined = false});
  // Day 7 is wide and low, so its coin stands left of the amount; on the other days the coin is in
  // the middle with the amount under it. That is why each position below has two cases.
  const float coinSize = day == 7 ? 120.0f : 96.0f;
  ui::AddImage(card, {.place = {.position = {day == 7 ? -150.0f : 0.0f, day == 7 ? -10.0f : 6.0f},
                                .size = Vec2(coinSize), .name = "Coin"},
                      .sprite = sprites::kCoin, .preserveAspect = true});
  uikit::AddText(card, {.place = {.anchors = ui::anchor::kBottom,
                                  .position = {day == 7 ? 70.0f : 0.0f, day == 7 ? 100.0f : 48.0f},
                                  .size = {size.x - 20.0f, 70.0f}, .name = "Amount"},
                        .text = std::to_string(coins), .fontSize = day == 7 ? 84.0f : 56.0f});
  // The plate is placed from the card's centre but the amount from its bottom edge, so the
  // amount's height is converted to lay one over the other. A small card is 270 high: 48 - 135 =
  // -87. For day 7, 260 high, the amount's 100 becomes 100 - 130 = -30, written out here; change
  // the two together.
  dayButton->claimPlate = &AddClaimPlate(card, day == 7 ? Vec2(70.0f, -30.0f) : Vec2(0.0f, 48.0f - 0.5f * size.y),
                                          day == 7 ? Vec2(300.0f, 104.0f) : Vec2(190.0f, 84.0f));
  // Stretched anchors with zero size make the mark as large as its card, whatever the day. It is
  // added after the coin, the amount and the claim plate so that it lies over them.
  GameObject& mark = ui::AddImage(card, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f),
                                                   .name = "Claimed"},
                                         .sprite = sprites::kPanel, .color = Color::FromHex(0x1B2238, 0.55f),
                                         .type = ui::ImageType::Sliced})
                         .gameObject();
  ui::Image& tick = ui::AddImage(mark, {.place = {.size = Vec2(110.0f), .name = "Tick"}, .sprite = sprites::kCircle,
                                        .color = kDoneGreen});
  ui::AddImage(tick.gameObject(), {.place = {.size = Vec2(80.0f), .name = "Check"}, .sprite = sprites::kIconCheck});
  mark.SetActive(false);
  // The two lists run in parallel: entry day - 1 holds the button in one and its claimed mark in
  // the other. The days must therefore be added in order, from 1 to 7.
  daily.dailyBtns.emplace_back(&button);
  daily.claimed.emplace_back(&mark);
}

void AddLoginPage(GameObject& page, UIDaily& daily) {
  const Vec2 small{210.0f, 270.0f};
  for (int day = 1; day <= 6; ++day) {
    // Days 1 to 6 fill two rows of three. Day 5 gets column 1 and row 1, so it sits at x 0 and y
    // -465. Steps of 235 and 295 leave 25 between cards of 210 x 270, and the three columns span
    // 680, the width of day 7 below them.
    const int column = (day - 1) % 3;
    const int row = (day - 1) / 3;
    AddDay(page, daily, day, {(static_cast<float>(column) - 1.0f) * 235.0f, -170.0f - static_cast<float>(row) * 295.0f},
           small);
  }
  AddDay(page, daily, 7, {0.0f, -760.0f}, {680.0f, 260.0f});
  daily.nextReward = &uikit::AddText(page, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 70.0f},
                                                      .size = {680.0f, 90.0f}, .name = "NextReward"},
                                            .text = PlayerText("daily.claim_reward"), .fontSize = 62.0f, .color = kInk, .outlined = false});
}

// One challenge row: the mission over a progress bar, the reward at its right; when the
// challenge is done a green panel with the mission again and the claim button covers it.
ChallengeButton& AddChallengeRow(GameObject& page, int slot) {
  // The pivot is at the row's top edge, so y is where the row begins: -150, -454 and -758 for
  // slots 0, 1 and 2. ClaimSpot repeats this sum and has to change with it.
  const float y = -150.0f - static_cast<float>(slot) * (kRowHeight + kRowGap);
  ui::Image& card = ui::AddImage(page, {.place = {.anchors = ui::anchor::kTop, .pivot = {0.5f, 1.0f},
                                                  .position = {0.0f, y}, .size = {680.0f, kRowHeight},
                                                  .name = "Challenge" + std::to_string(slot + 1)},
                                        .sprite = sprites::kPanel, .color = kDayCard, .type = ui::ImageType::Sliced});
  GameObject& row = card.gameObject();
  auto* button = row.AddComponent<ChallengeButton>();
  button->id = slot;
  // The mission is held twice, on the row and again on the green panel that covers it, so
  // description has two entries and both need the same text. Neither gets one here, because no
  // challenge has been given to the row yet.
  button->description.emplace_back(&uikit::AddText(
      row, {.place = {.anchors = ui::anchor::kTopLeft, .pivot = {0.0f, 1.0f}, .position = {30.0f, -26.0f},
                      .size = {620.0f, 120.0f}, .name = "Mission"},
            .fontSize = 50.0f, .color = kInk, .outlined = false, .align = ui::TextAlign::Left, .wrap = true}));
  button->fill = &uikit::AddProgressBar(row, {.place = {.anchors = ui::anchor::kBottomLeft, .pivot = {0.0f, 0.5f},
                                                        .position = {30.0f, 70.0f}, .size = {400.0f, 64.0f},
                                                        .name = "Progress"}});
  // 230 is the bar's left edge, 30, plus half its width of 400, which centres the count on the
  // bar.
  button->progress = &uikit::AddText(row, {.place = {.anchors = ui::anchor::kBottomLeft, .position = {230.0f, 70.0f},
                                                     .size = {380.0f, 60.0f}, .name = "Count"},
                                           .text = "0/1", .fontSize = 44.0f});
  ui::AddImage(row, {.place = {.anchors = ui::anchor::kBottomRight, .position = {-200.0f, 70.0f}, .size = Vec2(80.0f),
                               .name = "Coin"},
                     .sprite = sprites::kCoin, .preserveAspect = true});
  // The left pivot keeps the amount's start fixed however many digits it has. The coin ends at
  // -160, so the text begins 10 to its right, and its 150 of width reaches the row's edge.
  button->reward = &uikit::AddText(row, {.place = {.anchors = ui::anchor::kBottomRight, .pivot = {0.0f, 0.5f},
                                                   .position = {-150.0f, 70.0f}, .size = {150.0f, 70.0f},
                                                   .name = "Reward"},
                                         .text = "+0", .fontSize = 52.0f, .color = kInk, .outlined = false,
                                         .align = ui::TextAlign::Left});

  // Added after the progress bar, count and reward so that it hides them all; the labels and
  // button created next belong to this panel and appear and vanish with it.
  GameObject& done = ui::AddImage(row, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f),
                                                  .name = "Completed"},
                                        .sprite = sprites::kPanel, .color = kDoneGreen, .type = ui::ImageType::Sliced})
                         .gameObject();
  button->description.emplace_back(&uikit::AddText(
      done, {.place = {.anchors = ui::anchor::kTopLeft, .pivot = {0.0f, 1.0f}, .position = {30.0f, -26.0f},
                       .size = {620.0f, 120.0f}, .name = "Mission"},
             .fontSize = 50.0f, .align = ui::TextAlign::Left, .wrap = true}));
  uikit::AddText(done, {.place = {.anchors = ui::anchor::kBottomLeft, .pivot = {0.0f, 0.5f},
                                  .position = {30.0f, 70.0f}, .size = {300.0f, 70.0f}, .name = "Done"},
                        .text = PlayerText("daily.completed"), .fontSize = 54.0f, .align = ui::TextAlign::Left});
  // The size, the margin of 24 and the height of 76 are repeated as plain numbers in ClaimSpot; if
  // the button moves, the coins must be moved there too.
  button->claim = &uikit::AddSecondaryButton(done, {.place = {.anchors = ui::anchor::kBottomRight,
                                                              .pivot = {1.0f, 0.5f}, .position = {-24.0f, 76.0f},
                                                              .size = {300.0f, 130.0f},
                                                              .name = "Claim" + std::to_string(slot + 1)},
                                                    .text = PlayerText("daily.claim"), .tone = uikit::Tone::Orange});
  done.SetActive(false);
  button->claimed = &done;
  return *button;
}

void AddChallengePage(GameObject& page, UIDaily& daily) {
  // The caption and the countdown plate share the 150 above the first row: the plate, centred at
  // -111 and 70 high, ends at -146.
  uikit::AddText(page, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -50.0f}, .size = {680.0f, 60.0f},
                                  .name = "RenewCaption"},
                        .text = PlayerText("daily.new_challenges"), .fontSize = 46.0f, .color = kInk, .outlined = false, .wrap = true});
  // Light digits on a dark plate: outlined white ones on the cream card were hard to read.
  GameObject& plate = uikit::AddPanel(page, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -111.0f},
                                                       .size = {300.0f, 70.0f}, .name = "Countdown"},
                                             .style = uikit::PanelStyle::Dark})
                          .gameObject();
  daily.nextChallenge = &uikit::AddText(plate, {.place = {.size = {280.0f, 62.0f}, .name = "NextChallenge"},
                                                .text = "00:00:00", .fontSize = 54.0f, .outlined = false});
  // Slots are added in order, so challengeButton[slot] is the row whose id is slot;
  // BuildDailyScreen relies on that index when it gives each row its coins.
  for (int slot = 0; slot < 3; ++slot) daily.challengeButton.emplace_back(&AddChallengeRow(page, slot));
}

// The screen position of a challenge row's claim button, where its coins burst out.
Vec2 ClaimSpot(int slot) {
  // Adds up the offsets from the screen's centre with the challenge page slid into view. Slot 0:
  // -140 + 530 - 150 = 240 is the row's top, and 240 - 280 + 76 = 36 the button's height. Across,
  // half the row's 680, less the margin of 24 and half the button's 300, gives 166. Each further
  // slot is 304 lower.
  const float rowTop = kCardY + kPageHeight * 0.5f - 150.0f - static_cast<float>(slot) * (kRowHeight + kRowGap);
  return {340.0f - 24.0f - 150.0f, rowTop - kRowHeight + 76.0f};
}
}  // namespace

void BuildDailyScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Daily"});
  // Created before the pieces because they are wired into it as they are built: the pages append
  // their buttons, marks and rows to its lists.
  auto* daily = root.AddComponent<UIDaily>();
  daily->challenge1 = WinsAndUpgrades();
  daily->challenge2 = CoinsAndLetters();
  daily->challenge3 = CleanRuns();
  // Comes before the other pieces so that they lie over it; since it takes every press, whatever
  // lay beneath it could not be used.
  uikit::AddDimmer(root, {.alpha = 0.55f});
  uikit::AddTitle(root, {.place = {.position = {0.0f, -270.0f}, .size = {820.0f, 150.0f}}, .text = PlayerText("daily.title"),
                         .fontSize = 100.0f, .ribbon = true});
  daily->close = &uikit::AddIconButton(root, {.place = {.name = "Close"}, .icon = sprites::kIconClose,
                                              .tone = uikit::Tone::Red});

  // Tabs 420 wide, centred at -220 and 220, leave 20 between them.
  daily->reward = &AddTab(root, -220.0f, PlayerText("daily.login"), uikit::Tone::Blue, "LoginTab");
  daily->challenge = &AddTab(root, 220.0f, PlayerText("daily.challenges"), uikit::Tone::Orange, "ChallengesTab");
  // This has to agree with the page offsets below: the login page is the one built at 0.
  daily->reward->SetInteractable(false);  // the login page comes first
  daily->notifLogin = &AddBadge(daily->reward->gameObject());
  daily->notif = &AddBadge(daily->challenge->gameObject());

  // The card is larger than the window by 160 across and 80 down, which leaves a border of 80 at
  // the sides and 40 above and below the pages.
  ui::Image& card = uikit::AddPanel(root, {.place = {.position = {0.0f, kCardY},
                                                     .size = {kPageWidth + 160.0f, kPageHeight + 80.0f},
                                                     .name = "Card"}});
  ui::RectTransform& window = ui::AddRect(card.gameObject(), {.size = {kPageWidth, kPageHeight}, .name = "Window"});
  // Without the mask the challenge page, waiting one page width to the right, would show beside
  // the card.
  window.gameObject().AddComponent<ui::RectMask>();
  ui::RectTransform& login = AddPage(window.gameObject(), 0.0f, "LoginPage");
  ui::RectTransform& challenges = AddPage(window.gameObject(), UIDaily::kPageShift, "ChallengePage");
  // The order is login first, challenges second, matching the offsets 0 and kPageShift given
  // above.
  daily->containerSkin = {&login, &challenges};
  // Both pages must be filled before the loop at the end, which reads challengeButton[0] to [2].
  AddLoginPage(login.gameObject(), *daily);
  AddChallengePage(challenges.gameObject(), *daily);

  const Balance balance = AddBalance(root);
  // The login days and the three rows are all given this one amount label, so the screen has a
  // single balance to keep current.
  daily->playerCoin = balance.amount;
  AddCoinFly(root, daily->coinFly, balance, {.name = "LoginCoins"});
  for (int slot = 0; slot < 3; ++slot) {
    ChallengeButton& row = *daily->challengeButton[static_cast<std::size_t>(slot)];
    row.playerCoin = balance.amount;
    // The coins are built on the root, not in the row, so the window's mask does not cut them off
    // on their way to the balance. That is also why ClaimSpot works in screen positions. Each row
    // has its own set, named ChallengeCoins1 to ChallengeCoins3.
    AddCoinFly(root, row.coinFly, balance, {.position = ClaimSpot(slot), .name = "ChallengeCoins" + std::to_string(slot + 1)});
  }
}

}  // namespace velto::content
