// The stage-change cover: a frame with a round window in the middle, over a disc of the
// cover's colour that fills the window once the frame has closed. At six times its size the
// window is wider than the view (the cover is open); at its own size the filled disc and the
// round logo close it, so the closed cover shows only its own art. The game's name rides on
// the upper panel and flies in with it. Every panel takes presses, so nothing behind a
// transition can be tapped.
#include "content/UiKit.h"
#include "content/screens/ScreenTemplates.h"
#include "ui/UITransition.h"

namespace velto::content {

namespace {
const Color kCover = Color::FromHex(0x5B3FE0);
// The window: six times its size covers the whole 1080 x 1920 view (a radius of 1200 past
// the corners at 1101). The disc under it is a little wider, so no ring shows at its edge.
constexpr float kWindow = 400.0f;
constexpr float kDisc = 416.0f;
constexpr float kReach = 2400.0f;  // how far the panels reach beyond the window's square
constexpr float kSeam = 2.0f;      // the panels overlap the square so no seam shows

void AddCoverPanel(GameObject& parent, ui::Anchors anchors, Vec2 pivot, Vec2 position, Vec2 size, const char* name) {
  ui::AddImage(parent, {.place = {.anchors = anchors, .pivot = pivot, .position = position, .size = size, .name = name},
                        .sprite = sprites::kWhite, .color = kCover, .inputFilter = ui::InputFilter::Stop});
}
}  // namespace

void BuildTransitionScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Transition"});
  ui::Image& background = ui::AddImage(root, {.place = {.size = Vec2(kDisc), .name = "Background"},
                                              .sprite = sprites::kCircle, .color = Color::FromHex(0x5B3FE0, 0.0f),
                                              .inputFilter = ui::InputFilter::Stop});
  // At rest the cover is open, so a plain fade covers the whole view.
  background.transform().SetLocalScale(Vec3(UITransition::kOpenScale));
  GameObject& frame = ui::AddImage(background.gameObject(), {.place = {.size = Vec2(kWindow), .name = "Frame"},
                                                             .sprite = sprites::kIris, .color = kCover,
                                                             .inputFilter = ui::InputFilter::Stop})
                          .gameObject();
  AddCoverPanel(frame, ui::anchor::kTop, {0.5f, 0.0f}, {0.0f, -kSeam}, {2.0f * kReach, kReach}, "Top");
  AddCoverPanel(frame, ui::anchor::kBottom, {0.5f, 1.0f}, {0.0f, kSeam}, {2.0f * kReach, kReach}, "Bottom");
  AddCoverPanel(frame, ui::anchor::kLeft, {1.0f, 0.5f}, {kSeam, 0.0f}, {kReach, kWindow}, "Left");
  AddCoverPanel(frame, ui::anchor::kRight, {0.0f, 0.5f}, {-kSeam, 0.0f}, {kReach, kWindow}, "Right");
  ui::AddImage(frame, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, 300.0f}, .size = {700.0f, 350.0f},
                                 .name = "Name"},
                       .sprite = sprites::kLogo, .preserveAspect = true});
  ui::Image& logo = ui::AddImage(root, {.place = {.size = {440.0f, 440.0f}, .name = "Logo"},
                                        .sprite = sprites::kCircle, .color = Color::FromHex(0xFFD23F, 0.0f)});
  auto* screen = root.AddComponent<UITransition>();
  screen->background = &background;
  screen->logo = &logo;
}

}  // namespace velto::content
