/*
 * Resolves anchored rectangles into a rectangle around the pivot and a matrix to canvas space.
 * Layout reads the parent's finished rectangle, matrix and layout version, so a parent has to be
 * laid out before its children. The setters only mark the rectangle dirty; the conversions between
 * local and canvas points keep using the matrices of the last Layout.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/GameObject.h"

namespace velto::ui {

namespace {

// One counter serves all rectangles, so a child moved under another parent that has been laid out
// sees a different parent version and is laid out again.
std::uint64_t NextLayoutStamp() {
  static std::uint64_t stamp = 0;
  return ++stamp;
}

// The angle of a rotation about the screen axis, in radians.
float ScreenAngle(const Quat& q) {
  const Vec3 x = q * Vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x);
}

Mat3 Affine(Vec2 translation, float angle, Vec2 scale) {
  const float c = std::cos(angle), s = std::sin(angle);
  Mat3 m(1.0f);
  m[0] = Vec3(c * scale.x, s * scale.x, 0.0f);
  m[1] = Vec3(-s * scale.y, c * scale.y, 0.0f);
  m[2] = Vec3(translation, 1.0f);
  return m;
}

}  // namespace

// Shifts the pivot by just the share that leaves offsetMax unchanged: with pivot 0.5, moving the
// corner in by 10 takes 10 off the size and adds 5 to the position.
void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vec2(1.0f) - pivot_);
  Dirty();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Dirty();
}

Vec2 RectTransform::LocalToCanvas(Vec2 local) const { return Vec2(canvasMatrix_ * Vec3(local, 1.0f)); }

Vec2 RectTransform::CanvasToLocal(Vec2 canvasPoint) const { return Vec2(inverse_ * Vec3(canvasPoint, 1.0f)); }

RectTransform* RectTransform::parentRect() const {
  const Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::Layout(const RectTransform* parent, const Rect& canvasRect, bool force) {
  const std::uint64_t transformVersion = transform().version();
  const std::uint64_t parentVersion = parent ? parent->layoutVersion_ : 0;
  const Rect outer = parent ? parent->rect_ : canvasRect;
  const bool sameOuter = parent || outer == outerRect_;  // a parent's change shows in its version
  if (!force && !dirty_ && sameOuter && transformVersion == transformVersion_ && parentVersion == parentVersion_)
    return false;
  outerRect_ = outer;
  const Vec2 anchorLow = glm::mix(outer.min, outer.max, anchors_.min);
  const Vec2 anchorHigh = glm::mix(outer.min, outer.max, anchors_.max);
  const Vec2 size = anchorHigh - anchorLow + sizeDelta_;
  const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot_ + anchoredPosition_;
  // The pivot is the origin: a width of 200 with pivot 0.25 runs from -50 to 150.
  rect_ = {-pivot_ * size, (Vec2(1.0f) - pivot_) * size};
  const Transform& t = transform();
  const Mat3 local = Affine(pivotAt, ScreenAngle(t.localRotation()), Vec2(t.localScale()) * feedbackScale_);
  canvasMatrix_ = (parent ? parent->canvasMatrix_ : Mat3(1.0f)) * local;
  const float det = glm::determinant(canvasMatrix_);
  inverse_ = std::abs(det) > 1e-12f ? glm::inverse(canvasMatrix_) : Mat3(0.0f);  // a zero scale is hit nowhere
  // With the other columns zero, each canvas point maps to (1e30, 1e30), far outside the
  // rectangle.
  if (std::abs(det) <= 1e-12f) inverse_[2] = Vec3(1e30f, 1e30f, 1.0f);
  dirty_ = false;
  transformVersion_ = transformVersion;
  parentVersion_ = parentVersion;
  layoutVersion_ = NextLayoutStamp();
  return true;
}

}  // namespace velto::ui
