#pragma once
// Canvas: the top of a UI tree, and sub-canvases that draw in an order of their own.
// Rules:
//  - A canvas with no canvas above it is a root canvas. Its rectangle is the whole game
//    view (the same 9:16 view as the 3D scene) in reference pixels: the view is scaled by
//    the scaler from referenceResolution, matching the width (0), the height (1) or a
//    log-space blend (matchWidthOrHeight in between). On a 9:16 view every match gives
//    1080 x 1920.
//  - A canvas below another one draws with its parent's UI unless overrideSorting is on;
//    then it draws as a list of its own, placed among all canvases by sortingOrder (ties:
//    hierarchy order). Root canvases are sorted the same way. Later covers earlier.
//  - Inside one canvas, sibling order is draw order; a press is offered from the topmost
//    graphic down (the reverse of draw order, across canvases too; InputFilter.h).
//  - All UI of one canvas with one sprite atlas and one font is one draw list, drawn in
//    one call unless a RectMask changes the clip.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InputFilter.h"
#include "platform/ui/RectTransform.h"

namespace velto::ui {

class Graphic;

class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  bool overrideSorting = false;
  int sortingOrder = 0;

  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  // The nearest canvas above this one, or null.
  Canvas* parentCanvas() const;
  // The canvas that lays this one out (itself for a root).
  const Canvas& rootCanvas() const;
  // Whether this canvas draws as a list of its own.
  bool drawsSeparately() const { return isRootCanvas() || overrideSorting; }

  // For a root canvas: view pixels per reference pixel, and the view size it was laid out in.
  float scaleFactor() const { return scaleFactor_; }
  Vec2 viewSize() const { return viewSize_; }
  // Root-canvas space (centre origin, y up) to view pixels (top-left origin, y down), and back.
  Vec2 CanvasToView(Vec2 canvasPoint) const;
  Vec2 ViewToCanvas(Vec2 viewPoint) const;

  // A graphic this canvas draws, with what the layout found above it.
  struct DrawEntry {
    Graphic* graphic;
    float alpha;  // of the canvas groups above
    ClipRect clip;
    InputFilter input;  // the graphic's own filter, or Ignore under a group that ignores input
  };
  // The graphics this canvas draws, in draw order, as of the last layout.
  const std::vector<DrawEntry>& drawEntries() const { return entries_; }
  // The vertices of the last frame's drawing (filled only where something draws).
  DrawList& drawList() { return drawList_; }
  const DrawList& drawList() const { return drawList_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;
  float scaleFactor_ = 0.5f;
  Vec2 viewSize_{540.0f, 960.0f};
  std::vector<DrawEntry> entries_;
  DrawList drawList_;
};

}  // namespace velto::ui
