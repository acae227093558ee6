/*
 * Starts tweens on UI values by giving the scene's tween system a getter, a setter, a target value
 * and a key. The DO functions differ in which value they pack into a Vec4, with unused slots at
 * zero, while Animate adds the shared part: a handle to the component, its scene and its lifetime.
 * DOKill goes to the same scene's tweens and finds them by key.
 */
#include "platform/ui/UITweens.h"

#include "platform/Ref.h"
#include "platform/Scene.h"

namespace velto::ui {

namespace {

// A tween of some floats of a component, read and written through a handle that reads
// empty once the component is gone.
template <typename T, typename Get, typename Set>
TweenHandle Animate(T& target, const void* key, Vec4 to, float duration, Get get, Set set) {
  // The lambdas copy this handle rather than capture `target`, whose reference would dangle if a
  // step ran after the component was destroyed.
  Ref<T> ref(&target);
  return target.scene().tweens().To([ref, get] { return ref ? get(*ref) : Vec4(0.0f); },
                                    [ref, set](const Vec4& v) {
                                      if (ref) set(*ref, v);
                                    },
                                    to, duration, key, target.Life());
}

Vec4 ColorOf(const Graphic& g) { return g.color.ToVec4(); }

}  // namespace

TweenHandle DOAnchorPos(RectTransform& rect, Vec2 to, float duration) {
  return Animate(rect, &rect.transform(), Vec4(to, 0.0f, 0.0f), duration,
                 [](const RectTransform& r) { return Vec4(r.anchoredPosition(), 0.0f, 0.0f); },
                 [](RectTransform& r, const Vec4& v) { r.SetAnchoredPosition(Vec2(v)); });
}

TweenHandle DOAnchorPosX(RectTransform& rect, float to, float duration) {
  // The setter reads the current y at each step, so X and Y tweens can run on one rectangle
  // without undoing each other. From (10, 40) towards 100, a step at 55 writes (55, 40).
  return Animate(rect, &rect.transform(), Vec4(to, 0.0f, 0.0f, 0.0f), duration,
                 [](const RectTransform& r) { return Vec4(r.anchoredPosition().x, 0.0f, 0.0f, 0.0f); },
                 [](RectTransform& r, const Vec4& v) { r.SetAnchoredPosition({v.x, r.anchoredPosition().y}); });
}

TweenHandle DOAnchorPosY(RectTransform& rect, float to, float duration) {
  // The y value travels in the first slot, hence v.x is written to y.
  return Animate(rect, &rect.transform(), Vec4(to, 0.0f, 0.0f, 0.0f), duration,
                 [](const RectTransform& r) { return Vec4(r.anchoredPosition().y, 0.0f, 0.0f, 0.0f); },
                 [](RectTransform& r, const Vec4& v) { r.SetAnchoredPosition({r.anchoredPosition().x, v.x}); });
}

TweenHandle DOSizeDelta(RectTransform& rect, Vec2 to, float duration) {
  return Animate(rect, &rect.transform(), Vec4(to, 0.0f, 0.0f), duration,
                 [](const RectTransform& r) { return Vec4(r.sizeDelta(), 0.0f, 0.0f); },
                 [](RectTransform& r, const Vec4& v) { r.SetSizeDelta(Vec2(v)); });
}

TweenHandle DOColor(Graphic& graphic, Color to, float duration) {
  // Writes alpha along with the colour, so it competes with a DOFade running on the same graphic.
  return Animate(graphic, &graphic, to.ToVec4(), duration, ColorOf,
                 [](Graphic& g, const Vec4& v) { g.color = {v.r, v.g, v.b, v.a}; });
}

TweenHandle DOFade(Graphic& graphic, float alpha, float duration) {
  // Touches alpha alone, so a colour set meanwhile keeps its red, green and blue.
  return Animate(graphic, &graphic, Vec4(alpha, 0.0f, 0.0f, 0.0f), duration,
                 [](const Graphic& g) { return Vec4(g.color.a, 0.0f, 0.0f, 0.0f); },
                 [](Graphic& g, const Vec4& v) { g.color.a = v.x; });
}

TweenHandle DOFade(CanvasGroup& group, float alpha, float duration) {
  // The group's graphics take up the new alpha at the next layout, which multiplies it into their
  // entries.
  return Animate(group, &group, Vec4(alpha, 0.0f, 0.0f, 0.0f), duration,
                 [](const CanvasGroup& g) { return Vec4(g.alpha, 0.0f, 0.0f, 0.0f); },
                 [](CanvasGroup& g, const Vec4& v) { g.alpha = v.x; });
}

TweenHandle DOFillAmount(Image& image, float to, float duration) {
  return Animate(image, &image, Vec4(to, 0.0f, 0.0f, 0.0f), duration,
                 [](const Image& i) { return Vec4(i.fillAmount(), 0.0f, 0.0f, 0.0f); },
                 [](Image& i, const Vec4& v) { i.SetFillAmount(v.x); });
}

TweenHandle DOValue(Slider& slider, float to, float duration) {
  return Animate(slider, &slider, Vec4(to, 0.0f, 0.0f, 0.0f), duration,
                 [](const Slider& s) { return Vec4(s.value(), 0.0f, 0.0f, 0.0f); },
                 [](Slider& s, const Vec4& v) { s.SetValue(v.x); });
}

int DOKill(const Component& component, bool complete) {
  // The component's address is the key, so a DOColor and a DOFade of one graphic stop together.
  return component.scene().tweens().Kill(&component, complete);
}

}  // namespace velto::ui
