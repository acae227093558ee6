// The control tutorial: a hand swings left and right over the track while the text says
// how to steer; a tap anywhere closes it ("Close" shrinks the hint away) and play begins.
#include "content/UiKit.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/Animator.h"
#include "ui/UITutorial.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// The hand hangs 420 pixels above a pivot low on the screen, so turning the arm swings
// it along an arc like a finger dragging sideways.
void AddAnimations(GameObject& root) {
  auto* anim = root.AddComponent<Animator>();
  // Swinging holds the hint at full size: it is the state every showing starts in, and the
  // last close left the hint shrunk to nothing.
  Animator::State swing{.name = "Swing", .loop = true};
  swing.tracks.push_back({.path = "Hint", .property = Animator::Property::LocalScale, .keys = {{0.0f, Vec3(1.0f)}}});
  swing.tracks.push_back({.path = "Hint/Arm",
                          .property = Animator::Property::LocalEulerAngles,
                          .keys = {{0.0f, {0, 0, 22}}, {0.8f, {0, 0, -22}}, {1.6f, {0, 0, 22}}}});
  Animator::State close{.name = "Close"};
  close.tracks.push_back({.path = "Hint",
                          .property = Animator::Property::LocalScale,
                          .keys = {{0.0f, Vec3(1.0f)}, {0.1f, Vec3(0.0f, 0.0f, 1.0f)}}});
  anim->states.push_back(std::move(swing));
  anim->states.push_back(std::move(close));
  anim->defaultState = "Swing";
}
}  // namespace

void BuildTutorialScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Tutorial"});
  ui::Button& close = ui::AddButton(root, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f),
                                                     .name = "Close"},
                                           .color = Color{0.04f, 0.06f, 0.12f, 0.35f}, .type = ui::ImageType::Simple});
  close.pressedScale = 1.0f;
  GameObject& hint = ui::AddRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Hint"})
                         .gameObject();
  uikit::AddTitle(hint, {.place = {.position = {0.0f, -420.0f}, .name = "Title"}, .text = PlayerText("tutorial.title"),
                         .ribbon = true});
  uikit::AddText(hint, {.place = {.position = {0.0f, 380.0f}, .size = {900.0f, 200.0f}, .name = "Text"},
                        .text = PlayerText("tutorial.steer"),
                        .fontSize = 56.0f, .wrap = true});
  GameObject& arm = ui::AddRect(hint, {.anchors = ui::anchor::kBottom, .position = {0.0f, 260.0f},
                                       .size = {10.0f, 10.0f}, .name = "Arm"})
                        .gameObject();
  ui::AddImage(arm, {.place = {.position = {40.0f, 420.0f}, .size = {230.0f, 230.0f}, .name = "Hand"},
                     .sprite = sprites::kTutorialHand, .preserveAspect = true});
  uikit::AddText(hint, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 160.0f}, .name = "TapHint"},
                        .text = PlayerText("tutorial.tap_to_start"), .fontSize = 64.0f});
  AddAnimations(root);
  auto* tutorial = root.AddComponent<UITutorial>();
  tutorial->anim = root.GetComponent<Animator>();
  tutorial->btnClose = &close;
}

}  // namespace velto::content
