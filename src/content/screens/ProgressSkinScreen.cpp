// The skin progress screen: the target skin as a dark silhouette on a soft glow, the bar
// with its per cent, the video offer to take the skin now, Continue and "Skip this skin".
// When the bar is full a white flash gives way to the skin in full colour on turning rays.
#include "content/screens/RewardPieces.h"
#include "content/screens/RewardScreens.h"
#include "ui/rewards/UIGetSkin.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
const Color kSilhouette = Color::FromHex(0xFFFFFF, 0.88f);  // over black art: a dark, soft shape
// The glow, the silhouette and the "Tadaa" holder all sit on this one spot, so the coloured skin
// appears exactly where the silhouette was. Move the picture by changing this value, not one of
// the three places.
constexpr Vec2 kSkinSpot{0.0f, 170.0f};
// Shared by the silhouette, the "Tadaa" holder and the coloured skin. With different sizes the
// picture would jump when one gives way to the other.
constexpr float kSkinSize = 360.0f;
constexpr Vec2 kBarSpot{0.0f, -110.0f};

// Builds both states of the target picture at once and hands them to the screen by index:
// skinImg[0] is the silhouette, skinImg[1] the skin in colour. Sprites are not chosen here, since
// the target is not an argument. The two tables at the end hold the candidates instead. Children
// added later are drawn over earlier ones, so the glow has to come first.
void AddTarget(GameObject& card, UIGetSkin& screen) {
  screen.background = &ui::AddImage(card, {.place = {.position = kSkinSpot, .size = Vec2(600.0f), .name = "Background"},
                                           .sprite = sprites::kGlow,
                                           .color = Color::FromHex(0xFFD95A, 0.85f),
                                           .preserveAspect = true});
  // Entry 0 repeats the sprite the background image starts with, entry 1 is the sunburst. Change
  // the starting sprite and entry 0 together.
  screen.backgroundSpr = {sprites::kGlow, sprites::kSunburst};
  screen.skinImg[0] = &ui::AddImage(card, {.place = {.position = kSkinSpot,
                                                     .size = Vec2(kSkinSize),
                                                     .name = "Silhouette"},
                                           .color = kSilhouette,
                                           .preserveAspect = true});
  // An empty holder, so that one SetActive shows or hides the rays, the glow, the skin and the
  // sticker as a group. Its children are placed relative to it: the rays and the skin at zero land
  // on kSkinSpot.
  ui::RectTransform& tadaa = ui::AddRect(card, {.position = kSkinSpot, .size = Vec2(kSkinSize), .name = "Tadaa"});
  // Must precede the skin image, or the rays would cover it. At 620 the rays reach well past the
  // 360 skin, while the inner glow is 620 * 0.7 = 434. The returned rays object is not kept,
  // because the holder already switches the whole group.
  AddRewardGlow(tadaa.gameObject(), Vec2(0.0f), 620.0f);
  screen.skinImg[1] = &ui::AddImage(tadaa.gameObject(), {.place = {.size = Vec2(kSkinSize), .name = "Skin"},
                                                         .preserveAspect = true});
  // A sticker on the picture's corner, so the caption above stays readable.
  ui::Label& sticker = uikit::AddText(tadaa.gameObject(), {.place = {.position = {200.0f, 140.0f},
                                                                     .size = {360.0f, 110.0f},
                                                                     .name = "Text"},
                                                           .text = PlayerText("get_skin.tada"),
                                                           .fontSize = 88.0f,
                                                           .color = Color::FromHex(0xFFC928)});
  sticker.transform().SetLocalEulerAngles({0.0f, 0.0f, -14.0f});
  tadaa.gameObject().SetActive(false);
  screen.tadaa = &tadaa.gameObject();
  // By skin index; only the progress skins are ever the target.
  for (int skin = 0; skin <= UIGetSkin::kLastProgressSkin; ++skin) {
    // Counts from the first progress skin: that skin gives 0 and so kSkinSilhouette6 itself, the
    // next one gives 1 and the sprite after it, and the skin just before gives -1. The sum holds
    // only while the silhouette sprite ids run on without a gap, in skin order.
    const int progressIndex = skin - UIGetSkin::kFirstProgressSkin;
    // Skins before the progress range still get an entry, -1 for no sprite, so that both tables
    // can be read with the plain skin index. Leaving those entries out would shift every
    // silhouette towards the front. The entries are appended, so the tables must be empty when
    // AddTarget runs.
    screen.skinImgSilhouette.push_back(progressIndex >= 0 ? sprites::kSkinSilhouette6 + progressIndex : -1);
    screen.skinImgSpr.push_back(sprites::kSkin0 + skin);
  }
}

