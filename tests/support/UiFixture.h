#pragma once
// A headless application with one root canvas, and taps and drags by view pixels, as the
// autopilot gives them.
#include <gtest/gtest.h>

#include "platform/ui/UIBuilders.h"
#include "platform/ui/UISystem.h"
#include "support/HeadlessApp.h"

namespace velto::test {

class UiTest : public ::testing::Test {
 protected:
  HeadlessApp headless;
  Application& app = headless.app;
  ui::Canvas& canvas = ui::AddRootCanvas(app.scene());
  GameObject& root = canvas.gameObject();

  // Lays out what the test built (one frame).
  void Settle() { app.RunFrames(1); }
  Vec2 CenterOf(Component& c) { return app.ui().ViewCenterOf(*c.gameObject().GetComponent<ui::RectTransform>()); }
  void Press(Vec2 at) {
    app.input().PointerDown(at.x, at.y);
    app.Frame();
  }
  void MoveTo(Vec2 at) {
    app.input().PointerMove(at.x, at.y);
    app.Frame();
  }
  void Release(Vec2 at) {
    app.input().PointerUp(at.x, at.y);
    app.Frame();
  }
  void Tap(Vec2 at) {
    Press(at);
    Release(at);
  }
  void Tap(Component& c) { Tap(CenterOf(c)); }
};

}  // namespace velto::test
