#pragma once
// PointerHandler: what a UI component implements to hear the pointer.
// Rules: a press reaches the graphics under the pointer as their input filters say
// (InputFilter.h); for each graphic it reaches, the first component implementing
// PointerHandler on that object or its ancestors (nearest first) gets OnPointerDown and
// captures the pointer, topmost first and each handler once: it then gets OnDrag each
// frame the pointer moves while held and OnPointerUp at the release, wherever the pointer
// is, and OnPointerClick when the release reaches it again. A handler that is disabled,
// deactivated or destroyed meanwhile loses the capture and hears nothing more.
#include "platform/Math.h"

namespace velto::ui {

struct PointerEvent {
  Vec2 viewPosition{0.0f};    // view pixels, y down
  Vec2 canvasPosition{0.0f};  // root-canvas space of the graphic the handler pressed
  Vec2 canvasDelta{0.0f};     // since the last event
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace velto::ui
