// The challenge-done popup: a toast that drops in under the top of the screen, holds for
// a moment and fades. It never takes a press, so play goes on under it. Its animation
// calls the popup's sound as it lands and hides the popup when it has faded.
#include "content/UiKit.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/Animator.h"
#include "ui/rewards/ChallengeDone.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
constexpr float kLanded = 0.35f;  // seconds until the toast sits
constexpr float kFadeStart = 2.4f;
constexpr float kGone = 2.8f;

void AddPopAnimation(GameObject& popup, ChallengeDone& done) {
  auto* anim = popup.AddComponent<Animator>();
  anim->unscaledTime = true;  // it also finishes while the game is paused
  Animator::State pop{.name = "Pop"};
  pop.tracks.push_back({.path = "", .property = Animator::Property::LocalScale,
                        .keys = {{0.0f, Vec3(0.4f, 0.4f, 1.0f)}, {0.22f, Vec3(1.08f, 1.08f, 1.0f)},
                                 {kLanded, Vec3(1.0f)}}});
  pop.tracks.push_back({.path = "", .property = Animator::Property::Alpha,
                        .keys = {{0.0f, Vec3(0.0f)}, {0.15f, Vec3(1.0f)}, {kFadeStart, Vec3(1.0f)}, {kGone, Vec3(0.0f)}}});
  Ref<ChallengeDone> component(&done);
  pop.events.push_back({0.1f, [component] { if (component) component->PlaySound(); }});
  pop.events.push_back({kGone, [component] { if (component) component->AnimationDone(); }});
  anim->states.push_back(std::move(pop));
  anim->defaultState = "Pop";
}
}  // namespace

void BuildChallengeDoneScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "ChallengeDone"});
  ui::Image& toast = ui::AddImage(root, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -330.0f},
                                                   .size = {900.0f, 220.0f}, .name = "Popup"},
                                         .sprite = sprites::kPanel, .color = Color::FromHex(0x1B2238, 0.92f),
                                         .type = ui::ImageType::Sliced});
  GameObject& popup = toast.gameObject();
  ui::AddCanvasGroup(popup).ignoreInput = true;
  ui::Image& medal = ui::AddImage(popup, {.place = {.anchors = ui::anchor::kLeft, .position = {120.0f, 0.0f},
                                                    .size = Vec2(160.0f), .name = "Medal"},
                                          .sprite = sprites::kCircle, .color = Color::FromHex(0xFFC928)});
  ui::AddImage(medal.gameObject(), {.place = {.size = Vec2(110.0f), .name = "Trophy"}, .sprite = sprites::kIconTrophy,
                                    .color = Color::FromHex(0xFFFFFF), .preserveAspect = true});
  uikit::AddText(popup, {.place = {.anchors = ui::anchor::kStretch, .position = {110.0f, 36.0f},
                                   .size = {-280.0f, -120.0f}, .name = "Title"},
                         .text = PlayerText("challenge_done.title"), .fontSize = 66.0f});
  uikit::AddText(popup, {.place = {.anchors = ui::anchor::kStretch, .position = {110.0f, -48.0f},
                                   .size = {-280.0f, -150.0f}, .name = "Hint"},
                         .text = PlayerText("challenge_done.claim_hint"), .fontSize = 44.0f, .color = Color::FromHex(0xFFD86B),
                         .outlined = false, .wrap = true});
  AddPopAnimation(popup, *popup.AddComponent<ChallengeDone>());
}

}  // namespace velto::content
