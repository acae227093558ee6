// The main menu over the stage: coins and rank at the top, the level with its stage strip,
// the starting-letter upgrade above the big Play button, and round buttons to the shop,
// the daily rewards and the settings. The upgrade tutorial veils the menu and points at
// the upgrade button, which the menu lifts above the veil.
#include <string>

#include "content/UiKit.h"
#include "content/screens/PrestigeCelebration.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/Animator.h"
#include "ui/SaveNotice.h"
#include "ui/UIMenu.h"
#include "services/CoinText.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// The dark text colour for light panels; the labels that use it also turn off the kit's outline.
// It has internal linkage, so the other screens can keep a kInk of their own without a clash.
const Color kInk = Color::FromHex(0x27304F);
constexpr float kMarkSize = 56.0f;
// The stage strip below the top edge and the upgrade card above the bottom one: the
// ball waits in the open band between them, in view of the player.
constexpr float kStripY = 440.0f;
constexpr float kStripHeight = 150.0f;
constexpr float kUpgradeY = 700.0f;
constexpr float kUpgradeHeight = 300.0f;
// The canvas height the layout numbers are measured against. The strip is placed from the top edge
// and the card from the bottom one, so this height is needed to bring both onto one axis.
constexpr float kReferenceHeight = 1920.0f;

// Gives the middle of the free band as a fraction of the screen height, counted from the top. The
// strip's lower edge is 440 + 75 = 515 and the card's upper edge is 1920 - 700 - 150 = 1070, so
// the result is 792.5 / 1920, about 0.41. Both layouts read the same constants, so moving the
// strip or the card moves this point with it.
float OpenBandMiddle() {
  const float stripBottom = kStripY + 0.5f * kStripHeight;
  // kUpgradeY counts up from the bottom edge, so it is taken from the full height to get a
  // distance from the top before half the card is taken off.
  const float cardTop = kReferenceHeight - kUpgradeY - 0.5f * kUpgradeHeight;
  return 0.5f * (stripBottom + cardTop) / kReferenceHeight;
}

// Hangs the badge on the button itself, so it moves and hides with the button. The returned object
// lets the caller keep a handle for switching the badge apart from its button.
GameObject& AddBadge(ui::Button& button) {
  return ui::AddImage(button.gameObject(), {.place = {.anchors = ui::anchor::kTopRight, .position = {-18.0f, -18.0f},
                                                      .size = {56.0f, 56.0f}, .name = "Badge"},
                                            .sprite = sprites::kBadge})
      .gameObject();
}

// One stage strip: marks joined by a line, an arrow over the current stage, a chest at
// the end for the bonus stage (with its own arrow). The chest is the strip's last entry.
struct Strip {
  GameObject* root;
  // Runs parallel to `current`: entry i of both belongs to the same disc. A five-stage strip has
  // six entries in each, with index 5 for the chest.
  std::vector<Ref<ui::Image>> marks;
  std::vector<Ref<GameObject>> current;
};

