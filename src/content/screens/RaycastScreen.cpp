// The input blocker: an invisible full-view target above every screen that takes every
// press while it is up (during screen switches and coin flights).
#include "content/screens/ScreenTemplates.h"
#include "platform/ui/UIBuilders.h"

namespace velto::content {

void BuildRaycastScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Raycast"});
  auto* blocker = root.AddComponent<ui::Image>();
  blocker->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
  blocker->inputFilter = ui::InputFilter::Stop;
}

}  // namespace velto::content
