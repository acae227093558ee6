/*
 * Maps a number in a range to the anchors of a fill and a handle, and a pointer position back to a
 * number. Changes of the value go through Set, which stores and shows it before notifying, so a
 * listener already finds the new value in place.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace velto::ui {

void Slider::SetRange(float min, float max) {
  if (std::isnan(min) || std::isnan(max)) return;
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  // Set does nothing when the value stays the same, yet its fraction may differ: 5 is half of 0 to
  // 10 but a quarter of 0 to 20. Hence the extra Show.
  Set(value_, true);
  Show();
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::Set(float v, bool notify) {
  // NaN would pass through the clamp and never equal value_, so it is dropped first.
  if (std::isnan(v)) return;
  v = std::clamp(v, min_, max_);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  Show();
  if (notify) onValueChanged.Invoke(v);
}

void Slider::Show() const {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    fill->SetAnchorMin({0.0f, 0.0f});
    fill->SetAnchorMax({t, 1.0f});
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->SetAnchorMin({t, 0.0f});
    handle->SetAnchorMax({t, 1.0f});
  }
}

void Slider::MoveTo(const PointerEvent& e) {
  if (!IsInteractable()) return;
  // The fill and handle move inside their parent: the fill area, or the slider itself.
  const RectTransform* area = fillRect ? fillRect->parentRect() : nullptr;
  if (!area) area = gameObject().GetComponent<RectTransform>();
  if (!area) return;
  const Rect r = area->rect();
  const float width = r.size().x;
  if (width <= 0.0f) return;
  const float t = std::clamp((area->CanvasToLocal(e.canvasPosition).x - r.min.x) / width, 0.0f, 1.0f);
  SetValue(min_ + t * (max_ - min_));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  MoveTo(e);
}

void Slider::OnDrag(const PointerEvent& e) { MoveTo(e); }

void Slider::OnEnable() { Show(); }

}  // namespace velto::ui
