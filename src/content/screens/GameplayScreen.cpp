// The HUD in play: a level badge and the bar of the ball's way to the finish flag, the
// pause button under the bar's end and the pause panel it opens.
#include "content/UiKit.h"
#include "content/screens/PausePanel.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/ui/CanvasGroup.h"
#include "services/Texts.h"
#include "ui/UIGameplay.h"

namespace velto::content {

namespace {
// A cream card over the upper track, under the HUD bar: the stage's name and its one rule.
// It leaves the sky beside the track's far end in view on either side.
BonusStageCard& AddBonusStageCard(GameObject& root) {
  auto* card = root.AddComponent<BonusStageCard>();
  ui::Image& plate = ui::AddImage(root, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -560.0f},
                                                   .size = {720.0f, 400.0f}, .name = "BonusCard"},
                                         .sprite = sprites::kPanelPopup, .type = ui::ImageType::Sliced});
  GameObject& body = plate.gameObject();
  ui::CanvasGroup& group = ui::AddCanvasGroup(body);
  group.ignoreInput = true;  // a finger on the card still steers the ball
  ui::AddImage(body, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -20.0f}, .size = Vec2(150.0f),
                                .name = "Chest"},
                      .sprite = sprites::kIconGift, .color = Color::FromHex(0xFFB13D), .preserveAspect = true});
  uikit::AddTitle(body, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -160.0f}, .size = {660.0f, 110.0f},
                                   .name = "Title"},
                         .text = PlayerText("hud.bonus_title"), .fontSize = 84.0f});
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 60.0f}, .size = {660.0f, 170.0f},
                                  .name = "Rule"},
                        .text = PlayerText("hud.bonus_rule"), .fontSize = 50.0f,
                        .color = Color::FromHex(0x27304F), .outlined = false, .wrap = true});
  card->card = &body;
  card->fade = &group;
  body.SetActive(false);
  return *card;
}
}  // namespace

void BuildGameplayScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Gameplay"});
  GameObject& top = ui::AddRect(root, {.anchors = ui::anchor::kTop, .position = {0.0f, -170.0f},
                                       .size = {900.0f, 160.0f}, .name = "Progress"})
                        .gameObject();
  ui::Image& fill = uikit::AddProgressBar(top, {.place = {.anchors = ui::anchor::kCenter, .position = {20.0f, 0.0f},
                                                          .size = {700.0f, 64.0f}, .name = "ProgressBar"},
                                                .fillColor = Color::FromHex(0xFFD23F)});
  ui::Image& badge = ui::AddImage(top, {.place = {.anchors = ui::anchor::kLeft, .position = {70.0f, 0.0f},
                                                  .size = {150.0f, 150.0f}, .name = "LevelBadge"},
                                        .sprite = sprites::kCircle, .color = Color::FromHex(0x5B3FE0)});
  ui::Label& level = uikit::AddText(badge.gameObject(), {.place = {.size = {130.0f, 100.0f}, .name = "Level"},
                                                         .text = "1", .fontSize = 76.0f});
  ui::Image& flag = ui::AddImage(top, {.place = {.anchors = ui::anchor::kRight, .position = {-60.0f, 0.0f},
                                                 .size = {120.0f, 120.0f}, .name = "FinishBadge"},
                                       .sprite = sprites::kCircle, .color = Color::FromHex(0x3CC25A)});
  ui::AddImage(flag.gameObject(), {.place = {.size = {80.0f, 80.0f}, .name = "Trophy"}, .sprite = sprites::kIconTrophy});
  auto* hud = root.AddComponent<UIGameplay>();
  hud->level = &level;
  hud->fillProgress = &fill;
  hud->pause = &uikit::AddIconButton(root, {.place = {.position = {-110.0f, -340.0f}, .size = {140.0f, 140.0f},
                                                      .name = "Pause"},
                                            .icon = sprites::kIconPause, .tone = uikit::Tone::Blue});
  hud->bonusCard = &AddBonusStageCard(root);
  hud->pausePanel = &AddPausePanel(root);
}

}  // namespace velto::content
