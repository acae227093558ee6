#pragma once
// RectTransform: the rectangle of a UI object, placed inside its parent's rectangle.
// Rules (the usual anchor model):
//  - Units are reference pixels of the root canvas (1080 x 1920 on a 9:16 view); y points
//    up, (0, 0) anchors are the parent's bottom-left corner and (1, 1) its top-right.
//  - The anchors pick two points of the parent rectangle; the rectangle's size is their
//    distance plus sizeDelta, and its pivot sits at the anchors' point chosen by the pivot
//    plus anchoredPosition. With equal anchors sizeDelta is simply the size.
//  - offsetMin/offsetMax are the corners' distances from their anchors; setting one keeps
//    the other corner where it is.
//  - The object's Transform adds its local rotation (about the screen axis, z) and local
//    scale (x, y) around the pivot; its local position is not used.
//  - A RectTransform whose parent object has none is laid out in its canvas's rectangle.
//  - Layout runs once a frame (after LateUpdate) and recomputes only rectangles whose
//    fields, transform or parent rectangle changed since the last layout.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velto::ui {

using Mat3 = glm::mat3;

struct Rect {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return 0.5f * (min + max); }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

struct Anchors {
  Vec2 min{0.5f}, max{0.5f};
  bool operator==(const Anchors&) const = default;
};

// The common anchor presets.
namespace anchor {
inline const Anchors kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline const Anchors kTop{{0.5f, 1.0f}, {0.5f, 1.0f}};
inline const Anchors kBottom{{0.5f, 0.0f}, {0.5f, 0.0f}};
inline const Anchors kLeft{{0.0f, 0.5f}, {0.0f, 0.5f}};
inline const Anchors kRight{{1.0f, 0.5f}, {1.0f, 0.5f}};
inline const Anchors kTopLeft{{0.0f, 1.0f}, {0.0f, 1.0f}};
inline const Anchors kTopRight{{1.0f, 1.0f}, {1.0f, 1.0f}};
inline const Anchors kBottomLeft{{0.0f, 0.0f}, {0.0f, 0.0f}};
inline const Anchors kBottomRight{{1.0f, 0.0f}, {1.0f, 0.0f}};
inline const Anchors kStretch{{0.0f, 0.0f}, {1.0f, 1.0f}};          // fills the parent
inline const Anchors kTopStretch{{0.0f, 1.0f}, {1.0f, 1.0f}};       // a strip along the top
inline const Anchors kBottomStretch{{0.0f, 0.0f}, {1.0f, 0.0f}};    // a strip along the bottom
inline const Anchors kMiddleStretch{{0.0f, 0.5f}, {1.0f, 0.5f}};    // full width, centred
inline const Anchors kVerticalStretch{{0.5f, 0.0f}, {0.5f, 1.0f}};  // full height, centred
}  // namespace anchor

class Canvas;

class RectTransform final : public Component {
 public:
  Vec2 anchorMin() const { return anchors_.min; }
  Vec2 anchorMax() const { return anchors_.max; }
  Anchors anchors() const { return anchors_; }
  void SetAnchorMin(Vec2 v) { anchors_.min = v; Dirty(); }
  void SetAnchorMax(Vec2 v) { anchors_.max = v; Dirty(); }
  void SetAnchors(const Anchors& a) { anchors_ = a; Dirty(); }
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { pivot_ = v; Dirty(); }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; Dirty(); }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; Dirty(); }
  // Corner offsets from their anchors (bottom-left and top-right).
  Vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  Vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2(1.0f) - pivot_); }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // A scale on top of the transform's, for press feedback that must not fight tweens.
  float feedbackScale() const { return feedbackScale_; }
  void SetFeedbackScale(float s) { feedbackScale_ = s; Dirty(); }

  // After layout: the rectangle in its own space (the pivot at the origin).
  const Rect& rect() const { return rect_; }
  // After layout: own space to the root canvas's space (its centre at the origin).
  const Mat3& canvasMatrix() const { return canvasMatrix_; }
  Vec2 LocalToCanvas(Vec2 local) const;
  Vec2 CanvasToLocal(Vec2 canvasPoint) const;
  // The centre of the rectangle in the root canvas's space.
  Vec2 CanvasCenter() const { return LocalToCanvas(rect_.center()); }
  bool ContainsCanvasPoint(Vec2 canvasPoint) const { return rect_.Contains(CanvasToLocal(canvasPoint)); }

  // The RectTransform of the parent object, or null at the top of a UI tree.
  RectTransform* parentRect() const;

  // Recomputes rect and matrix from the parent's (null parent: the given canvas rect, an
  // identity matrix for the root). Returns whether anything moved; `force` recomputes.
  bool Layout(const RectTransform* parent, const Rect& canvasRect, bool force);
  // Changes whenever Layout moved this rectangle.
  std::uint64_t layoutVersion() const { return layoutVersion_; }

 private:
  void Dirty() { dirty_ = true; }

  Anchors anchors_{};
  Vec2 pivot_{0.5f};
  Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f};
  float feedbackScale_ = 1.0f;

  Rect rect_{};
  Rect outerRect_{};  // the canvas rectangle it was last laid out in, at the top of a tree
  Mat3 canvasMatrix_{1.0f};
  Mat3 inverse_{1.0f};
  bool dirty_ = true;
  std::uint64_t transformVersion_ = 0;
  std::uint64_t parentVersion_ = 0;
  std::uint64_t layoutVersion_ = 0;
};

}  // namespace velto::ui
