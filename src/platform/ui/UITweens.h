#pragma once
// Tweens of UI values, in the manner of Tween.h (same options, same rules).
// Target keys: rectangle tweens are keyed on the object's Transform (so DOKill of the
// transform stops them with its other tweens); colour, alpha, fill and value tweens on
// their component (stop them with DOKill of that component).
#include "platform/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace velto::ui {

TweenHandle DOAnchorPos(RectTransform& rect, Vec2 to, float duration);
TweenHandle DOAnchorPosX(RectTransform& rect, float to, float duration);
TweenHandle DOAnchorPosY(RectTransform& rect, float to, float duration);
TweenHandle DOSizeDelta(RectTransform& rect, Vec2 to, float duration);
TweenHandle DOColor(Graphic& graphic, Color to, float duration);
TweenHandle DOFade(Graphic& graphic, float alpha, float duration);
TweenHandle DOFade(CanvasGroup& group, float alpha, float duration);
TweenHandle DOFillAmount(Image& image, float to, float duration);
TweenHandle DOValue(Slider& slider, float to, float duration);
// Stops the colour, alpha, fill or value tweens of this component.
int DOKill(const Component& component, bool complete = false);

}  // namespace velto::ui
