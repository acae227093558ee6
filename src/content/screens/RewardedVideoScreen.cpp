// The view of a rewarded video: a full-screen card for the game above every screen, with
// the "Ad" tag, the countdown, the skip link, and the close button for the end.
#include "content/VideoAdCard.h"
#include "content/screens/RewardScreens.h"
#include "content/UiKit.h"
#include "platform/Tween.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Above every screen, the transition and the input blocker.
constexpr int kVideoSortingOrder = 1000;

// Builds one ball with all its measures taken from the size, so the small and the large ball look
// alike. Shine and letter are children of the disc, and moving or scaling the returned rectangle
// carries them along.
ui::RectTransform& AddLetterBall(GameObject& parent, const std::string& letter, Color color, float size,
                                 const std::string& name) {
  ui::Image& ball = ui::AddImage(parent, {.place = {.size = Vec2(size), .name = name}, .sprite = sprites::kCircle,
                                          .color = color});
  // A highlight up and to the left of the centre: for a ball of 230 it sits at (-41.4, 46) and is
  // 73.6 wide. It is added before the letter, so it never washes over it.
  ui::AddImage(ball.gameObject(), {.place = {.position = {-size * 0.18f, size * 0.2f},
                                             .size = Vec2(size * 0.32f),
                                             .name = "Shine"},
                                   .sprite = sprites::kGlow,
                                   .color = Color::FromHex(0xFFFFFF, 0.55f)});
  uikit::AddText(ball.gameObject(), {.place = {.size = Vec2(size), .name = "Letter"}, .text = letter,
                                     .fontSize = size * 0.62f});
  return *ui::RectOf(ball.gameObject());
}
}  // namespace

