#pragma once
// The shop grid's own presses, beside the cells' toggles: a tap on a locked cell asks the
// shop to say how that skin is had, and a sideways swipe over the grid turns its page.
// Both hear presses the cells pass on (InputFilter::Pass), so a press on a cell still
// reaches its toggle.
#include <cmath>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "ui/rewards/UIShop.h"

namespace velto {

// On a cell's lock overlay: it only hears presses while the skin is locked.
class LockedSkinTap final : public Component, public ui::PointerHandler {
 public:
  int skinID = 0;
  Ref<UIShop> shop;

  void OnPointerClick(const ui::PointerEvent&) override {
    if (shop) shop->ShowHowToGet(skinID);
  }
};

// On the grid's window, under the cells.
class PageSwipe final : public Component, public ui::PointerHandler {
 public:
  // Reference pixels sideways, and more than the drag went up or down.
  static constexpr float kSwipeDistance = 120.0f;
  Ref<UIShop> shop;

  void OnPointerDown(const ui::PointerEvent& e) override { start_ = e.canvasPosition; }
  void OnPointerUp(const ui::PointerEvent& e) override {
    const Vec2 moved = e.canvasPosition - start_;
    if (!shop || std::abs(moved.x) < kSwipeDistance || std::abs(moved.x) <= std::abs(moved.y)) return;
    // Dragging the grid leftwards brings the page on its right, as a finger pulls it.
    moved.x < 0.0f ? shop->Next(true) : shop->Prev(true);
  }

 private:
  Vec2 start_{0.0f};
};

}  // namespace velto
