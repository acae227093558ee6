// The view of a rewarded video: a full-screen card for the game above every screen, with
// the "Ad" tag, the countdown, the skip link, and the close button for the end.
#include "content/VideoAdCard.h"
#include "content/screens/RewardScreens.h"
#include "content/UiKit.h"
#include "platform/Tween.h"

namespace velto::content {

namespace {
// Above every screen, the transition and the input blocker.
constexpr int kVideoSortingOrder = 1000;

ui::RectTransform& AddLetterBall(GameObject& parent, const std::string& letter, Color color, float size,
                                 const std::string& name) {
  ui::Image& ball = ui::AddImage(parent, {.size = Vec2(size), .sprite = sprites::kCircle, .color = color, .name = name});
  ui::AddImage(ball.gameObject(), {.position = {-size * 0.18f, size * 0.2f},
                                   .size = Vec2(size * 0.32f),
                                   .sprite = sprites::kGlow,
                                   .color = Color::FromHex(0xFFFFFF, 0.55f),
                                   .name = "Shine"});
  uikit::AddText(ball.gameObject(), {.size = Vec2(size), .text = letter, .fontSize = size * 0.62f, .name = "Letter"});
  return *ui::RectOf(ball.gameObject());
}
}  // namespace

void BuildRewardedVideo(GameObject& root) {
  ui::InitCanvas(root, {.sortingOrder = kVideoSortingOrder, .name = "RewardedVideo"});
  auto* card = root.AddComponent<VideoAdCard>();
  ui::AddPanel(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .sprite = sprites::kWhite,
                      .color = Color::FromHex(0x58C6FF), .name = "Sky"});
  ui::AddImage(root, {.anchors = ui::anchor::kBottomStretch, .pivot = {0.5f, 0.0f}, .size = {0.0f, 760.0f},
                      .sprite = sprites::kWhite, .color = Color::FromHex(0x3FB0F0), .name = "Sea"});
  ui::Image& rays = ui::AddImage(root, {.position = {0.0f, 80.0f}, .size = Vec2(1400.0f), .sprite = sprites::kSunburst,
                                        .color = Color::FromHex(0xFFFFFF, 0.28f), .preserveAspect = true,
                                        .name = "Rays"});
  DOLocalRotate(rays.transform(), {0.0f, 0.0f, 360.0f}, 16.0f, RotateMode::FastBeyond360)
      ->SetEase(Ease::Linear)
      .SetLoops(-1)
      .SetIgnoreTimeScale();
  ui::AddImage(root, {.anchors = ui::anchor::kTop, .position = {0.0f, -430.0f}, .size = {820.0f, 300.0f},
                      .sprite = sprites::kLogo, .preserveAspect = true, .name = "Logo"});

  ui::RectTransform& stage = ui::AddRect(root, {.position = {0.0f, 60.0f}, .size = {1000.0f, 500.0f}, .name = "Stage"});
  card->leftBall = &AddLetterBall(stage.gameObject(), "A", Color::FromHex(0xFF5D73), 230.0f, "BallLeft");
  card->rightBall = &AddLetterBall(stage.gameObject(), "A", Color::FromHex(0xFF5D73), 230.0f, "BallRight");
  card->mergedBall = &AddLetterBall(stage.gameObject(), "B", Color::FromHex(0xFFB13D), 320.0f, "BallMerged");
  card->mergedBall->gameObject().SetActive(false);

  uikit::AddTitle(root, {.anchors = ui::anchor::kCenter, .position = {0.0f, -330.0f}, .size = {900.0f, 140.0f},
                         .text = "Roll. Merge. Win!", .fontSize = 100.0f, .name = "Tagline"});
  ui::Image& cta = ui::AddImage(root, {.anchors = ui::anchor::kBottom, .position = {0.0f, 330.0f},
                                       .size = {640.0f, 190.0f}, .sprite = uikit::ButtonSprite(uikit::Tone::Green),
                                       .type = ui::ImageType::Sliced, .name = "PlayFree"});
  uikit::AddText(cta.gameObject(), {.size = {600.0f, 150.0f}, .text = "PLAY FREE", .fontSize = 80.0f, .name = "Text"});

  ui::Image& tag = ui::AddImage(root, {.anchors = ui::anchor::kTopLeft, .position = {110.0f, -90.0f},
                                       .size = {140.0f, 80.0f}, .sprite = sprites::kPanel,
                                       .color = Color::FromHex(0x1B2238, 0.7f), .type = ui::ImageType::Sliced,
                                       .name = "AdTag"});
  uikit::AddText(tag.gameObject(), {.size = {120.0f, 70.0f}, .text = "Ad", .fontSize = 48.0f, .outlined = false,
                                    .name = "Text"});

  ui::Image& badge = ui::AddImage(root, {.anchors = ui::anchor::kTopRight, .position = {-110.0f, -110.0f},
                                         .size = Vec2(150.0f), .sprite = sprites::kCircle,
                                         .color = Color::FromHex(0x1B2238, 0.75f), .name = "Countdown"});
  card->countdownBadge = &badge.gameObject();
  card->countdown = &uikit::AddText(badge.gameObject(), {.size = Vec2(130.0f), .text = "5", .fontSize = 80.0f,
                                                         .outlined = false, .name = "Seconds"});

  ui::Button& close = uikit::AddIconButton(root, {.icon = sprites::kIconClose, .tone = uikit::Tone::Grey,
                                                  .onClick = [card] { card->RequestClose(); }, .name = "CloseVideo"});
  close.gameObject().SetActive(false);
  card->closeButton = &close.gameObject();

  ui::Button& skip = ui::AddButton(root, {.anchors = ui::anchor::kBottom, .position = {0.0f, 120.0f},
                                          .size = {560.0f, 120.0f}, .sprite = -1,
                                          .color = Color::FromHex(0x000000, 0.0f), .text = "Skip video (no reward)",
                                          .fontSize = 46.0f, .textColor = Color::FromHex(0xE8F6FF),
                                          .onClick = [card] { card->RequestClose(); }, .name = "SkipVideo"});
  card->skipButton = &skip.gameObject();

  ui::Image& earned = ui::AddImage(root, {.anchors = ui::anchor::kBottom, .position = {0.0f, 120.0f},
                                          .size = {700.0f, 120.0f}, .sprite = sprites::kPanel,
                                          .color = Color::FromHex(0x3CC25A), .type = ui::ImageType::Sliced,
                                          .name = "Earned"});
  uikit::AddText(earned.gameObject(), {.size = {680.0f, 110.0f}, .text = "Reward earned! Close to collect",
                                       .fontSize = 48.0f, .color = Color::FromHex(0xFFFFFF), .name = "Text"});
  earned.gameObject().SetActive(false);
  card->earned = &earned.gameObject();
}

}  // namespace velto::content