// Builds the panel first, then the line, the stage discs and the chest, so that the discs lie over
// the line. Both strips come from here at the same place and size; just the number of stages and
// the name differ.
Strip AddStrip(GameObject& parent, int stages, const char* name) {
  Strip strip{&uikit::AddPanel(parent, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -kStripY},
                                                  .size = {820.0f, kStripHeight}, .name = name},
                                        .style = uikit::PanelStyle::Dark})
                   .gameObject()};
  // The stages share 600 units whatever their number: five stand 120 apart and three stand 200
  // apart. The chest keeps its own fixed place to the right of them.
  const float gap = 600.0f / static_cast<float>(stages);
  const float left = -370.0f;
  ui::AddImage(*strip.root, {.place = {.position = {-60.0f, 0.0f}, .size = {600.0f, 14.0f}, .name = "Line"},
                             .sprite = sprites::kWhite, .color = Color::FromHex(0xFFFFFF, 0.35f)});
  // Used for the stage discs and the chest alike. The arrow is a child of its disc, 95 above the
  // centre: with a height of 60 its lower edge is at 65, just clear of the chest disc's radius of
  // 62.
  const auto addArrow = [&](GameObject& at) {
    GameObject& arrow = ui::AddImage(at, {.place = {.position = {0.0f, 95.0f}, .size = {60.0f, 60.0f},
                                                    .name = "Current"},
                                          .sprite = sprites::kIconPlay, .color = Color::FromHex(0xFFD23F)})
                            .gameObject();
    // The play icon points right; a turn of -90 degrees makes it point down at the disc.
    arrow.transform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    strip.current.emplace_back(&arrow);
  };
  for (int i = 0; i < stages; ++i) {
    // The added half puts each disc in the middle of its share: with five stages the centres are
    // -310, -190, -70, 50 and 170, with three they are -270, -70 and 130.
    ui::Image& disc = ui::AddImage(*strip.root, {.place = {.position = {left + gap * (static_cast<float>(i) + 0.5f), 0.0f},
                                                           .size = Vec2(kMarkSize + 24.0f),
                                                           .name = "Stage" + std::to_string(i + 1)},
                                                 .sprite = sprites::kCircle, .color = Color::FromHex(0x5B3FE0)});
    // The mark is an image of its own on the disc, so its sprite can change while the disc stays
    // as it is. It starts as a lock.
    ui::Image& mark = ui::AddImage(disc.gameObject(), {.place = {.size = Vec2(kMarkSize), .name = "Mark"},
                                                       .sprite = sprites::kIconLock, .color = Color::FromHex(0xFFFFFF)});
    strip.marks.emplace_back(&mark);
    addArrow(disc.gameObject());
  }
  ui::Image& chestDisc = ui::AddImage(*strip.root, {.place = {.position = {330.0f, 0.0f}, .size = {124.0f, 124.0f},
                                                              .name = "Bonus"},
                                                    .sprite = sprites::kCircle, .color = Color::FromHex(0xFF9A1F)});
  ui::Image& chest = ui::AddImage(chestDisc.gameObject(), {.place = {.size = {84.0f, 84.0f}, .name = "Chest"},
                                                           .sprite = sprites::kIconGift});
  // The chest goes in after the loop, and its arrow right after it, which keeps the two lists in
  // step and the bonus stage last.
  strip.marks.emplace_back(&chest);
  addArrow(chestDisc.gameObject());
  return strip;
}

// Fills in the menu's coin, rank and settings references. The texts set here are starting values;
// the labels are handed to the menu so that it can change them.
void AddTopBar(GameObject& root, UIMenu& menu) {
  // The pivot on the left edge makes x = 40 the pill's left side, so a change of width grows it to
  // the right and leaves the margin alone.
  ui::Image& pill = uikit::AddPanel(root, {.place = {.anchors = ui::anchor::kTopLeft, .pivot = {0.0f, 0.5f},
                                                     .position = {40.0f, -110.0f}, .size = {380.0f, 120.0f},
                                                     .name = "Coins"},
                                           .style = uikit::PanelStyle::Dark});
  ui::AddImage(pill.gameObject(), {.place = {.anchors = ui::anchor::kLeft, .position = {60.0f, 0.0f},
                                             .size = {96.0f, 96.0f}, .name = "CoinIcon"},
                                   .sprite = sprites::kCoin});
  // Starts at 120, past the coin icon, which reaches from 12 to 108. The left pivot and left
  // alignment keep the first digit in place as the amount gets longer.
  menu.money = &uikit::AddText(pill.gameObject(), {.place = {.anchors = ui::anchor::kLeft, .pivot = {0.0f, 0.5f},
                                                             .position = {120.0f, 0.0f}, .size = {240.0f, 90.0f},
                                                             .name = "Amount"},
                                                   .text = "0", .fontSize = 64.0f, .align = ui::TextAlign::Left});
  ui::Image& rank = ui::AddImage(root, {.place = {.anchors = ui::anchor::kTopRight, .position = {-290.0f, -110.0f},
                                                  .size = {130.0f, 130.0f}, .name = "Rank"},
                                        .sprite = sprites::kDecoration});
  menu.prestigeLvl = &uikit::AddText(rank.gameObject(), {.place = {.position = {0.0f, -4.0f}, .size = {110.0f, 80.0f},
                                                                   .name = "RankLevel"},
                                                         .text = "1", .fontSize = 60.0f});
  menu.settings = &uikit::AddIconButton(root, {.place = {.name = "Settings"}, .icon = sprites::kIconSettings});
}

