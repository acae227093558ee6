#pragma once
// Slider: a value between minValue and maxValue, shown by a fill and a handle.
// Rules: the value is clamped to the range (rounded with wholeNumbers); onValueChanged
// runs only when it changes, also when code sets it (SetValueWithoutNotify is silent).
// The fill rectangle is stretched from the left edge to the value and the handle sits at
// it (both anchored inside the slider's fill area, the slider itself when none is set).
// While interactable a press or drag moves the value to the pointer.
#include "platform/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIAction.h"

namespace velto::ui {

class Slider final : public Selectable {
 public:
  // A slider keeps its size when pressed: the value follows the pointer across it.
  Slider() { pressedScale = 1.0f; }

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  bool wholeNumbers = false;
  Action<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Sets the range; the value is clamped into it (with its change action).
  void SetRange(float min, float max);
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void MoveTo(const PointerEvent& e);
  void Show() const;
  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
};

}  // namespace velto::ui
