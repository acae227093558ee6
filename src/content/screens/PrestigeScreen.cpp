// The prestige offer over the veiled menu: the rank now and the rank to come on two gems
// joined by an arrow, what the new rank brings, the coin price (covered by a grey "not
// enough coins" plate while the balance is short), the video offer and a close button.
#include "content/screens/RewardPieces.h"
#include "content/screens/ScreenTemplates.h"
#include "ui/UIPrestige.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
// The outer colour of the rank discs; a smaller, lighter disc on top leaves it visible as a ring
// 22 units wide.
const Color kGemRing = Color::FromHex(0x5B3FE0);

// Shared by both discs, the arrow between them and the glow, which keeps them on one line when it
// is changed.
constexpr float kRankY = 250.0f;
// Size and position are shared by the buy button and the grey plate. The plate has to match the
// button exactly, or a strip of the button would stay visible and open to presses.
constexpr Vec2 kBuySize{660.0f, 190.0f};
constexpr Vec2 kBuyPosition{0.0f, 330.0f};

// A rank on a violet disc: the big letter with the rank gem and number above it.
ui::Label& AddRank(GameObject& parent, float x, const std::string& caption, const std::string& name) {
  // The letter and the caption are children of this disc, so x alone places the whole group.
  ui::Image& disc = ui::AddImage(parent, {.place = {.position = {x, kRankY}, .size = Vec2(300.0f), .name = name},
                                          .sprite = sprites::kCircle,
                                          .color = kGemRing});
  ui::AddImage(disc.gameObject(), {.place = {.size = Vec2(256.0f), .name = "Inner"},
                                   .sprite = sprites::kCircle,
                                   .color = Color::FromHex(0x7A5CFF)});
  // Anchored to the disc's bottom edge with a negative offset, so the caption hangs below the disc
  // on the light card, where the dark colour can be read.
  uikit::AddText(disc.gameObject(), {.place = {.anchors = ui::anchor::kBottom,
                                               .position = {0.0f, -50.0f},
                                               .size = {300.0f, 70.0f},
                                               .name = "Caption"},
                                     .text = caption,
                                     .fontSize = 46.0f,
                                     .color = kInk,
                                     .outlined = false});
  // Just this label is returned, as it is the part that depends on the player's rank. The letter
  // set here is a starting value.
  return uikit::AddText(disc.gameObject(), {.place = {.position = {-6.0f, -6.0f},
                                                      .size = {280.0f, 200.0f},
                                                      .name = "Rank"},
                                            .text = "Z",
                                            .fontSize = 150.0f});
}

// Adds two rows whose texts are fixed when the screen is built; no reference is kept, so nothing
// updates them later.
void AddPerks(GameObject& card) {
  // Lays out one row: the icon covers 25 to 95 from the left, and the text starts at 120 and fills
  // the row to its end at 700. The left pivot makes 120 the text's edge and not its middle.
  const auto perk = [&](float y, int icon, Color tint, const std::string& text, const std::string& name) {
    ui::RectTransform& row = ui::AddRect(card, {.position = {0.0f, y}, .size = {700.0f, 80.0f}, .name = name});
    ui::AddImage(row.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                              .position = {60.0f, 0.0f},
                                              .size = Vec2(70.0f),
                                              .name = "Icon"},
                                    .sprite = icon,
                                    .color = tint,
                                    .preserveAspect = true});
    uikit::AddText(row.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                                .pivot = {0.0f, 0.5f},
                                                .position = {120.0f, 0.0f},
                                                .size = {580.0f, 80.0f},
                                                .name = "Text"},
                                      .text = text,
                                      .fontSize = 50.0f,
                                      .color = kInk,
                                      .outlined = false,
                                      .align = ui::TextAlign::Left,
                                      .wrap = true});
  };
  // The rows are 80 high and their centres 90 apart, which leaves 10 units between them; a third
  // row would need the same step and would come close to the buy button.
  perk(-20.0f, sprites::kCoin, Color::FromHex(0xFFFFFF), PlayerText("prestige.more_coins"), "MoreCoins");
  perk(-110.0f, sprites::kIconStar, Color::FromHex(0xFF9A1F), PlayerText("prestige.faster_ball"), "FasterBall");
}

// The grey plate over the buy button: it takes the presses the button must not get.
GameObject& AddNotEnoughMoney(GameObject& card) {
  // The Stop filter is what makes this image take presses; without it the plate would be no more
  // than a picture over the button.
  ui::Image& plate = ui::AddImage(card, {.place = {.anchors = ui::anchor::kBottom,
                                                   .position = kBuyPosition,
                                                   .size = kBuySize,
                                                   .name = "NotEnoughMoney"},
                                         .sprite = sprites::kButtonGrey,
                                         .type = ui::ImageType::Sliced,
                                         .inputFilter = ui::InputFilter::Stop});
  uikit::AddText(plate.gameObject(), {.place = {.position = {0.0f, 34.0f}, .size = {600.0f, 70.0f}, .name = "Text"},
                                      .text = PlayerText("prestige.not_enough"),
                                      .fontSize = 52.0f});
  return plate.gameObject();
}
}  // namespace