// Builds the title and both stage strips and hands their parts to the menu. The fields ending in 1
// belong to the three-stage strip, the ones without it to the five-stage strip; mixing them would
// mark stages on the wrong strip.
void AddLevelHeader(GameObject& root, UIMenu& menu) {
  menu.level = &uikit::AddTitle(root, {.place = {.position = {0.0f, -270.0f}, .name = "Level"}, .text = PlayerText("menu.level", "1"),
                                       .fontSize = 104.0f});
  // Both strips lie on the same spot and both are left active here, so one of them has to be
  // hidden for the other to be readable.
  Strip cycle = AddStrip(root, 5, "StageStrip");
  Strip first = AddStrip(root, 3, "FirstStrip");
  // These two fields take the root of a whole strip, panel included, so switching one off hides
  // its marks and arrows too.
  menu.bonusDimmer = cycle.root;
  menu.bonusDimmer1 = first.root;
  // The lists are moved out, which leaves `cycle` and `first` without their entries; read nothing
  // more from those lists below.
  menu.progressionBar = std::move(cycle.marks);
  menu.currentStageBar = std::move(cycle.current);
  menu.progressionBar1 = std::move(first.marks);
  menu.currentStageBar1 = std::move(first.current);
  // The order matters to whoever picks by index: 0 is the lock, 1 is the check mark.
  menu.progressionBarSpr = {sprites::kIconLock, sprites::kIconCheck};
}

// Shop and daily rewards stand on the left edge 180 apart, and prestige faces the shop from the
// right at the same height. Shop and daily also get a badge, which is left active here.
void AddSideButtons(GameObject& root, UIMenu& menu) {
  ui::Button& shop = uikit::AddIconButton(root, {.place = {.anchors = ui::anchor::kLeft, .position = {110.0f, 120.0f},
                                                           .name = "Shop"},
                                                 .icon = sprites::kIconShop, .tone = uikit::Tone::Orange});
  menu.shop = &shop;
  menu.notifShop = &AddBadge(shop);
  ui::Button& daily = uikit::AddIconButton(root, {.place = {.anchors = ui::anchor::kLeft, .position = {110.0f, -60.0f},
                                                            .name = "Daily"},
                                                  .icon = sprites::kIconDaily, .tone = uikit::Tone::Green});
  menu.daily = &daily;
  menu.notifDaily = &AddBadge(daily);
  menu.prestige = &uikit::AddIconButton(root, {.place = {.anchors = ui::anchor::kRight, .position = {-110.0f, 120.0f},
                                                         .name = "Prestige"},
                                               .icon = sprites::kIconTrophy, .tone = uikit::Tone::Red});
}

// Builds the card with the letters on the left and two buttons on the right that share one place:
// the coin upgrade and the video upgrade.
void AddUpgrade(GameObject& root, UIMenu& menu) {
  // The name is also the path of the opening animation's track in AddOpening. Rename both
  // together, or the track no longer finds the card.
  ui::Image& card = uikit::AddPanel(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, kUpgradeY},
                                                     .size = {760.0f, kUpgradeHeight}, .name = "UpgradeGroup"},
                                           .style = uikit::PanelStyle::Card});
  GameObject& group = card.gameObject();
  uikit::AddText(group, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -52.0f}, .size = {700.0f, 70.0f},
                                   .name = "Caption"},
                         .text = PlayerText("menu.starting_letter"), .fontSize = 50.0f, .color = kInk, .outlined = false});
  // The text box runs from 40 to 340 on the 760 wide card, and the buttons begin at 760 - 30 - 380
  // = 350, so the two stay 10 apart.
  menu.upgradeCharacter = &uikit::AddText(group, {.place = {.anchors = ui::anchor::kLeft, .pivot = {0.0f, 0.5f},
                                                            .position = {40.0f, -30.0f}, .size = {300.0f, 110.0f},
                                                            .name = "Letters"},
                                                  .text = "A -> B", .fontSize = 84.0f});
  // The button's own caption is empty because the price is a separate label on it, which the menu
  // can reach through `price`.
  ui::Button& upgrade = uikit::AddSecondaryButton(group, {.place = {.anchors = ui::anchor::kRight,
                                                                    .pivot = {1.0f, 0.5f},
                                                                    .position = {-30.0f, -30.0f},
                                                                    .size = {380.0f, 160.0f}, .name = "Upgrade"},
                                                          .text = "", .tone = uikit::Tone::Green});
  menu.upgrade = &upgrade;
  menu.price = &uikit::AddText(upgrade.gameObject(), {.place = {.size = {340.0f, 100.0f}, .name = "Price"},
                                                      .text = coin_text::Trailing(400), .fontSize = 62.0f});
  // Same anchor, pivot, position and size as the coin button, and added later, so it lies on top
  // while both are active. Keep the two layouts equal, so that swapping one for the other does not
  // shift the card's look.
  menu.rvUpgrade = &uikit::AddSecondaryButton(group, {.place = {.anchors = ui::anchor::kRight, .pivot = {1.0f, 0.5f},
                                                                .position = {-30.0f, -30.0f}, .size = {380.0f, 160.0f},
                                                                .name = "RVUpgrade"},
                                                      .text = PlayerText("menu.free"), .tone = uikit::Tone::Orange,
                                                      .icon = sprites::kIconVideo});
}