// Builds a mock playable card from back to front and gives the VideoAdCard component pointers to
// the parts that change: the balls, the countdown, the close and skip buttons and the reward
// banner. The scenery, the logo and the texts around them are not handed over and stay as built.
void BuildRewardedVideo(GameObject& root) {
  // A canvas of its own, unlike the screens that only stretch a rectangle, because the sorting
  // order has to lift this view above the others.
  ui::InitCanvas(root, {.sortingOrder = kVideoSortingOrder, .name = "RewardedVideo"});
  // Created before the buttons, whose press handlers capture this pointer.
  auto* card = root.AddComponent<VideoAdCard>();
  // Opaque and stretched over the full view, so nothing of the game shows through. It has to be
  // the first child, or it would cover the rest of the card.
  ui::AddPanel(root, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Sky"},
                      .sprite = sprites::kWhite, .color = Color::FromHex(0x58C6FF)});
  // The pivot on the lower edge makes the 760 height grow upwards from the bottom of the view. The
  // zero width adds nothing to the stretched anchors, so the sea spans the full width.
  ui::AddImage(root, {.place = {.anchors = ui::anchor::kBottomStretch, .pivot = {0.5f, 0.0f}, .size = {0.0f, 760.0f},
                                .name = "Sea"},
                      .sprite = sprites::kWhite, .color = Color::FromHex(0x3FB0F0)});
  ui::Image& rays = ui::AddImage(root, {.place = {.position = {0.0f, 80.0f}, .size = Vec2(1400.0f), .name = "Rays"},
                                        .sprite = sprites::kSunburst, .color = Color::FromHex(0xFFFFFF, 0.28f),
                                        .preserveAspect = true});
  // One turn in 16 seconds, 22.5 degrees per second. FastBeyond360 is needed because 360 is the
  // same angle as the start, and the shortest way there would be no movement. Linear easing keeps
  // the speed equal across the seam of the endless loop, and ignoring the time scale keeps the
  // rays turning when it is 0.
  DOLocalRotate(rays.transform(), {0.0f, 0.0f, 360.0f}, 16.0f, RotateMode::FastBeyond360)
      ->SetEase(Ease::Linear)
      .SetLoops(-1)
      .SetIgnoreTimeScale();
  ui::AddImage(root, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -430.0f}, .size = {820.0f, 300.0f},
                                .name = "Logo"},
                      .sprite = sprites::kLogo, .preserveAspect = true});

  // The common origin for the three balls, so their movement can be expressed around the middle of
  // the stage.
  ui::RectTransform& stage = ui::AddRect(root, {.position = {0.0f, 60.0f}, .size = {1000.0f, 500.0f}, .name = "Stage"});
  // Both "A" balls are built on the same spot, the centre of the stage; their places left and
  // right are not set here. Equal letter, colour and size make them read as a pair that can merge.
  card->leftBall = &AddLetterBall(stage.gameObject(), "A", Color::FromHex(0xFF5D73), 230.0f, "BallLeft");
  card->rightBall = &AddLetterBall(stage.gameObject(), "A", Color::FromHex(0xFF5D73), 230.0f, "BallRight");
  // The result of the merge: the next letter, another colour and 320 instead of 230, so the growth
  // is visible. It starts hidden because it shares the centre with the other two and would be
  // drawn over them.
  card->mergedBall = &AddLetterBall(stage.gameObject(), "B", Color::FromHex(0xFFB13D), 320.0f, "BallMerged");
  card->mergedBall->gameObject().SetActive(false);

  uikit::AddTitle(root, {.place = {.anchors = ui::anchor::kCenter, .position = {0.0f, -330.0f},
                                   .size = {900.0f, 140.0f}, .name = "Tagline"},
                         .text = PlayerText("video.slogan"), .fontSize = 100.0f});
  // Drawn with a button's sprite but built as a plain image with no press handler. It is part of
  // the picture and leads nowhere.
  ui::Image& cta = ui::AddImage(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 330.0f},
                                                 .size = {640.0f, 190.0f}, .name = "PlayFree"},
                                       .sprite = uikit::ButtonSprite(uikit::Tone::Green),
                                       .type = ui::ImageType::Sliced});
  uikit::AddText(cta.gameObject(), {.place = {.size = {600.0f, 150.0f}, .name = "Text"}, .text = PlayerText("video.play_free"),
                                    .fontSize = 80.0f});

  ui::Image& tag = ui::AddImage(root, {.place = {.anchors = ui::anchor::kTopLeft, .position = {110.0f, -90.0f},
                                                 .size = {140.0f, 80.0f}, .name = "AdTag"},
                                       .sprite = sprites::kPanel, .color = Color::FromHex(0x1B2238, 0.7f),
                                       .type = ui::ImageType::Sliced});
  uikit::AddText(tag.gameObject(), {.place = {.size = {120.0f, 70.0f}, .name = "Text"}, .text = PlayerText("video.ad"),
                                    .fontSize = 48.0f, .outlined = false});

  ui::Image& badge = ui::AddImage(root, {.place = {.anchors = ui::anchor::kTopRight, .position = {-110.0f, -110.0f},
                                                   .size = Vec2(150.0f), .name = "Countdown"},
                                         .sprite = sprites::kCircle, .color = Color::FromHex(0x1B2238, 0.75f)});
  // The whole badge is stored beside its label, so the disc and the number can be hidden together
  // while the label is used for updating the seconds.
  card->countdownBadge = &badge.gameObject();
  card->countdown = &uikit::AddText(badge.gameObject(), {.place = {.size = Vec2(130.0f), .name = "Seconds"},
                                                         .text = "5", .fontSize = 80.0f, .outlined = false});

  // Calls the same RequestClose as the skip link, so the button does not say whether the video has
  // ended; telling the two cases apart is left to the card. The handler holds a plain pointer to
  // the card, which lives on the root above this button.
  ui::Button& close = uikit::AddIconButton(root, {.place = {.name = "CloseVideo"}, .icon = sprites::kIconClose,
                                                  .tone = uikit::Tone::Grey,
                                                  .onClick = [card] { card->RequestClose(); }});
  // Hidden at the start, which leaves the skip link as the one visible way out while the countdown
  // runs.
  close.gameObject().SetActive(false);
  card->closeButton = &close.gameObject();

  // Shows text alone: no sprite (-1) and a fully transparent colour. The press area is still the
  // whole 560 x 120 box, which is easier to hit than the letters.
  ui::Button& skip = ui::AddButton(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 120.0f},
                                                    .size = {560.0f, 120.0f}, .name = "SkipVideo"},
                                          .sprite = -1, .color = Color::FromHex(0x000000, 0.0f),
                                          .text = PlayerText("video.skip"), .fontSize = 46.0f,
                                          .textColor = Color::FromHex(0xE8F6FF),
                                          .onClick = [card] { card->RequestClose(); }});
  card->skipButton = &skip.gameObject();

  // Takes the same place as the skip link and, being wider and added later, covers it. The two are
  // meant for different moments, so the banner starts hidden.
  ui::Image& earned = ui::AddImage(root, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 120.0f},
                                                    .size = {700.0f, 120.0f}, .name = "Earned"},
                                          .sprite = sprites::kPanel, .color = Color::FromHex(0x3CC25A),
                                          .type = ui::ImageType::Sliced});
  uikit::AddText(earned.gameObject(), {.place = {.size = {680.0f, 110.0f}, .name = "Text"},
                                       .text = PlayerText("video.reward_earned"), .fontSize = 48.0f,
                                       .color = Color::FromHex(0xFFFFFF), .wrap = true});
  earned.gameObject().SetActive(false);
  card->earned = &earned.gameObject();
}

}  // namespace velto::content