// Builds the offer and fills in the references of its UIPrestige. The order is also the drawing
// order: the dimmer first, then the title and the card with its contents, and the notice last.
void BuildPrestigeScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Prestige"});
  // Added before the parts, because their references are written into it as they are made.
  auto* prestige = root.AddComponent<UIPrestige>();
  uikit::AddDimmer(root, {.alpha = 0.6f});

  uikit::AddTitle(root, {.place = {.position = {0.0f, -300.0f}, .size = {760.0f, 150.0f}, .name = "Title"},
                         .text = PlayerText("prestige.title"), .fontSize = 104.0f, .ribbon = true});
  // The card is the parent of all that follows except the notice, so the positions below are
  // measured on its 900 by 1240 area and move with it.
  ui::Image& card = uikit::AddPanel(root, {.place = {.position = {0.0f, -40.0f}, .size = {900.0f, 1240.0f},
                                                     .name = "Card"}});
  GameObject& body = card.gameObject();
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kTop,
                                  .position = {0.0f, -110.0f},
                                  .size = {800.0f, 140.0f},
                                  .name = "Caption"},
                        .text = PlayerText("prestige.start_again"),
                        .fontSize = 56.0f,
                        .color = kInk,
                        .outlined = false, .wrap = true});
  // Added before the discs so that it shines from behind, and at x = 230 so that it marks the
  // coming rank and not the present one.
  AddRewardGlow(body, {230.0f, kRankY}, 420.0f);
  // The discs are 300 wide and sit at -230 and 230, which leaves a gap from -80 to 80. The arrow
  // is 110 wide and fits with 25 units to spare on each side. Left is the present rank and right
  // the next, as the arrow points right.
  prestige->currPrestige = &AddRank(body, -230.0f, PlayerText("prestige.now"), "Current");
  prestige->nextPrestige = &AddRank(body, 230.0f, PlayerText("prestige.next"), "Next");
  ui::AddImage(body, {.place = {.position = {0.0f, kRankY}, .size = Vec2(110.0f), .name = "Arrow"},
                      .sprite = sprites::kIconPlay,
                      .color = Color::FromHex(0xFFB13D)});
  AddPerks(body);

  // Made without a caption, because the coin picture and the price label below take its place.
  // Both are its children and follow it when it moves.
  ui::Button& buy = uikit::AddPrimaryButton(body, {.place = {.anchors = ui::anchor::kBottom,
                                                             .position = kBuyPosition,
                                                             .size = kBuySize,
                                                             .name = "BuyPrestige"},
                                                   .tone = uikit::Tone::Green});
  prestige->buyPrestige = &buy;
  ui::AddImage(buy.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                            .position = {150.0f, 6.0f},
                                            .size = Vec2(110.0f),
                                            .name = "Coin"},
                                  .sprite = sprites::kCoin,
                                  .preserveAspect = true});
  // The text is a starting value; the label is handed to UIPrestige so the price can be set. It is
  // moved right of the centre to make room for the coin.
  prestige->price = &uikit::AddText(buy.gameObject(), {.place = {.position = {50.0f, 6.0f},
                                                                 .size = {400.0f, 130.0f},
                                                                 .name = "Price"},
                                                       .text = "50K",
                                                       .fontSize = 92.0f});
  // Must come after the buy button: as a later child of the same card it lies on top and gets the
  // press first. It is left active here, so the button can be pressed only once the plate has been
  // switched off.
  prestige->notEnoughMoney = &AddNotEnoughMoney(body);
  // Spans 35 to 205 from the card's bottom while the buy button spans 235 to 425, so 30 units lie
  // between them. The grey plate does not reach it, which leaves the video offer open when the
  // coins fall short.
  prestige->adsPrestige = &uikit::AddPrimaryButton(body, {.place = {.anchors = ui::anchor::kBottom,
                                                                    .position = {0.0f, 120.0f},
                                                                    .size = {660.0f, 170.0f},
                                                                    .name = "AdsPrestige"},
                                                          .text = PlayerText("prestige.get_free"),
                                                          .tone = uikit::Tone::Orange,
                                                          .icon = sprites::kIconVideo});
  // A child of the card, set 20 units in from its top right corner.
  prestige->close = &uikit::AddIconButton(body, {.place = {.anchors = ui::anchor::kTopRight,
                                                           .position = {-20.0f, -20.0f},
                                                           .name = "Close"},
                                                 .icon = sprites::kIconClose,
                                                 .tone = uikit::Tone::Red});
  // Goes on the root and not on the card, and after it, so the message lies over the offer. It
  // receives the component's own notice member to fill in.
  AddAdsNotice(root, prestige->notice, {.position = {0.0f, 200.0f}});
}

}  // namespace velto::content
