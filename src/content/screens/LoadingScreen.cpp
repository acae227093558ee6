// The loading screen: the game's name over a glowing sky, a bar the boot fills and the
// cycling "Loading" text. "Close" shrinks the content away before the screen hides.
#include "content/UiKit.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/Animator.h"
#include "ui/UILoading.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Builds the loading screen in two layers: a backdrop placed straight on the root, and a Content
// child with the logo, tagline, bar and text. The split matters to the closing animation, which
// scales Content alone and leaves the backdrop at full size. The bar and the text go to a
// UILoading component, since their values change while the screen is up.
const Color kSky = Color::FromHex(0x5B3FE0);

// Adds an animator whose single state, "Close", swells the content to 1.08 by 0.2 and shrinks it
// to nothing by 0.6. Nothing here starts it.
void AddCloseAnimation(GameObject& root) {
  auto* anim = root.AddComponent<Animator>();
  Animator::State close{.name = "Close"};
  // The path must match the name of the Content object made in BuildLoadingScreen; rename one and
  // the other has to follow. Depth scale stays at 1 because only width and height need to vanish.
  close.tracks.push_back({.path = "Content",
                          .property = Animator::Property::LocalScale,
                          .keys = {{0.0f, Vec3(1.0f)}, {0.2f, Vec3(1.08f, 1.08f, 1.0f)}, {0.6f, Vec3(0.0f, 0.0f, 1.0f)}}});
  anim->states.push_back(std::move(close));
}
}  // namespace

void BuildLoadingScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Loading"});
  ui::AddPanel(root, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Background"},
                      .sprite = sprites::kWhite, .color = kSky});
  // Rays and glow share the centre (0, 260) so that they stay concentric; move them together.
  ui::AddImage(root, {.place = {.position = {0.0f, 260.0f}, .size = {1500.0f, 1500.0f}, .name = "Rays"},
                      .sprite = sprites::kSunburst, .color = Color::FromHex(0xFFFFFF, 0.08f)});
  ui::AddImage(root, {.place = {.position = {0.0f, 260.0f}, .size = {1100.0f, 1100.0f}, .name = "Glow"},
                      .sprite = sprites::kGlow, .color = Color::FromHex(0xB9A8FF, 0.55f)});
  GameObject& content = ui::AddRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Content"})
                            .gameObject();
  ui::AddImage(content, {.place = {.position = {0.0f, 300.0f}, .size = {860.0f, 430.0f}, .name = "Logo"},
                         .sprite = sprites::kLogo, .preserveAspect = true});
  uikit::AddText(content, {.place = {.position = {0.0f, 20.0f}, .name = "Tagline"}, .text = PlayerText("loading.tagline"),
                           .fontSize = 58.0f, .wrap = true});
  // Not interactable, because the bar shows progress and the player must not be able to drag it.
  ui::Slider& bar = uikit::AddSlider(content, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 420.0f},
                                                         .size = {760.0f, 70.0f}, .name = "LoadingBar"},
                                               .interactable = false, .fillColor = Color::FromHex(0xFFD23F)});
  // Left-aligned in a fixed box so that the start of the word stays put while the text cycles;
  // centred text would shift with each change of length.
  ui::Label& text = uikit::AddText(content, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 300.0f},
                                                       .size = {340.0f, 90.0f}, .name = "LoadingText"},
                                             .text = PlayerText("loading.text"), .fontSize = 60.0f, .align = ui::TextAlign::Left});
  AddCloseAnimation(root);
  auto* screen = root.AddComponent<UILoading>();
  screen->loadingBar = &bar;
  screen->loading = &text;
}

}  // namespace velto::content