// Hint and hand are children of the veil, so one switch on `tutorial` shows or hides the whole
// lesson.
void AddUpgradeTutorial(GameObject& root, UIMenu& menu) {
  GameObject& veil = uikit::AddDimmer(root, {.alpha = 0.65f, .name = "UpgradeTutorial"}).gameObject();
  // The box spans 920 to 1080 from the bottom, which leaves 70 units above the upgrade card's top
  // edge at 850.
  uikit::AddText(veil, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 1000.0f},
                                  .size = {900.0f, 160.0f}, .name = "Hint"},
                        .text = PlayerText("menu.upgrade_hint"), .fontSize = 60.0f, .wrap = true});
  // Placed from the screen's bottom edge, not from the button: it covers x 200 to 400 and y 420 to
  // 620, so its top touches the lower right of the upgrade button, which covers x -30 to 350 and y
  // 590 to 750. Moving the card means moving the hand as well.
  ui::AddImage(veil, {.place = {.anchors = ui::anchor::kBottom, .position = {300.0f, 520.0f}, .size = {200.0f, 200.0f},
                                .name = "Hand"},
                      .sprite = sprites::kTutorialHand, .preserveAspect = true});
  veil.SetActive(false);
  menu.tutorial = &veil;
}

void AddNotice(GameObject& root, UIMenu& menu) {
  // The return type is spelled out because a lambda would otherwise deduce a plain GameObject, and
  // the addresses stored below must be those of the real toasts.
  const auto addToast = [&](const std::string& text, float y, const char* name) -> GameObject& {
    GameObject& toast = uikit::AddPanel(root, {.place = {.position = {0.0f, y}, .size = {840.0f, 150.0f}, .name = name},
                                               .style = uikit::PanelStyle::Dark})
                            .gameObject();
    uikit::AddText(toast, {.place = {.size = {800.0f, 110.0f}, .name = "Text"}, .text = text, .fontSize = 52.0f, .wrap = true});
    toast.SetActive(false);
    return toast;
  };
  // The toasts are 150 high and their centres are 170 apart, so 20 units stay free between them
  // when both show.
  menu.notice.adsNotReady = &addToast(PlayerText("notice.no_video"), 200.0f, "AdsNotReady");
  menu.notice.checkConnection = &addToast(PlayerText("notice.check_connection"), 30.0f, "CheckConnection");
}

