#pragma once
// UISystem: the per-application UI pass: pointer routing, layout, draw lists.
// Rules:
//  - ProcessInput runs right after the input pump. A press goes down through the graphics
//    under the pointer as their input filters say (InputFilter.h); when it meets a Stop
//    one the press is marked consumed on the Input until its release, so gameplay never
//    sees it. Handlers get their events as PointerHandler.h says.
//  - Layout runs once a frame between LateUpdate and render, on every active canvas, for
//    the rectangles that changed (RectTransform.h), and lists the graphics of each canvas
//    in draw order. Headless runs lay out and hit-test just the same.
//  - BuildDrawLists fills each drawn canvas's list; only a renderer that draws calls it.
//  - Canvases register themselves while enabled; the system never owns them.
#include <vector>

#include "platform/GameObject.h"

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InputFilter.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace velto::ui {

class Canvas;
class Graphic;

class UISystem {
 public:
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  void ProcessInput(Input& input);
  void Layout(Vec2 viewSize);
  void BuildDrawLists();

  // The canvases that draw a list of their own, in draw order (after the last layout).
  const std::vector<Canvas*>& drawOrder() const { return drawOrder_; }
  // The topmost graphic a press at a point of the view (pixels, y down) hits, or null.
  Graphic* Raycast(Vec2 viewPoint) const;
  // The centre of a rectangle in view pixels (where a test or the autopilot taps it).
  Vec2 ViewCenterOf(const RectTransform& rect) const;
  // The topmost handler that holds the pointer now, or null.
  PointerHandler* capturedHandler() const;
  // How many rectangles the last layout recomputed (for tests and benchmarks).
  int lastLayoutCount() const { return lastLayoutCount_; }

 private:
  struct Walk;
  struct Parts;
  static Graphic* AsGraphic(Component* c);
  struct Target {
    Ref<Graphic> graphic;     // empty once destroyed (between a layout and the next input)
    Ref<const Canvas> root;  // maps the view to the graphic's canvas space
    ClipRect clip;       // the graphic is hit only inside
    InputFilter filter;  // Stop or Pass: Ignore ones are not listed
  };
  // A handler that took the press, with the canvas its graphic was on.
  struct Capture {
    Ref<Component> component;
    PointerHandler* handler;
    Ref<const Canvas> root;
  };
  void LayoutCanvas(Canvas& root, Vec2 viewSize);
  void Visit(GameObject& object, Walk walk);
  bool Hits(const Target& target, Vec2 viewPoint) const;
  // The index of the topmost target below `above` that a press here reaches, or -1.
  int NextHit(Vec2 viewPoint, int above) const;
  // What a press here reaches: the handlers of its graphics, topmost first and each once,
  // and whether a Stop graphic ended it (so that gameplay must not see it).
  struct Reach {
    std::vector<Capture> handlers;
    bool stopped = false;
  };
  Reach Reached(Vec2 viewPoint) const;
  void Press(Input& input, Vec2 pointer);
  void Release(Vec2 pointer);
  PointerEvent EventAt(const Capture& capture, Vec2 viewPoint) const;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> drawOrder_;
  std::vector<Target> targets_;  // draw order; hit-tested from the back
  Rect canvasRect_{};            // of the root canvas being laid out
  std::vector<Capture> captures_;  // of the press being held, topmost first
  Vec2 lastPointer_{0.0f};
  int lastLayoutCount_ = 0;
};

}  // namespace velto::ui
