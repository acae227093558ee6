#pragma once
// Image: a sprite of the UI atlas (or a plain rectangle) filling its RectTransform.
// Rules:
//  - Simple stretches the sprite over the rectangle (preserveAspect fits it inside,
//    centred). Sliced keeps the sprite's nine-slice corners at their size times
//    borderScale (shrunk to fit a small rectangle) and stretches the rest.
//  - Filled shows fillAmount (clamped to 0..1) of the image: Horizontal from the left
//    (fillOrigin 0) or right (1); Vertical from the bottom (0) or top (1); Radial360 a pie
//    from the top (fillOrigin 0; 1 right, 2 bottom, 3 left), clockwise unless
//    fillClockwise is false; Radial180 a half pie over the bottom edge's centre (origin 0
//    bottom, 1 left, 2 top, 3 right). A sprite with nine-slice corners fills with them
//    when filled horizontally or vertically (rounded bar ends).
//  - sprite -1 draws a plain rectangle of the colour.
#include "platform/ui/Graphic.h"

namespace velto::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial180, Radial360 };

class Image final : public Graphic {
 public:
  int sprite = -1;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float borderScale = 1.0f;  // nine-slice corners: reference pixels per sheet pixel

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Sets the RectTransform's size to the sprite's size in sheet pixels.
  void SetNativeSize();

  void Fill(DrawList& list, const DrawContext& context) const override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace velto::ui
