#pragma once
// Graphic: anything the UI draws (images, labels), with its colour and input filter.
// Rules: a graphic draws only with a RectTransform on its object (builders add one) and a
// canvas above it, while active and enabled. Its colour multiplies its art; the alpha of
// every CanvasGroup above it multiplies in, and so does the tint of a selectable that
// targets it (pressed, disabled). A graphic is hit where its rectangle is, and what a hit
// does is its inputFilter's (InputFilter.h).
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InputFilter.h"
#include "platform/ui/RectTransform.h"

namespace velto::ui {

class Canvas;

// What a graphic needs to place its vertices this frame.
struct DrawContext {
  const RectTransform& rect;
  const Canvas& rootCanvas;  // maps canvas space to view pixels
  float alpha = 1.0f;        // of the canvas groups above
  Vec2 ToView(Vec2 local) const;
  // The colour to draw with: the given colour times the tint and the group alpha.
  Color Shade(Color c, Color tint) const;
};

class Graphic : public Component {
 public:
  Color color;
  InputFilter inputFilter = InputFilter::Stop;

  // A multiplier kept apart from `color`, so press feedback never fights game code.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const;

  virtual void Fill(DrawList& list, const DrawContext& context) const = 0;
  // Whether a point of the rectangle's own space hits this graphic (its rectangle).
  virtual bool HitsLocal(Vec2 local) const;

 private:
  Color tint_;
};

}  // namespace velto::ui
