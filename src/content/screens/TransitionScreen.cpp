// The stage-change cover: four panels frame a window in the middle; at six times its size
// the window is wider than the view (the cover is open), at its own size the round logo
// plugs it (closed). The game's name rides on the upper panel and flies in with it.
// Every panel takes presses, so nothing behind a transition can be tapped.
#include "content/UiKit.h"
#include "content/screens/ScreenTemplates.h"
#include "ui/UITransition.h"

namespace velto::content {

namespace {
const Color kCover = Color::FromHex(0x5B3FE0);
// The window: six times its size covers the whole 1080 x 1920 view.
constexpr Vec2 kWindow{200.0f, 340.0f};
constexpr float kReach = 2400.0f;  // how far the panels reach beyond the window

void AddCoverPanel(GameObject& parent, ui::Anchors anchors, Vec2 pivot, Vec2 size, const char* name) {
  ui::AddImage(parent, {.anchors = anchors, .pivot = pivot, .size = size, .sprite = sprites::kWhite, .color = kCover,
                        .raycastTarget = true, .name = name});
}
}  // namespace

void BuildTransitionScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Transition"});
  ui::Image& background = ui::AddImage(root, {.size = kWindow, .color = Color{1.0f, 1.0f, 1.0f, 0.0f},
                                              .raycastTarget = true, .name = "Background"});
  GameObject& cover = background.gameObject();
  AddCoverPanel(cover, ui::anchor::kTop, {0.5f, 0.0f}, {2.0f * kReach, kReach}, "Top");
  AddCoverPanel(cover, ui::anchor::kBottom, {0.5f, 1.0f}, {2.0f * kReach, kReach}, "Bottom");
  AddCoverPanel(cover, ui::anchor::kLeft, {1.0f, 0.5f}, {kReach, kWindow.y}, "Left");
  AddCoverPanel(cover, ui::anchor::kRight, {0.0f, 0.5f}, {kReach, kWindow.y}, "Right");
  ui::AddImage(cover, {.anchors = ui::anchor::kTop, .position = {0.0f, 330.0f}, .size = {700.0f, 350.0f},
                       .sprite = sprites::kLogo, .preserveAspect = true, .name = "Name"});
  ui::Image& logo = ui::AddImage(root, {.size = {440.0f, 440.0f}, .sprite = sprites::kCircle,
                                        .color = Color::FromHex(0xFFD23F, 0.0f), .name = "Logo"});
  auto* screen = root.AddComponent<UITransition>();
  screen->background = &background;
  screen->logo = &logo;
}

}  // namespace velto::content