// The menu comes in with the upgrade card popping up; at its end the menu's animator is
// switched off for good (AnimationDone), so it never fights the upgrade tutorial's lift.
void AddOpening(GameObject& root, UIMenu& menu) {
  // Serves both the last key and the closing event, so the event cannot come before the card has
  // reached its full size.
  constexpr float kOpenSeconds = 0.3f;
  auto* anim = root.AddComponent<Animator>();
  anim->unscaledTime = true;  // the menu also comes in over a paused game
  Animator::State open{.name = "Open"};
  // The card starts at 85 percent, swells to 104 percent at 0.18 seconds and settles at 1. The
  // last key must stay at 1, as that is the size the card keeps once the animator is off.
  open.tracks.push_back({.path = "UpgradeGroup", .property = Animator::Property::LocalScale,
                         .keys = {{0.0f, Vec3(0.85f, 0.85f, 1.0f)},
                                  {0.18f, Vec3(1.04f, 1.04f, 1.0f)},
                                  {kOpenSeconds, Vec3(1.0f)}}});
  // The event holds a Ref and tests it, so nothing is called if the menu component is gone by the
  // time the event fires.
  Ref<UIMenu> component(&menu);
  open.events.push_back({kOpenSeconds, [component] {
                           if (component) component->AnimationDone();
                         }});
  anim->states.push_back(std::move(open));
  anim->defaultState = "Open";
}

// The Play button breathes to invite the first tap, on an animator of its own.
void AddPlayPulse(ui::Button& play) {
  // The root's animator stops once the opening is over, so a pulse placed there would stop with
  // it. This one sits on the button and scales that object, hence a track without a path.
  auto* anim = play.gameObject().AddComponent<Animator>();
  Animator::State idle{.name = "Idle", .loop = true};
  // The first and last keys are equal, so the loop closes without a jump; one breath lasts 1.2
  // seconds.
  idle.tracks.push_back({.property = Animator::Property::LocalScale,
                         .keys = {{0.0f, Vec3(1.0f)}, {0.6f, Vec3(1.05f, 1.05f, 1.0f)}, {1.2f, Vec3(1.0f)}}});
  anim->states.push_back(std::move(idle));
  anim->defaultState = "Idle";
}
}  // namespace

// Adds the UIMenu first, because the helpers write their references into it, and then the parts
// from back to front. Later children lie over earlier ones, so the toasts, the tutorial veil and
// the celebration come near the end.
void BuildMainMenuScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "MainMenu"});
  auto* menu = root.AddComponent<UIMenu>();
  menu->ballViewHeight = OpenBandMiddle();
  AddTopBar(root, *menu);
  AddLevelHeader(root, *menu);
  AddSideButtons(root, *menu);
  AddUpgrade(root, *menu);
  menu->play = &uikit::AddPrimaryButton(root, {.place = {.position = {0.0f, 330.0f}, .size = {640.0f, 210.0f},
                                                         .name = "Play"},
                                               .text = PlayerText("menu.play"), .icon = sprites::kIconPlay});
  menu->level1 = &uikit::AddText(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 170.0f},
                                                  .size = {500.0f, 70.0f}, .name = "LevelCaption"},
                                        .text = PlayerText("menu.level", "1"), .fontSize = 48.0f});
  // Its box spans 220 to 440 from the bottom and so stays clear of the level caption, which ends
  // at 205. It has no text yet and is hidden until there is a problem to tell.
  menu->stageProblem = &uikit::AddText(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 330.0f},
                                                        .size = {960.0f, 220.0f}, .name = "StageProblem"},
                                              .fontSize = 58.0f});
  menu->stageProblem->gameObject().SetActive(false);
  GameObject& saveFailed = uikit::AddWarning(root, {.place = {.position = {0.0f, -600.0f}, .name = "SaveFailed"},
                                                    .text = PlayerText("menu.save_failed")})
                               .gameObject();
  saveFailed.SetActive(false);
  // Sits on the root and not on the panel, since the panel is inactive until it is needed.
  auto* saveNotice = root.AddComponent<SaveNotice>();
  saveNotice->panel = &saveFailed;
  // The argument `true` includes inactive objects, which is needed because the panel was hidden
  // just above. back() needs at least one label and relies on the message being the last one.
  saveNotice->text = saveFailed.GetComponentsInChildren<ui::Label>(true).back();  // after the "!" disc's label
  AddNotice(root, *menu);
  AddUpgradeTutorial(root, *menu);
  AddOpening(root, *menu);
  // Needs `menu->play`, so it has to follow the creation of the button.
  AddPlayPulse(*menu->play);
  AddPrestigeCelebration(root);
}

}  // namespace velto::content
