/*
 * Maps local points through canvas space to view pixels, multiplies colours, and by default
 * hit-tests the rectangle. Group alpha scales only the alpha channel, and without a RectTransform
 * nothing is hit.
 */
#include "platform/ui/Graphic.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace velto::ui {

Vec2 DrawContext::ToView(Vec2 local) const { return rootCanvas.CanvasToView(rect.LocalToCanvas(local)); }

Color DrawContext::Shade(Color c, Color tint) const {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

bool Graphic::HitsLocal(Vec2 local) const {
  const RectTransform* rect = rectTransform();
  return rect && rect->rect().Contains(local);
}

}  // namespace velto::ui