// Builds the bar in two layers: the fill with its per cent, and a hidden "FullBar" group laid over
// them. The hint below belongs to the card, not to the bar, so switching the layers leaves it
// alone.
void AddBar(GameObject& card, UIGetSkin& screen) {
  // AddProgressBar returns the moving fill, not the bar around it. The screen keeps the fill
  // because that is the part that changes.
  screen.fill = &uikit::AddProgressBar(card, {.place = {.anchors = ui::anchor::kCenter,
                                                        .position = kBarSpot,
                                                        .size = {720.0f, 96.0f},
                                                        .name = "Bar"},
                                              .fillColor = Color::FromHex(0xFFB13D)});
  // The step up from the fill to the bar. The per cent and the full label must hang on the bar: as
  // children of the fill they would depend on the part that changes. This relies on the fill being
  // a direct child of the bar and on the bar's size matching the 720 x 96 used below.
  GameObject& bar = screen.fill->transform().parent()->gameObject();
  screen.percent = &uikit::AddText(bar, {.place = {.size = {400.0f, 90.0f}, .name = "Percent"}, .text = "0%",
                                         .fontSize = 64.0f});
  // A bare rectangle of the bar's own size with no image, so the fill stays visible behind the
  // star and the text. It does not hide the per cent, which is a sibling with its own pointer in
  // the screen.
  ui::RectTransform& full = ui::AddRect(bar, {.size = {720.0f, 96.0f}, .name = "FullBar"});
  // At 130 the star is taller than the 96 bar and sticks out of it on purpose of size alone; it is
  // anchored to the left end, so it stays there if the bar gets wider.
  ui::AddImage(full.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                             .position = {10.0f, 6.0f},
                                             .size = Vec2(130.0f),
                                             .name = "Star"},
                                   .sprite = sprites::kIconStar,
                                   .color = Color::FromHex(0xFFC928),
                                   .preserveAspect = true});
  uikit::AddText(full.gameObject(), {.place = {.size = {500.0f, 90.0f}, .name = "Text"}, .text = PlayerText("get_skin.full"),
                                     .fontSize = 70.0f});
  full.gameObject().SetActive(false);
  screen.fullBar = &full.gameObject();
  // Placed relative to the bar, here at y = -110 - 95 = -205, so it follows when kBarSpot moves.
  uikit::AddText(card, {.place = {.position = kBarSpot + Vec2(0.0f, -95.0f), .size = {760.0f, 70.0f}, .name = "Hint"},
                        .text = PlayerText("get_skin.fills"),
                        .fontSize = 46.0f,
                        .color = kInk,
                        .outlined = false, .wrap = true});
}

// Creates the three buttons and leaves them all hidden with no press handler; the screen receives
// pointers to them. The video button lies on the card, the other two on the root, which is why
// both parents are passed in.
void AddButtons(GameObject& root, GameObject& card, UIGetSkin& screen) {
  screen.getSkin = &uikit::AddPrimaryButton(card, {.place = {.anchors = ui::anchor::kBottom,
                                                             .position = {0.0f, 130.0f},
                                                             .size = {680.0f, 180.0f},
                                                             .name = "GetSkin"},
                                                   .text = PlayerText("get_skin.get_now"),
                                                   .tone = uikit::Tone::Orange,
                                                   .icon = sprites::kIconVideo});
  // Slot 0 is Continue and slot 1 the skip button, so the order carries meaning. Both are anchored
  // to the bottom with their positions 160 apart. With centred pivots their half heights take 80 +
  // 65 = 145 of that, so they can be shown together without touching.
  screen.cont[0] = &uikit::AddSecondaryButton(root, {.place = {.anchors = ui::anchor::kBottom,
                                                               .position = {0.0f, 270.0f},
                                                               .size = {520.0f, 160.0f},
                                                               .name = "Continue"},
                                                     .text = PlayerText("get_skin.continue"),
                                                     .tone = uikit::Tone::Green});
  screen.cont[1] = &uikit::AddSecondaryButton(root, {.place = {.anchors = ui::anchor::kBottom,
                                                               .position = {0.0f, 110.0f},
                                                               .size = {440.0f, 130.0f},
                                                               .name = "SkipSkin"},
                                                     .text = PlayerText("get_skin.skip"),
                                                     .tone = uikit::Tone::Grey});
  for (const auto& button : screen.cont) button->gameObject().SetActive(false);
  screen.getSkin->gameObject().SetActive(false);
}
}  // namespace

// Assembles the screen from back to front: dimmer, title, card with its contents, buttons, flash,
// notice. The order of the calls is the drawing order, so a new piece has to be inserted at its
// depth.
void BuildProgressSkinScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "ProgressSkin"});
  // Added before any child, because the helpers below write the pointers to what they build
  // straight into it. It sits on the root of the same tree as the objects it points to.
  auto* screen = root.AddComponent<UIGetSkin>();
  uikit::AddDimmer(root, {.alpha = 0.6f});
  uikit::AddTitle(root, {.place = {.position = {0.0f, -300.0f}, .size = {760.0f, 150.0f}, .name = "Title"},
                         .text = PlayerText("get_skin.title"), .fontSize = 104.0f, .ribbon = true});
  ui::Image& card = uikit::AddPanel(root, {.place = {.position = {0.0f, 0.0f}, .size = {900.0f, 1060.0f},
                                                     .name = "Card"}});
  uikit::AddText(card.gameObject(), {.place = {.anchors = ui::anchor::kTop,
                                               .position = {0.0f, -100.0f},
                                               .name = "Caption"},
                                     .text = PlayerText("get_skin.on_its_way"),
                                     .fontSize = 54.0f,
                                     .color = kInk,
                                     .outlined = false, .wrap = true});
  AddTarget(card.gameObject(), *screen);
  AddBar(card.gameObject(), *screen);
  AddButtons(root, card.gameObject(), *screen);
  // The flash when the bar fills: white over the whole screen, it takes no press.
  screen->transition = &ui::AddImage(root, {.place = {.anchors = ui::anchor::kStretch,
                                                      .size = Vec2(0.0f),
                                                      .name = "Flash"},
                                            .sprite = sprites::kWhite,
                                            .color = Color::FromHex(0xFFFFFF, 0.85f)})
                            .gameObject();
  // The flash covers the full view at 0.85 opacity, so if it started active it would veil the
  // screen from the first frame.
  screen->transition->SetActive(false);
  // Comes last so that the toast is drawn over the card, the buttons and the flash. The offset of
  // 430 replaces the notice's default of 620.
  AddAdsNotice(root, screen->notice, {.position = {0.0f, 430.0f}});
}

}  // namespace velto::content
